#!/bin/sh
# Plays ORVEK locally in ./play of the source tree, made on the first run and
# continued on every later one. Called by "make play" as
#   scripts/play.sh <builddir>
set -eu

if [ $# -ne 1 ]; then
  echo "usage: $0 <builddir>" >&2
  exit 2
fi
if [ ! -t 0 ] || [ ! -t 1 ]; then
  echo "$0: the game needs a terminal; run it from one" >&2
  exit 1
fi
build=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
game="$root/play"

"$root/scripts/prepare-game.sh" "$build" "$game"
cd "$game"
exec "$build/game/ORVEK" QBBS "$game/DORINFO1.DEF" NO
