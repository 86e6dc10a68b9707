/*
 * Hands the call to the Adventure door: after writeinfo, it fills an adventure_rec from the world
 * and the session, saves it, and ends the call through exitit2.
 */
#include "door/adventure.h"

#include "data/gamefiles.h"
#include "data/world.h"
#include "door/exits.h"
#include "door/saves.h"
#include "door/session.h"
#include "door/terminal.h"

void enableadventure() {
  writeinfo();
  adventure_rec adventure{};
  adventure.location = world.location;
  adventure.timeleft = session.timeleft;
  adventure.cfgvalue = world.cfg.adventurevalue;
  adventure.baud = 1200.0f;
  // local is 1 only when the drop file named the port COM0, as ConvertQBBSFile sets com0.
  adventure.local = session.com0 ? 1 : 0;
  adventure.color = session.color;
  adventure.endtime = session.endtime;
  if (!save_adventure(adventure)) {
    local_write("\n\rCan't create adventur.inf\n\r");
  }
  pgreen("One Moment While the Adventure Is Loading.....\n\r");
  exitit2();
}
