/*
 * Asks for a monster level until the caller enters 0, refusing levels outside 1 to 1000 and asking
 * again. Each accepted level is stored in combat.counter, counted as a fight and fought through
 * getmonster.
 */
#include "combat/rooms.h"

#include "combat/combat.h"
#include "combat/monster_fight.h"
#include "data/world.h"
#include "door/input.h"
#include "door/session.h"
#include "door/terminal.h"
#include "door/time_tag.h"
#include "door/timelimit.h"

namespace {

constexpr int16_t kHighestLevel = 1000;

int fights_left() { return world.cfg.fightspercall - combat.fights; }

// Shows the time and fights left and reads the level to fight.
int16_t ask_level() {
  calctimeleft();
  timeleft_tag();
  session.extra = format("[Fights Left (%d)]\n\r", fights_left());
  pwhite(session.extra);
  pmagenta("Monster Level To Fight (1 - 1000) [0 exits]--> ");
  getstring();
  int16_t level = command_number();
  pwhite("\n\r");
  return level;
}

}  // namespace

void evilground() {
  for (;;) {
    int16_t level = ask_level();
    if (level == 0) return;
    if (level < 1 || level > kHighestLevel) {
      pblue("Enter A Number From 1 to 1000!!\n\r\n\r");
      continue;
    }
    // getmonster picks its monster.inf record from this counter.
    combat.counter = level;
    ++combat.fights;
    pwhite("\n\rYou WILL and Shall Try To Fight A ");
    getmonster(level);
    // Checked after the fight, so the last allowed fight is fought before returning.
    if (fights_left() <= 0) return;
  }
}
