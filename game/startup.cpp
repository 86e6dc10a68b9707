#include "game/startup.h"

#include "casino/lottery.h"
#include "data/gamelock.h"
#include "data/world.h"
#include "door/devices.h"
#include "door/dropfiles.h"
#include "door/exits.h"
#include "door/input.h"
#include "door/saves.h"
#include "door/session.h"
#include "door/settings.h"
#include "door/startup.h"
#include "door/terminal.h"
#include "game/command.h"
#include "game/login.h"
#include "town/beaten.h"
#include "town/userlog.h"

namespace {

void welcome() {
  devices.screen.clear_window();
  pred("                               W  E  L  C  O  M  E\n\r");
  pred("                                       T  O\n\r");
  pred("                            T  H  A  R  N  V  I  K  S");
  pmagenta("\n\r\n\r\n\r\n\r\n\r\n\r");
  pmagenta("\n\r\n\r\n\r");
  pmagenta("\n\r\n\r\n\r\n\r");
  title();
}

void games_limit() {
  character_rec& me = player();
  if (me.timestoday <= world.cfg.gamesperday) return;
  me.timestoday = world.cfg.gamesperday;
  pgreen("Sorry, you have used up all of your games today\n\r");
  pgreen("Please wait until your sysop runs his events...!\n\r");
  local_write("\x1b[0m");
  exitit();
}

// Marks the caller in play for the whole call. The same caller already playing
// on another node is told so, and the call ends before any file is written.
// When the mark cannot be made (no lock file) the call goes on.
void mark_caller_in_play() {
  InPlay outcome = mark_in_play(session.username);
  if (devices.in_play_tap) {
    outcome = static_cast<InPlay>(devices.in_play_tap(static_cast<int>(outcome)));
  }
  if (outcome != InPlay::elsewhere) return;
  pyellow("\n\rYour character is in play on another node right now!\n\r");
  pgreen("Come back when that call has ended.\n\r\n\r");
  exitit();
}

// Finishes a step of several files that a killed program left unfinished
// before anything is read; a step that cannot be finished closes the game.
void finish_last_step() {
  GameLock lock;
  if (lock.unfinished_step()) closed_for_repair(lock.problem());
}

void lottery_offer() {
  pred("Do You Want To Play ");
  pyellow("The Tharnviks Lottery ");
  pred("(Y/[N]) : ");
  getstring();
  char answer = command_key();
  pwhite("\n\r");
  if (answer == 'Y') lottery();
}

}  // namespace

void game_main(int argc, char** argv) {
  check_command_line(argc, argv);
  read_door_settings();
  devices.screen.clear_window();
  finish_last_step();
  loadconfigfile();
  openall();
  loadinfo();
  mark_caller_in_play();
  comparenames();
  testcarrier();
  init_local_colour();
  welcome();
  if (world.notexists == 1) getname();
  writeuserlog();
  configuration();
  writeconfigfile();
  pwhite("\n\r\n\r");
  games_limit();
  lottery_offer();
  menu();
  player().currenthp = player().hitpoints;
  if (player().dead == 'Y') {
    player().dead = 'N';
    writeinfo();  // alive again for the other nodes, so that a new beating shows
  }
  world.playing = true;
  on_beaten(killedelsewhere);
  command();
}
