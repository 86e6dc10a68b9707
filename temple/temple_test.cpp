/*
 * Checks Merlin's Temple through scripted calls. The tests cover templeprice() against hand-worked
 * prices, a paid raise of each statistic with its exact screen and time, the refusals and the
 * five-minute boundary. They also cover invalid keys and a statistic at its ceiling. start() gives
 * a colourless caller 30 minutes, and at level 5 with wisdom 10 every visit costs 3725, shown as
 * $3726.
 */
#include "temple/temple.h"

#include <gtest/gtest.h>

#include <string>

#include "data/gamefiles.h"
#include "data/random.h"
#include "data/world.h"
#include "door/session.h"
#include "door/timelimit.h"
#include "game/command.h"
#include "tests/support/call_harness.h"

namespace {

// A caller without colour in slot 0 with `gold`, level and wisdom as given, and
// 30 minutes left.
void start(CallHarness& call, int16_t level, int16_t wisdom, double gold) {
  call.new_game();
  call.login("Tharnviks");
  call.remote(false);
  player().level = level;
  player().wisdom = wisdom;
  player().gold = gold;
  session.timeleft = 30;
  findendtime();
}

const std::string kMenu =
    "\n\r\n\r1 --> Raise Strength\n\r2 --> Raise Intelligence\n\r3 --> Raise Wisdom\n\r"
    "4 --> Raise Agility\n\r5 --> Exit\n\r\n\rWhich Would You Like To Raise --> ";

std::string welcome(const std::string& shown_price) {
  return "\n\r\n\r          M E R L I N ' S   T E M P L E         \n\r\n\r"
         "Ohhhh!! You see Merlin in his Kolum Robes + 200..\n\r"
         "Merlin whispers, 'You need $" +
         shown_price + " Gold Pieces\n\rto raise one of your stats!'";
}

TEST(Temple, PriceGrowsWithTheSquareOfTheLevelAndFallsWithWisdom) {
  struct Case {
    int16_t level, wisdom;
    double price;
  } cases[] = {
      {5, 10, 3725},
      {25, 50, 412500},
      {1, 10, 149},
      {0, 10, 0},
      {9, 9, 13410},
      {10, 10, 44850},
      {19, 19, 85215},
      {20, 10, 1320000},
      {39, 39, 1716000},
      {40, 40, 2200000},
      {59, 59, 3894000},
      {60, 60, 4620000},
      {79, 79, 6952000},
      {80, 80, 7920000},
      {89, 89, 8811000},
      {90, 90, 10800000},
      {124, 31, 59520000},
      {125, 25, 112500000},
      {149, 149, 26820000},
      {150, 75, 69000000},
      {199, 199, 45770000},
      {200, 100, 136000000},
      {32767, 32767, 11140780000},
      {-5, 10, 3725},
      {9, 4, 1490.0 * 81 / 4},
      {10, 3, 4485.0 * 100 / 3},
  };
  // Pairs such as 9 and 10 or 199 and 200 sit on either side of a band boundary. Level 20 with
  // wisdom 10 takes the third row: 20 × 10 / 10 × 3300 × 20 = 1320000. Level 32767 takes the last
  // row, giving 11140780000, beyond 32-bit range. The fractional cases show the division by wisdom
  // is kept exact: 9 × 10 / 4 = 22.5.
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(templeprice(c.level, c.wisdom), c.price) << c.level << " " << c.wisdom;
  }
}

TEST(Temple, ARaiseTakesThePriceFiveMinutesAndAddsFourToSix) {
  struct Case {
    const char* key;
    int16_t character_rec::*field;
    const char* guide;
    const char* steps[4];
    const char* result;
  } cases[] = {
      {"1",
       &character_rec::strength,
       "The lengendary King Arthur Shall help You..\n\r\n\r",
       {"Jump......................\n\r", "Roll......................\n\r",
        "Lift......................\n\r", "Squash....................\n\r"},
       "You learned Well...Strength is Increased by "},
      {"2",
       &character_rec::intelligence,
       "The lengendary Merlin Shall help You..\n\r\n\r",
       {"Read Book.................\n\r", "Memorize...................\n\r",
        "Read Scroll...............\n\r", "Learn.....................\n\r"},
       "You learned Well...Intelligence is Increased by "},
      {"3",
       &character_rec::wisdom,
       "The lengendary Lady Marian Shall help You..\n\r\n\r",
       {"Read Book.................\n\r", "Memorize...................\n\r",
        "Read Scroll...............\n\r", "Learn.....................\n\r"},
       "You learned Well...Wisdom is Increased by "},
      {"4",
       &character_rec::agility,
       "The lengendary Robin Hood Shall help You..\n\r\n\r",
       {"Shoot Arrow...............\n\r", "Weild Sword................\n\r",
        "Run Fast..................\n\r", "Swing Ropes...............\n\r"},
       "You learned Well...Agility is Increased by "},
  };
  for (const Case& c : cases) {
    CallHarness call;
    start(call, 5, 10, 3725);  // exactly the price, shown as 3726
    int16_t before = player().*c.field;
    int32_t endtime = session.endtime;
    // The test seeds, draws the four steps and the gain the temple will draw, then reseeds, so it
    // knows the random text in advance.
    seed_random(4321);
    std::string training;
    for (int i = 0; i < 4; ++i) training += std::string(c.steps[next_random() % 4]) + "\n\r\n\r";
    int gain = next_random() % 3 + 4;
    seed_random(4321);
    // The choice, then an empty line for the -More- after the gain.
    call.answer(std::string(c.key) + "\r\r");
    EXPECT_EQ(call.run([] { temple(); }), -1);
    EXPECT_EQ(call.output(), welcome("3726") + kMenu + c.key + "\n\r\n\r" + c.guide + training +
                                 c.result + std::to_string(gain) + "\n\r\n\r-More-\n\r\n\r\n\r\n\r")
        << c.key;
    EXPECT_EQ(player().*c.field, before + gain) << c.key;
    // Gold exactly equal to the price is accepted and leaves 0.
    EXPECT_EQ(double(player().gold), 0);
    EXPECT_EQ(session.endtime, endtime - 300);
    calctimeleft();
    EXPECT_EQ(session.timeleft, 24) << "30 minutes less 5, less the 8 seconds of training";
  }
}

