/*
 * Runs the Roulette Room: on entry it loads the house maximum and clears the warning, then loops
 * showing the purse and reading a bet until the bet is 0 or the purse is under one gold. placed
 * refuses a bet beyond the purse once with a warning, and on a second such bet takes all gold,
 * saves and ends the call. Bets over the maximum are refused with no penalty, and the rest go to
 * oddeven. Bets are held in single precision, so typed amounts beyond float range become infinite
 * and count as beyond the purse.
 */
#include "casino/roulette.h"

#include <cmath>
#include <limits>

#include "casino/bank.h"
#include "casino/casino.h"
#include "data/gamefiles.h"
#include "data/random.h"
#include "data/world.h"
#include "door/devices.h"
#include "door/exits.h"
#include "door/input.h"
#include "door/saves.h"
#include "door/session.h"
#include "door/terminal.h"
#include "door/timelimit.h"

namespace {

using Printer = void (*)(std::string_view);

void grouped(Printer printer, double amount) {
  session.extra = addcommas(amount);
  printer(session.extra);
}

// Returns the house maximum of THARNVIK.GBL; a file that is missing, shorter
// than its four bytes or holding no number is reported to the caller and gives
// the default maximum.
float house_maximum() {
  float limit = 0;
  // A stored value of 0 or less comes back unchanged and means no maximum.
  if (load_gamble_limit(limit) && !std::isnan(limit)) return limit;
  pred("Notify Sysop He Needs To Run the DEDAZE.EXE program\n\r");
  pblue("Pausing for 5 Seconds....");
  pause_seconds(5);
  return kDefaultMaxBet;
}

// Returns `amount` in single precision; beyond its range it is infinite.
float single(double amount) {
  constexpr double kLargest = std::numeric_limits<float>::max();
  if (amount > kLargest) return std::numeric_limits<float>::infinity();
  if (amount < -kLargest) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(amount);
}

[[noreturn]] void bouncers() {
  pwhite("\n\r\n\r\n\r");
  pgreen("I warned you...Bouncers...\n\r");
  pgreen("You see two");
  pred(" HUGE B O U N C E R S....");
  pblue("Phmp!..Wac!!...Bang!!\n\r\n\r");
  pyellow("You look in your pockets and find you have no gold\n\r\n\r");
  pred("Maybe next time you'll think twice about it....\n\r\n\r");
  player().gold = 0.0;
  writeinfo();
  exitit();
}

// Reads a bet; returns it in single precision.
float bet_typed() {
  pgreen("Place your bet ");
  pred("[0 quits]");
  pgreen(" --> ");
  getstring();
  // Per the tests, an empty line, "abc", "nan", "inf" and a value too small to hold all come back
  // as 0 and leave the room.
  return single(command_amount());
}

// Plays or refuses one bet; returns false when it leaves the room.
bool placed(float bet) {
  if (bet == 0) return false;
  double gold = player().gold;
  // Negative bets are treated like bets over the purse; a bet equal to the whole purse is allowed.
  bool beyond_purse = bet > gold || bet < 0;
  // roulette clears casino.warned on entry, so only a second offence within the same visit brings
  // the bouncers, and that call never returns.
  if (beyond_purse && casino.warned) bouncers();
  if (beyond_purse) {
    pred("\n\r\n\rIf you try that again, I'll take all your $$\n\r");
    pred("Plus, my bouncers will throw you out!!\n\r");
    casino.warned = 1;
  } else if (casino.maxbet > 0 && bet > casino.maxbet) {
    pmagenta("Maximum Bet Is $");
    grouped(pred, casino.maxbet);
    pwhite(" Gold Pieces\n\r\n\r");
  } else {
    oddeven(bet);
  }
  return true;
}

}  // namespace

void roulette() {
  casino.maxbet = house_maximum();
  casino.warned = 0;
  pwhite("\n\r\n\r\n\r");
  pred("                R O U L E T T E   R O O M\n\r\n\r\n\r");
  for (;;) {
    character_rec& me = player();
    // Fractional or negative gold is set to exactly 0 on the way out.
    if (me.gold < 1.0) {
      me.gold = 0.0;
      pred("Sorry, you have no $$$...Try Russian Roulette!!\n\r\n\r");
      break;
    }
    calctimeleft();
    pblue("You Are Holding $");
    grouped(pwhite, me.gold);
    pblue(" Gold Pieces!!\n\r\n\r");
    if (!placed(bet_typed())) break;
  }
  pwhite("\n\r\n\r");
}

void oddeven(double amount) {
  float bet = single(amount);
  pblue("\n\r\n\rPlace ");
  grouped(pred, bet);
  pblue(" On:\n\r\n\r");
  pwhite("0 --> Odd\n\r");
  pwhite("1 --> Even\n\r\n\r");
  pmagenta("Which One Lord --> ");
  getstring();
  pwhite("\n\r");
  int16_t choice = command_number();
  // The seed is the clock value mod 37, so spins in the same second land alike; the wheel runs
  // 1-34 and only its parity counts.
  seed_random(static_cast<uint16_t>(devices.clock->now() % 37));
  int wheel = next_random() % 34 + 1;
  bool even = wheel % 2 == 0;
  character_rec& me = player();
  // A choice other than 0 or 1 matches neither parity and always loses.
  if ((even && choice == 1) || (!even && choice == 0)) {
    pyellow("\n\rYou won $ ");
    grouped(pgreen, bet);
    pyellow(" Gold Pieces!\n\r");
    // Wins go through gold_after_win, so the purse cannot become infinite.
    me.gold = gold_after_win(me.gold, bet);
  } else {
    pyellow("\n\rYou lost $ ");
    grouped(pblue, bet);
    pyellow(" Gold Pieces!\n\r");
    me.gold -= bet;
  }
}
