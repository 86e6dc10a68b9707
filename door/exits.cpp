#include "door/exits.h"

#include <unistd.h>

#include "data/gamefiles.h"
#include "data/world.h"
#include "door/devices.h"
#include "door/saves.h"
#include "door/session.h"
#include "door/terminal.h"

namespace {

[[noreturn]] void end_as(int code, Ending how) {
  session.exiting = true;
  throw CallEnded{code, how};
}

}  // namespace

void close_port() {
  if (devices.line) devices.line->close();
}

void release_devices() {
  if (devices.line) devices.line->flush();
  if (devices.console) devices.console->close();
}

void end_call(int code) { end_as(code, Ending::aborted); }

void closed_for_repair(const std::string& problem) {
  const std::string notice = "Sysop --> " + problem + "\n\r";
  local_write(notice);
  if (!devices.echo_to_stderr) {
    [[maybe_unused]] ssize_t ignored = write(STDERR_FILENO, notice.data(), notice.size());
  }
  const char* caller = "\n\rSorry, the game is closed for repair.  Please call again later!\n\r";
  if (devices.line || session.local == 1) {
    pwhite(caller);
  } else {
    print_stdout(caller);  // the line is not open yet: a door's caller is on standard output
  }
  end_as(1, Ending::aborted);
}

void exitit() {
  session.exiting = true;
  local_write("\x1b[0m");
  returntobbs();
}

void returntobbs() { end_as(0, Ending::to_bbs); }

void carrierlost() { end_as(0, Ending::carrier_lost); }

void exitit2() { exit_term2(); }

void exit_term2() { end_as(0, Ending::adventure); }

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
