#include "door/exits.h"

#include "data/gamefiles.h"
#include "door/devices.h"
#include "door/roster.h"
#include "door/session.h"
#include "door/terminal.h"
#include "door/world.h"

namespace {

// Releases the caller's line, flushing what the door printed.
void close_port() {
  if (devices.line) devices.line->close();
}

}  // namespace

void end_call(int code) {
  session.exiting = true;
  if (devices.line) devices.line->flush();
  if (devices.console) devices.console->close();
  throw CallEnded{code};
}

void exitit() {
  session.exiting = true;
  local_write("\x1b[0m");
  returntobbs();
}

void returntobbs() {
  session.exiting = true;
  local_write("\n\rReturning to BBS....");
  close_port();
  writeinfo();
  end_call(0);
}

void exitit2() { exit_term2(); }

void exit_term2() {
  session.exiting = true;
  writeinfo();
  local_write("\n\rLoading Adventure....");
  close_port();
  writeinfo();
  end_call(0);
}

void enableadventure() {
  writeinfo();
  adventure_rec adventure{};
  adventure.location = world.location;
  adventure.timeleft = session.timeleft;
  adventure.cfgvalue = world.cfg.adventurevalue;
  adventure.baud = 1200.0f;
  adventure.local = session.com0 ? 1 : 0;
  adventure.color = session.color;
  adventure.endtime = session.endtime;
  if (!save_adventure(adventure)) {
    local_write("\n\rCan't create adventur.inf\n\r");
  }
  pgreen("One Moment While the Adventure Is Loading.....\n\r");
  exitit2();
}