TEST(Temple, RefusalsChangeNothing) {
  struct Case {
    int16_t timeleft, wisdom;
    double gold;
    const char* typed;
    const char* sent;
  } cases[] = {
      {4, 10, 1e9, "", "Sorry, you don't have enough time to use the Temple!!\n\r\n\r"},
      {30, 10, 3724.5, "\r",
       "You need $3726 Gold Pieces\n\rTo Enter Merlin's Temple of Learning\n\r\n\r-More-\n\r\n\r"},
      {30, 0, 1e9, "", "Sorry, without Wisdom you cannot learn in the Temple!!\n\r\n\r"},
      {30, -7, 1e9, "", "Sorry, without Wisdom you cannot learn in the Temple!!\n\r\n\r"},
  };
  for (const Case& c : cases) {
    CallHarness call;
    start(call, 5, c.wisdom, c.gold);
    session.timeleft = c.timeleft;
    // A copy of the whole record is compared byte for byte, so a change to any field fails the
    // case.
    character_rec before = player();
    int32_t endtime = session.endtime;
    // The time and wisdom refusals read nothing, while the gold refusal needs one line for its
    // -More-.
    call.answer(c.typed);
    EXPECT_EQ(call.run([] { temple(); }), -1);
    EXPECT_EQ(call.output(), c.sent);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&player()), sizeof before),
              std::string(reinterpret_cast<char*>(&before), sizeof before));
    EXPECT_EQ(session.endtime, endtime);
  }
}

TEST(Temple, FiveMinutesLeftIsEnough) {
  CallHarness call;
  start(call, 5, 10, 5000);
  // With exactly 5 minutes left, the welcome comes first rather than the time refusal.
  session.timeleft = 5;
  call.answer("5\r");
  call.run([] { temple(); });
  EXPECT_EQ(call.output().find(welcome("3726")), 0u);
}

TEST(Temple, InvalidChoicesRepeatTheMenuAndExitCostsNothing) {
  CallHarness call;
  start(call, 5, 10, 5000);
  int32_t endtime = session.endtime;
  // x, an empty line, 0 and 6 are each refused. The last line starts with 5, so it exits after 20
  // echoed characters and a bell for each extra one.
  call.answer("x\r\r0\r6\r55555555555555555555555\r");
  call.run([] { temple(); });
  const std::string invalid = "\n\r\n\rInvalid Selection Key\n\r\n\r";
  EXPECT_EQ(call.output(), welcome("3726") + kMenu + "x" + invalid + kMenu + invalid + kMenu + "0" +
                               invalid + kMenu + "6" + invalid + kMenu +
                               "55555555555555555555\a\a\a\n\r\n\r\n\r\n\r");
  // Exit leaves the gold and the end time as they were.
  EXPECT_EQ(double(player().gold), 5000);
  EXPECT_EQ(session.endtime, endtime);
}

TEST(Temple, AStatisticAtTheTopStaysThere) {
  CallHarness call;
  start(call, 5, 10, 5000);
  // 32765 plus any gain of 4 to 6 passes 32767, so the result is 32767 whatever is drawn, and the
  // price is still charged.
  player().strength = 32765;
  call.answer("1\r\r");
  call.run([] { temple(); });
  EXPECT_EQ(player().strength, 32767);
  EXPECT_EQ(double(player().gold), 5000 - 3725);
}

TEST(Temple, TownLetterT) {
  CallHarness call;
  start(call, 5, 10, 100);
  // 100 gold is below the price, so the town command shows the gold refusal right after the echoed
  // t.
  call.answer("t\r\r*\r");
  call.run([] { command(); });
  EXPECT_NE(call.output().find("--> t\n\rYou need $3726 Gold Pieces"), std::string::npos);
}

}  // namespace
