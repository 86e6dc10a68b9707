#include "game/call.h"

#include <sys/stat.h>
#include <unistd.h>

#include <sstream>
#include <string>

#include "casino/casino.h"
#include "combat/combat.h"
#include "data/gamelock.h"
#include "data/world.h"
#include "door/devices.h"
#include "door/exits.h"
#include "door/saves.h"
#include "door/session.h"
#include "door/terminal.h"
#include "joust/joust.h"
#include "platform/files.h"
#include "temple/temple_state.h"
#include "web/publish.h"

namespace {

// True when standard error is open on the same file as standard output.
bool stderr_is_stdout() {
  struct stat out {}, err {};
  return fstat(STDOUT_FILENO, &out) == 0 && fstat(STDERR_FILENO, &err) == 0 &&
         out.st_dev == err.st_dev && out.st_ino == err.st_ino;
}

// Rewrites the realm's web pages from the files the call has just saved. A web
// directory that cannot be written only costs a line on standard error, or on
// the local screen when standard error is the caller's line. (No standard
// stream object here: the door never sets up iostreams.)
void publish_pages() {
  const int64_t now = devices.clock->now();
  const std::tm date = devices.clock->local_time(now);
  std::ostringstream why;
  web::publish_realm(date, "ORVEK", why);
  const std::string problems = why.str();
  if (problems.empty()) return;
  if (session.local == 0 && stderr_is_stdout()) {
    local_write(problems);
  } else {
    [[maybe_unused]] ssize_t ignored = write(STDERR_FILENO, problems.data(), problems.size());
  }
}

// Tells the sysop (local screen, and standard error unless the local text goes
// there already) and the caller that a file of the game cannot be used.
void say_closed_for_repair(const std::string& problem) {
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
}

// Saves the game and gives the caller's line back, as every way back to the BBS
// does.
void back_to_bbs() {
  local_write("\n\rReturning to BBS....");
  writeinfo();
  platform::sync_pending_directories();
  close_port();
  publish_pages();
}

// The last steps of a call that ended `ended.how`: the goodbye texts, the saves
// and the line. The caller's terminal is given back (close_port) only after the
// last save, and once the game directory is flushed (the call's saves leave it
// to the end, data/call_tables.h): a call that has ended survives a crash of the
// machine. On a pty the keys Ctrl-C and Ctrl-\ are signals again from then on
// (which the door ignores, platform/signals.h).
void finish(const CallEnded& ended) {
  session.exiting = true;
  switch (ended.how) {
    case Ending::aborted:
      platform::sync_pending_directories();
      break;
    case Ending::closed_for_repair:
      say_closed_for_repair(ended.problem);
      break;
    case Ending::quit:
      local_write("\x1b[0m");
      back_to_bbs();
      break;
    case Ending::to_bbs:
      back_to_bbs();
      break;
    case Ending::carrier_lost:
      local_write("Carrier Lost...Updating Gremlins....");
      // A new caller who hangs up before the character is made has no slot yet:
      // `location` then names another player's character, which must not be marked.
      if (world.notexists == 0) player().gremlinmark = 1;
      back_to_bbs();
      break;
    case Ending::adventure:
      writeinfo();
      local_write("\n\rLoading Adventure....");
      writeinfo();
      platform::sync_pending_directories();
      close_port();
      publish_pages();
      break;
  }
  release_devices();
}

}  // namespace

void reset_call() {
  session = Session{};
  world = World{};
  combat = CombatState{};
  joust = JoustState{};
  templestate = TempleState{};
  casino = CasinoState{};
  clear_in_play();
}

int run_call(const std::function<void()>& body) {
  try {
    body();
  } catch (const CallEnded& ended) {
    finish(ended);
    return ended.code;
  }
  platform::sync_pending_directories();
  return -1;
}
