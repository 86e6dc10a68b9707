/*
 * Tests the Slot Room, its casino menu and the Pixie slot through CallHarness, with a caller at a
 * chosen level and gold. pixie draws without seeding, so the tests seed the generator, compute the
 * expected pair with next_pull, then reseed the same value before the call. pixie then draws the
 * same two numbers. Output is compared with strings built from kRoom, kSlotCasino and kBet.
 */
#include "casino/slot.h"

#include <gtest/gtest.h>

#include <string>

#include "data/random.h"
#include "data/world.h"
#include "tests/support/call_harness.h"

namespace {

// A caller without colour in slot 0 at `level` holding `gold`; the casino level
// is 5 and the slot threshold 3.
void start(CallHarness& call, int16_t level, double gold) {
  call.new_game();
  call.login("Tharnviks");
  call.remote(false);
  player().level = level;
  player().gold = gold;
}

const std::string kRoom = "\n\r\n\r\n\r                    S L O T   R O O M\n\r\n\r\n\r\n\r\n\r";
const std::string kSlotCasino =
    "The Dark Tower Slot Casino\n\r\n\r1)  Pixie Slot\n\r2)  Leave\n\r\n\rWhich --> ";
const std::string kBet = "How much do you want to bet(max 32000)? --> ";

// The two numbers the next pull draws.
std::pair<int, int> next_pull() {
  // Repeats pixie's two draws in the same order.
  int first = next_random() % 50;
  int second = next_random() % 51 - 1;
  return {first, second};
}

TEST(SlotRoom, LevelsAtTheDoor) {
  struct Case {
    int16_t level;
    const char* typed;
    std::string shown;  // after the room's title
  } cases[] = {
      {5, "2\r", "Welcome....Your Greatness...\n\r\n\r" + kSlotCasino + "2\n\r\n\r"},
      {300, "\r", "Welcome....Your Greatness...\n\r\n\r" + kSlotCasino + "\n\r\n\r"},
      {4, "", ""},
      {3, "", ""},
      {2, "\r",
       "A Black Ninja appears.....\n\rHe drops a scroll at your feet...\n\r\n\r"
       "You read the scroll and find..........\n\rYour level must be higher in order to "
       "enter...\n\r\n\r--More--\n\r"},
      {-1, "\r",
       "A Black Ninja appears.....\n\rHe drops a scroll at your feet...\n\r\n\r"
       "You read the scroll and find..........\n\rYour level must be higher in order to "
       "enter...\n\r\n\r--More--\n\r"},
  };
  // Levels 5 and 300 enter, 3 and 4 sit between the thresholds and get no prompt, and 2 and -1
  // meet the ninja. No case changes gold.
  for (const Case& c : cases) {
    CallHarness call;
    start(call, c.level, 1000);
    call.answer(c.typed);
    EXPECT_EQ(call.run([] { slot(); }), -1) << c.level;
    EXPECT_EQ(call.output(), kRoom + c.shown) << c.level;
    EXPECT_EQ(double(player().gold), 1000);
  }
}

TEST(SlotRoom, APullOfThePixie) {
  // A seed whose pull matches and one whose pull does not.
  uint16_t matching = 0, missing = 0;
  // Seeds are tried from 1 upward until both a matching and a missing pair have been found.
  for (uint16_t seed = 1; matching == 0 || missing == 0; ++seed) {
    seed_random(seed);
    auto [first, second] = next_pull();
    (first == second ? matching : missing) = seed;
  }
  for (uint16_t seed : {matching, missing}) {
    CallHarness call;
    start(call, 5, 40000);
    seed_random(seed);
    auto [first, second] = next_pull();
    seed_random(seed);
    // Chooses the Pixie slot, then bets the maximum of 32000.
    call.answer("1\r32000\r");
    call.run([] { slot2(); });
    std::string numbers = "First Number......." + std::to_string(first) +
                          "\n\rSecond Number......" + std::to_string(second) + "\n\r";
    std::string result = seed == matching
                             ? "You *MATCHED*!!!!!!!\n\rYou won $1600000 Gold Pieces!!!!!!"
                             : "Sorry, you didn't win.  Try again, you just might!!!\n\r";
    EXPECT_EQ(call.output(), kSlotCasino + "1\n\r\n\r" + kBet + "32000\n\r\n\r" + numbers + result);
    // A match gives 40000 - 32000 + 50 * 32000, which is 40000 + 49 * 32000; a miss leaves 8000.
    EXPECT_EQ(double(player().gold), seed == matching ? 40000 + 49 * 32000.0 : 8000);
  }
}

TEST(SlotRoom, PixieBetsThatDoNotPlay) {
  // "32001" and "1001" exceed the 1000 held, and "40000" and "70000" wrap in 16 bits. None of
  // these lines draws or moves gold.
  for (const char* bet : {"32001", "40000", "-5", "0", "", "abc", "1001", "70000"}) {
    CallHarness call;
    start(call, 5, 1000);
    call.answer(std::string(bet) + "\r");
    call.run([] { pixie(); });
    EXPECT_EQ(call.output(), kBet + bet + "\n\r\n\r") << bet;
    EXPECT_EQ(double(player().gold), 1000) << bet;
  }
}

TEST(SlotRoom, PixieBetOfTheWholePurse) {
  CallHarness call;
  start(call, 5, 1000);
  seed_random(77);
  auto [first, second] = next_pull();
  seed_random(77);
  call.answer("1000\r");
  call.run([] { pixie(); });
  // The whole purse is taken first, so a match leaves only the 50000 payout and a miss leaves 0.
  EXPECT_EQ(double(player().gold), first == second ? 50000 : 0);
}

TEST(SlotRoom, ASecondNumberOfMinusOneNeverMatches) {
  int minus_ones = 0;
  // Stops at the first seed whose second number is -1, so minus_ones is 1 when such a seed exists
  // below 2000.
  for (uint16_t seed = 0; seed < 2000; ++seed) {
    seed_random(seed);
    auto [first, second] = next_pull();
    if (second != -1) continue;
    ++minus_ones;
    CallHarness call;
    start(call, 5, 100);
    seed_random(seed);
    call.answer("100\r");
    call.run([] { pixie(); });
    EXPECT_NE(call.output().find("Second Number......-1\n\rSorry"), std::string::npos);
    EXPECT_EQ(double(player().gold), 0);
    break;
  }
  EXPECT_EQ(minus_ones, 1);
}

}  // namespace
