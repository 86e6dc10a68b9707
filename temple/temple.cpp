/*
 * Runs the paid temple visit. temple() asks admitted() to check the time left, the wisdom and the
 * gold against templeprice(). It then shows the price and loops in choice() until a key from 1 to
 * 5. Unless the key is 5, it charges the gold, calls the chosen raise through kRaises and takes
 * 300 seconds off the call's end time. Each raise hands its Training texts to train(), which
 * prints four steps, draws a gain with next_random() and adds it with clamped_statistic(). Texts
 * are formatted into session.extra before printing, so that buffer keeps the last one.
 */
#include "temple/temple.h"

#include "data/random.h"
#include "data/world.h"
#include "door/input.h"
#include "door/session.h"
#include "door/terminal.h"
#include "temple/statistics.h"

namespace {

// The price's factors by level: the first row whose `below` is above the level.
struct PriceBand {
  int below;
  double factor;      // F
  double multiplier;  // M
};

// The last row's below of 32768 is above every int16_t level, so the search in templeprice()
// always stops inside the table.
constexpr PriceBand kPriceBands[] = {
    {10, 10, 149},
    {20, 15, 299},
    {30, 10, 3300},
    {40, 10, 4400},
    {50, 10, 5500},
    {60, 10, 6600},
    {70, 10, 7700},
    {80, 10, 8800},
    {90, 10, 9900},
    {125, 10, 12000},
    {150, 10, 18000},
    {200, 10, 23000},
    {32768, 10, 34000},
};

// One raise's texts and the statistic it raises.
struct Training {
  const char* guide;
  const char* const* steps;  // four training steps, drawn at random
  const char* result;
  Statistic field;
};

constexpr const char* kBodySteps[] = {
    "Jump......................\n\r", "Roll......................\n\r",
    "Lift......................\n\r", "Squash....................\n\r"};
constexpr const char* kArcherySteps[] = {
    "Shoot Arrow...............\n\r", "Weild Sword................\n\r",
    "Run Fast..................\n\r", "Swing Ropes...............\n\r"};
constexpr const char* kReadingSteps[] = {
    "Read Book.................\n\r", "Memorize...................\n\r",
    "Read Scroll...............\n\r", "Learn.....................\n\r"};

constexpr Training kStrength = {"The lengendary King Arthur Shall help You..\n\r\n\r", kBodySteps,
                                "You learned Well...Strength is Increased by ",
                                &character_rec::strength};
constexpr Training kIntelligence = {"The lengendary Merlin Shall help You..\n\r\n\r", kReadingSteps,
                                    "You learned Well...Intelligence is Increased by ",
                                    &character_rec::intelligence};
constexpr Training kWisdom = {"The lengendary Lady Marian Shall help You..\n\r\n\r", kReadingSteps,
                              "You learned Well...Wisdom is Increased by ", &character_rec::wisdom};
constexpr Training kAgility = {"The lengendary Robin Hood Shall help You..\n\r\n\r", kArcherySteps,
                               "You learned Well...Agility is Increased by ",
                               &character_rec::agility};

// The menu's raises, choice "1" first.
constexpr void (*kRaises[])() = {raisestrength, raiseintelligence, raisewisdom, raiseagility};

constexpr int kLeastMinutes = 5;
// Taken off session.endtime for each raise, on top of the time the training pauses take.
constexpr int kSecondsTaken = 300;

void train(const Training& training) {
  pgreen(training.guide);
  for (int i = 0; i < 4; ++i) {
    // Four draws pick the steps, with repeats allowed, and a fifth sets the gain. The order of
    // next_random() calls therefore decides both, and the tests rely on it.
    pwhite(training.steps[next_random() % 4]);
    pwhite("\n\r\n\r");
    pause_seconds(2);
  }
  int gain = next_random() % 3 + 4;
  pyellow(training.result);
  session.extra = format("%d", gain);
  pyellow(session.extra);
  pwhite("\n\r\n\r");
  pwhite("-More-");
  getstring();
  pwhite("\n\r\n\r");
  character_rec& me = player();
  // The statistic is raised only after the -More- answer, and 32765 plus a gain of 4 to 6 is held
  // at 32767.
  me.*training.field = clamped_statistic(me.*training.field, gain);
}

void show_price(double price) {
  // Shows one more than the price, rounded to a whole number, so a price of 3725 appears as $3726.
  session.extra = format("$%.0f ", price + 1);
  pwhite(session.extra);
}

// Returns false after a refusal for want of time, wisdom or gold.
bool admitted(double& price) {
  const character_rec& me = player();
  // Time is checked first, then wisdom, and only then the price, because templeprice() divides by
  // wisdom and requires it above 0.
  if (session.timeleft < kLeastMinutes) {
    pgreen("Sorry, you don't have enough time to use the Temple!!");
    pwhite("\n\r\n\r");
    return false;
  }
  if (me.wisdom <= 0) {
    pgreen("Sorry, without Wisdom you cannot learn in the Temple!!");
    pwhite("\n\r\n\r");
    return false;
  }
  price = templeprice(me.level, me.wisdom);
  // Gold equal to the price is enough, while 3724.5 against 3725 is refused. Only this refusal
  // waits for -More-.
  if (me.gold >= price) return true;
  pgreen("You need ");
  show_price(price);
  pgreen("Gold Pieces\n\rTo Enter Merlin's Temple of Learning\n\r\n\r");
  pwhite("-More-");
  getstring();
  pwhite("\n\r\n\r");
  return false;
}

void welcome(double price) {
  pwhite("\n\r\n\r");
  pyellow("          M E R L I N ' S   T E M P L E         ");
  pwhite("\n\r\n\r");
  pwhite("Ohhhh!! You see Merlin in his Kolum Robes + 200..\n\r");
  pgreen("Merlin whispers, 'You need ");
  show_price(price);
  pgreen("Gold Pieces\n\rto raise one of your stats!'");
}

// Shows the menu until a valid choice; returns it ('1' to '5').
char choice() {
  for (;;) {
    pwhite("\n\r\n\r");
    pgreen("1 --> Raise Strength\n\r");
    pgreen("2 --> Raise Intelligence\n\r");
    pgreen("3 --> Raise Wisdom\n\r");
    pgreen("4 --> Raise Agility\n\r");
    pgreen("5 --> Exit\n\r\n\r");
    pred("Which Would You Like To Raise --> ");
    getstring();
    pwhite("\n\r\n\r");
    // Only the first character counts, so 55 picks 5; anything else repeats the menu.
    char key = session.command_string[0];
    if (key >= '1' && key <= '5') return key;
    pwhite("Invalid Selection Key\n\r\n\r");
  }
}

}  // namespace

double templeprice(int16_t level, int16_t wisdom) {
  const PriceBand* band = kPriceBands;
  while (level >= band->below) ++band;
  // The level picks the band and appears twice, so the price grows with its square. For example,
  // level 5 and wisdom 10 take the first row: 5 × 10 / 10 × 149 × 5 = 3725. A negative level gives
  // a positive price because its two factors cancel the sign.
  return (double(level) * band->factor / wisdom) * band->multiplier * level;
}

void temple() {
  double price = 0;
  if (!admitted(price)) return;
  welcome(price);
  char key = choice();
  if (key != '5') {
    player().gold -= price;
    // Keys '1' to '4' index kRaises 0 to 3, and '5' never reaches here, so an exit costs no gold
    // or time.
    kRaises[key - '1']();
    session.endtime -= kSecondsTaken;
  }
  pwhite("\n\r\n\r");
}

void raisestrength() { train(kStrength); }
void raiseintelligence() { train(kIntelligence); }
void raisewisdom() { train(kWisdom); }
void raiseagility() { train(kAgility); }
