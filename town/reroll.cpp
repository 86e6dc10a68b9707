#include "town/reroll.h"

#include <cstring>

#include "data/call_tables.h"
#include "data/character_reset.h"
#include "data/gamelock.h"
#include "data/world.h"
#include "door/input.h"
#include "door/saves.h"
#include "door/session.h"
#include "door/terminal.h"

void statszeroed() {
  GameLock lock;  // one step for the other nodes: the slot is written whole
  refresh_call_tables();
  loadbankinfo();
  reset_character_stats(player());
  world.bankmoney[world.location] = 100.0;
  rewrite_whole(world.location);
  writebankinfo();
  writeinfo();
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
