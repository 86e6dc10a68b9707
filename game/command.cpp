/*
 * Runs the Cross Roads loop at the heart of each call. Each pass takes the other nodes' changes
 * into the call's tables, checks for a new level, recomputes the minutes left, prints the prompt
 * and reads a line. The first key of that line is then looked up in a table of handlers. "A"
 * starts the adventure hand-off before the lookup is reached, and "*" leaves the loop. Once the
 * loop ends, the character is saved and the call ends through exitit.
 */
#include "game/command.h"

#include "casino/bank.h"
#include "casino/casino.h"
#include "combat/castle.h"
#include "data/call_tables.h"
#include "door/adventure.h"
#include "door/exits.h"
#include "door/input.h"
#include "door/paged_display.h"
#include "door/saves.h"
#include "door/session.h"
#include "door/terminal.h"
#include "door/timelimit.h"
#include "joust/fight_outcomes.h"
#include "joust/jousting.h"
#include "joust/quickscan.h"
#include "shops/mall.h"
#include "temple/exchange.h"
#include "temple/temple.h"
#include "temple/voting.h"
#include "town/levels.h"
#include "town/reroll.h"
#include "town/status.h"
#include "town/userlog.h"

namespace {

// One town command: the key it answers, a text sent in white before the handler when that text is
// not empty, and the handler itself.
struct TownCommand {
  char key;
  const char* before;  // printed in white first
  void (*run)();
};

void nothing() {}

// The town's commands; any other letter is answered "Unknow command". "A" (the
// Adventure) and "*" (quit) end the call and are handled before the table.
constexpr TownCommand kCommands[] = {
    {'C', "", nothing},
    {'D', "\n\r", dungeons},
    {'G', "\n\r", gambling},
    {'H', "\n\r", documentation},
    {'J', "\n\r\n\r", jousting},
    {'L', "\n\r", ladder},
    {'M', "\n\r", members},
    {'P', "\n\r", printtotal},
    {'Q', "\n\r", quickscan},
    {'R', "\n\r", rerollchar},
    {'S', "\n\r", shoppes},
    {'T', "\n\r", temple},
    {'V', "\n\r", voting},
    {'X', "\n\r", exchangestats},
    {'Y', "\n\r", yourstats},
    {'Z', "\n\r", userlog},
    {'$', "\n\r", banking},
    {'#', "\n\r", viewfights},
    {'%', "\n\r", currenttime},
    {'?', "\n\r", menu},
};

// The minutes left are formatted into session.extra before printing. With 30 minutes the caller
// sees "[30] Cross Roads [H - Help ? - Menu] --> ", with the number in white.
void prompt() {
  pyellow("\n\r[");
  session.extra = format("%d", session.timeleft);
  pwhite(session.extra);
  pyellow("]");
  pred(" Cross Roads [");
  pwhite("H - Help ");
  pgreen("? - Menu");
  pred("] --> ");
}

}  // namespace

// Upper case is the caller's job: command_key is passed in already converted, so a lower-case key
// here would match nothing and be answered as unknown.
bool run_town_command(char key) {
  if (key == 'A') enableadventure();
  if (key == '*') {
    pwhite("\n\r");
    return false;
  }
  // A linear search in which the first entry with a matching key wins. A second entry with the
  // same key further down would never run.
  for (const TownCommand& c : kCommands) {
    if (c.key != key) continue;
    if (*c.before) pwhite(c.before);
    c.run();
    return true;
  }
  pred("\n\rUnknow command\n\r");
  return true;
}

// The loop stops only when run_town_command returns false. writeinfo runs before exitit, so a quit
// keeps every change made during the call.
void command() {
  bool playing = true;
  while (playing) {
    refresh_call_tables();
    checkfornextlevel();
    calctimeleft();
    prompt();
    getstring();
    playing = run_town_command(command_key());
  }
  writeinfo();
  exitit();
}

// A colour value of 1 selects the ANSI screen; any other value selects the plain one.
void menu() {
  pwhite("\n\r");
  show_text_file(session.color == 1 ? "orvekm.ans" : "orvekm.asc");
}
