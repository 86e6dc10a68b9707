/*
 * Records Mystical Arena duels in two daily logs and pages them back. writedungeon centres a
 * "caller vs. opponent" line and a winner line, then appends a colour form and a plain form.
 */
#include "combat/arena_log.h"

#include <string>

#include "data/daily_logs.h"
#include "data/gamefiles.h"
#include "data/world.h"
#include "door/paged_display.h"
#include "door/session.h"
#include "door/terminal.h"

namespace {

// Appends one entry: the match line, then the winner's name, then an empty line.
void writedungeon(int16_t slot, const character_rec& winner) {
  const std::string match =
      centred(std::string(text_of(player().name)) + " vs. " + std::string(text_of(world.character[slot].name)));
  const std::string won = centred(std::string(text_of(winner.name)));
  // ANSI codes colour the match green and the winner red, then reset after the winner.
  append_daily_log("mystical.ans", "\x1b[32m" + match + "\n\x1b[31m" + won + "\x1b[0m\n\n");
  append_daily_log("mystical.asc", match + "\n" + won + "\n\n");
}

}  // namespace

void viewdungeon() {
  pwhite("\n\r");
  show_paged_file(session.color == 1 ? "mystical.ans" : "mystical.asc");
}

void writedungeonwin(int16_t slot) { writedungeon(slot, player()); }

void writedungeonloss(int16_t slot) { writedungeon(slot, world.character[slot]); }
