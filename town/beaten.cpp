/*
 * Ends a call whose character was beaten in the Mystical Arena from elsewhere. It names the victor
 * when the arena's log has one for this character, then waits at -More-, saves and ends the call.
 */
#include "town/beaten.h"

#include <string>

#include "data/daily_logs.h"
#include "data/gamefiles.h"
#include "data/world.h"
#include "door/exits.h"
#include "door/input.h"
#include "door/saves.h"
#include "door/session.h"
#include "door/terminal.h"

void killedelsewhere() {
  const std::string name(text_of(player().name));
  const std::string victor = arena_victor_over(name);
  pwhite("\n\r\n\r");
  if (victor.empty()) {
    pgreen("You have been killed in the Mystical Arena...\n\r");
  } else {
    session.extra = format("%s has just killed you...\n\r", victor.c_str());
    pgreen(session.extra);
  }
  pwhite("\n\r\n\r");
  pwhite("-More-");
  writeinfo();
  getstring();
  pwhite("\n\r\n\r");
  pblue("Better luck next time ");
  pmagenta(name);
  exitit();
}
