/*
 * Runs the lottery: the free ticket and the Lottery Room both ask until a line of exactly ten
 * characters is typed, then lotterycompare draws a ten-digit winning number from the clock-seeded
 * generator, shows it and pays. Pay has two parts: a prize chosen by how many positions match
 * exactly, and a fixed bonus for each ticket character that pairs with a still-unused winning
 * digit anywhere. The room takes 1500 gold before each attempt and checks the purse every time, so
 * a rejected line still costs a ticket.
 */
#include "casino/lottery.h"

#include <cstring>

#include "data/random.h"
#include "data/world.h"
#include "door/devices.h"
#include "door/input.h"
#include "door/session.h"
#include "door/terminal.h"

namespace {

constexpr size_t kTicketLength = 10;
constexpr double kTicketPrice = 1500;
constexpr double kLooseBonus = 50;
// Indexed by the count of exact matches, 0 through 10; no exact match gives 0 here, though the
// loose bonus may still pay.
constexpr double kPrizes[kTicketLength + 1] = {0,      1000,   2500,   14000,  26500,  315000,
                                               420500, 525000, 632500, 750000, 8100000};

// The seed is the clock value cut to 16 bits, so two draws at the same clock value give the same
// winning number.
void seed_from_clock() { seed_random(static_cast<uint16_t>(devices.clock->now())); }

// Reads the ticket line; returns true when it is exactly ten characters long.
bool ticket_entered() {
  getstring();
  pwhite("\n\r");
  if (std::strlen(session.command_string) == kTicketLength) return true;
  pwhite("You must enter 10 digits exactly!!\n\r\n\r");
  return false;
}

// Counts ticket characters paired with equal unused winning digits.
int loose_matches(const std::string& ticket, const std::string& winning) {
  // Each winning position pairs with at most one ticket character: ticket 1111111111 against a
  // number holding one '1' counts 1. Exact matches are counted here too, so each also earns the
  // bonus.
  bool used[kTicketLength] = {};
  int count = 0;
  for (char ch : ticket) {
    for (size_t i = 0; i < kTicketLength; ++i) {
      if (!used[i] && winning[i] == ch) {
        used[i] = true;
        ++count;
        break;
      }
    }
  }
  return count;
}

void announce_exact(int exact, double prize) {
  pblue("Magnificant!! You picked ");
  session.extra = format("%d ", exact);
  pmagenta(session.extra);
  pblue(exact == 1 ? "number in the right place!!\n\r" : "numbers in the right place!!\n\r");
  pmagenta("You won $");
  session.extra = format("%.0f ", prize);
  pred(session.extra);
  pmagenta("Gold Pieces!!\n\r\n\r");
}

void announce_loose(int loose, double bonus, bool after_exact, double prize) {
  pred(after_exact ? "You also got " : "You did however pick ");
  session.extra = format("%d ", loose);
  pmagenta(session.extra);
  pred("of the 10 numbers in the Lottery!!\n\r");
  pblue(after_exact ? "You gain an additional $ " : "You won a total of $");
  session.extra = format("%.0f ", bonus);
  pmagenta(session.extra);
  pblue("Gold Pieces!!\n\r\n\r");
  if (!after_exact) return;
  pgreen("This brings your total winnings to $ ");
  session.extra = format("%.0f ", prize + bonus);
  pmagenta(session.extra);
  pgreen("Gold Pieces!! Congradulations!!\n\r\n\r");
}

// True when the caller holds the price of a ticket; else says so. Every attempt
// at a ticket costs the price, and none is taken that the caller cannot pay.
bool can_pay_ticket() {
  if (player().gold >= kTicketPrice) return true;
  pwhite("Sorry, You Need $1500 Gold Pieces to Buy a Ticket!!\n\r");
  return false;
}

}  // namespace

double lottery_prize(int exact) { return kPrizes[exact]; }

void lottery() {
  seed_from_clock();
  pmagenta("Remember you are to Search for\n\r");
  pmagenta("The Loss Ruins of Tharnviks\n\r\n\r");
  pred("Welcome to Tharnviks Lottery!!\n\r");
  pred("You are allowed to Enter up to 10 digits\n\r\n\r");
  do {
    pmagenta("                                     [##########]\n\r");
    pmagenta("Pick your winning lottery number  --> ");
  } while (!ticket_entered());
  lotterycompare(session.command_string);
}

void gamblelottery() {
  seed_from_clock();
  character_rec& me = player();
  if (!can_pay_ticket()) return;
  pred("\n\nWelcome To The Lottery Room!!\n\r");
  pred("You are allowed to Enter up to 10 digits\n\r\n\r");
  pmagenta("Tickets cost $1500 Gold Pieces!!\n\r\n\r");
  pgreen("Do you want to buy a Ticket (Y/N) --> ");
  getstring();
  pwhite("\n\r\n\r");
  char answer = session.command_string[0];
  // Anything but Y or y, an empty line included, leaves before any gold is taken.
  if (answer != 'Y' && answer != 'y') return;
  do {
    // With exactly 1500 gold, a rejected first line spends it all and the second attempt is
    // refused with no draw.
    if (!can_pay_ticket()) return;
    me.gold -= kTicketPrice;
    pwhite("                                     [##########]\n\r");
    pyellow("Pick your winning lottery number  --> ");
  } while (!ticket_entered());
  lotterycompare(session.command_string);
}

void lotterycompare(const std::string& ticket) {
  std::string winning;
  // Ten draws from the seeded generator, each reduced to a digit 0-9.
  for (size_t i = 0; i < kTicketLength; ++i) winning += static_cast<char>('0' + next_random() % 10);
  int exact = 0;
  // Bounded by the ticket's size as well, so a shorter ticket passed in directly is not read past
  // its end.
  for (size_t i = 0; i < kTicketLength && i < ticket.size(); ++i) exact += ticket[i] == winning[i];
  pmagenta("The Winning Lottery Ticket Number --> ");
  for (char digit : winning) pwhite(format("%c", digit));
  pwhite("\n\r\n\r");
  int loose = loose_matches(ticket, winning);
  character_rec& me = player();
  double prize = kPrizes[exact];
  if (exact > 0) {
    announce_exact(exact, prize);
    me.gold += prize;
  } else {
    pred("You didn't match anything in the correct order!!\n\r\n\r");
  }
  if (loose > 0) {
    // Example: the ten winning digits rotated by one place give no exact match and 10 loose ones,
    // paying 500.
    double bonus = kLooseBonus * loose;
    me.gold += bonus;
    announce_loose(loose, bonus, exact > 0, prize);
  } else {
    pred("Today just isn't your lucky day.  You didn't win anything!!\n\r\n\r");
  }
  pyellow("    Press Return To Continue\n\r");
  getstring();
}
