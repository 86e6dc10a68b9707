/*
 * Re-rolls the caller's character only after the exact answer "YES", with case and length both
 * counting. statszeroed() resets the record and sets its bank balance to 100 inside one savestep,
 * so the two are saved together.
 */
#include "town/reroll.h"

#include <cstring>

#include "data/call_tables.h"
#include "data/character_reset.h"
#include "data/world.h"
#include "door/input.h"
#include "door/saves.h"
#include "door/session.h"
#include "door/terminal.h"

void statszeroed() {
  // The slot and its balance are written whole, as one step.
  savestep([] {
    reset_character_stats(player());
    world.bankmoney[world.location] = 100.0;
    rewrite_whole(world.location);
    return true;
  });
}

void rerollchar() {
  pred("\n\rRe-roll Character.....Are you crazy.....\n\r");
  pgreen("If you really want to type in YES --> ");
  getstring();
  if (std::strcmp(session.command_string, "YES") == 0) {
    statszeroed();
    pwhite("\n\r\n\r");
    pyellow("As you wish, it is done....");
    pwhite("\n\r");
  } else {
    pblue("Wise Choice my Lord.....\n\r\n\r");
  }
}
