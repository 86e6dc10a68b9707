/*
 * Runs the Slot Room. slot prints the title and compares the caller's level with two configured
 * thresholds. Only callers at or above casinolevel reach slot2, whose menu offers the Pixie slot.
 * pixie reads a bet, draws two numbers and settles the caller's gold, using session.extra as the
 * scratch buffer for each formatted line.
 */
#include "casino/slot.h"

#include "casino/casino.h"
#include "data/random.h"
#include "data/world.h"
#include "door/input.h"
#include "door/session.h"
#include "door/terminal.h"
#include "door/timelimit.h"

namespace {

constexpr double kPixiePayout = 50;

void ninja() {
  pyellow("A Black Ninja appears.....\n\r");
  pyellow("He drops a scroll at your feet...\n\r\n\r");
  pred("You read the scroll and find..........\n\r");
  pblue("Your level must be higher in order to enter...\n\r\n\r");
  pyellow("--More--\n\r");
  getstring();
}

}  // namespace

void slot() {
  pwhite("\n\r\n\r\n\r");
  pred("                    S L O T   R O O M\n\r\n\r\n\r");
  pwhite("\n\r\n\r");
  int16_t level = player().level;
  // Three bands: at or above casinolevel enters; below slotlevel meets the ninja; in between only
  // the title is shown. With levels 5 and 3, level 4 sees nothing more.
  if (level >= world.cfg.casinolevel) {
    pred("Welcome....Your Greatness...\n\r\n\r");
    slot2();
  } else if (level < world.cfg.slotlevel) {
    ninja();
  }
}

void slot2() {
  calctimeleft();
  pyellow("The Dark Tower Slot Casino\n\r\n\r");
  pmagenta("1)  Pixie Slot\n\r");
  pmagenta("2)  Leave\n\r\n\r");
  pyellow("Which --> ");
  getstring();
  pwhite("\n\r\n\r");
  if (session.command_string[0] == '1') pixie();
}

void pixie() {
  pyellow("How much do you want to bet(max 32000)? --> ");
  getstring();
  pwhite("\n\r\n\r");
  // A 16-bit number: in the tests "70000" arrives as 4464 and "40000" as a negative value.
  int16_t bet = command_number();
  character_rec& me = player();
  // A bet above the gold on hand, or a negative bet, becomes 0, and the next line then returns
  // without a draw.
  if (me.gold < bet || bet < 0) bet = 0;
  if (bet > kPixieMaxBet || bet == 0) return;
  int first = next_random() % 50;
  // The tests show the second number can be -1, a value the first never takes, so that draw never
  // matches.
  int second = next_random() % 51 - 1;
  session.extra = format("First Number.......%d\n\r", first);
  pwhite(session.extra);
  session.extra = format("Second Number......%d\n\r", second);
  pmagenta(session.extra);
  if (first == second) {
    pred("You *MATCHED*!!!!!!!\n\r");
    session.extra = format("You won $%.0f Gold Pieces!!!!!!", kPixiePayout * bet);
    pyellow(session.extra);
    // The bet is taken and 50 times the bet paid: 40000 gold and a 32000 bet end at 40000 - 32000
    // + 1600000.
    me.gold = gold_after_win(me.gold - bet, kPixiePayout * bet);
  } else {
    pwhite("Sorry, you didn't win.  Try again, you just might!!!\n\r");
    me.gold -= bet;
  }
}
