#!/bin/sh
# Prepares a game directory for a local game of ORVEK:
#   scripts/prepare-game.sh <builddir> <gamedir>
# The first time (no charac.inf yet) it makes a new game with the login name as
# the sysop's name and installs the monsters; every time it adds what is missing
# (the configuration, the gamble file, the daily logs, the menu screens, the
# documentation and, in sysop.txt, the login name as the sysop's BBS name, all
# left alone when present) and writes DORINFO1.DEF, a local drop file for the
# person at the keyboard. An existing world is never touched.
set -eu

if [ $# -ne 2 ]; then
  echo "usage: $0 <builddir> <gamedir>" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
mkdir -p "$2"
game=$(cd "$2" && pwd)
source_dir=$(cd "$(dirname "$0")/.." && pwd)

login=$(id -un 2>/dev/null || true)
if [ -z "$login" ]; then
  login=${USER:-sysop}
fi

for program in utils/newgame utils/monsters utils/gameconfig game/ORVEK; do
  if [ ! -x "$build/$program" ]; then
    echo "$0: $build/$program is missing; build first (make build)" >&2
    exit 1
  fi
done

# True when the game directory holds the file, in any letter case (as the game
# finds its files).
has_file() {
  [ -n "$(find "$game" -maxdepth 1 -iname "$1" -print -quit)" ]
}

cd "$game"
if ! has_file charac.inf; then
  echo "Making a new game in $game (sysop: Lord $login)"
  printf '%s\n' "$login" | "$build/utils/newgame" >/dev/null
fi
if ! has_file monster.inf; then
  "$build/utils/monsters" >/dev/null
fi
"$build/utils/gameconfig" --init >/dev/null
if ! has_file sysop.txt; then
  "$build/utils/gameconfig" --sysop-name="$login" >/dev/null
fi
for asset in orvekm.ans orvekm.asc tharnvik.doc; do
  if ! has_file "$asset"; then
    cp "$source_dir/assets/$asset" "$asset"
  fi
done

# DORINFO1.DEF for a local session: port COM0, ANSI colour, 60 minutes (the game
# allows 30). The caller's name is the login name, whole on the first-name line.
printf '%s\r\n' \
  "ORVEK local game" "$login" "" "COM0" "0 BAUD,N,8,1" "0" \
  "$login" "" "Local" "1" "100" "60" >DORINFO1.DEF
