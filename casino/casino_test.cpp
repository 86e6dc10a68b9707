/*
 * Tests the casino menu through a call harness that queues typed answers and captures the output.
 * The menu redraws on unknown or empty lines and exits on a line starting with "5". Holdings below
 * one gold read as none. The level check guards only the Roulette and Lottery rooms. The minutes
 * shown are worked out again at each draw, wins are held below infinity, and town letter "g"
 * enters the casino.
 */
#include "casino/casino.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "data/gamefiles.h"
#include "data/world.h"
#include "game/command.h"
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

// One pass of the menu as drawn; the "[30] " before the prompt is the minutes-left tag at the
// call's start.
std::string menu(const std::string& holding) {
  return "                         M I S T I C A L   C A S I N O\n\r\n\r" + holding +
         "1 --> Roulette Room\n\r2 --> Slot Room\n\r3 --> Russian Roulette Room\n\r"
         "4 --> Lottery Room\n\r5 --> Exit Casino\n\r\n\r[30] Room # --> ";
}

const std::string kHolding = "You Are Holding $1,234,567 Gold Pieces!!\n\r\n\r";

TEST(Casino, MenuUntilExit) {
  CallHarness call;
  start(call, 5, 1234567);
  // "9" and the empty line each redraw the menu; "55" exits because only its first character is
  // read.
  call.answer("9\r\r55\r");
  EXPECT_EQ(call.run([] { gambling(); }), -1);
  EXPECT_EQ(call.output(), "\n\r\n\r" + menu(kHolding) + "9\n\r" + menu(kHolding) + "\n\r" +
                               menu(kHolding) + "55\n\r");
}

TEST(Casino, HoldingsBelowOneGoldAreNone) {
  // 0.99 and -1500 both fall under the one-gold line and so read as no gold.
  for (double gold : {0.0, 0.99, -1500.0}) {
    CallHarness call;
    start(call, 5, gold);
    call.answer("5\r");
    call.run([] { gambling(); });
    EXPECT_EQ(call.output(), "\n\r\n\r" + menu("You Have NO Gold Pieces!!\n\r\n\r") + "5\n\r");
  }
}

TEST(Casino, RoomsOfTheCasinoLevel) {
  struct Case {
    int16_t level;
    const char* room;
    const char* shown;  // after the room's number and its line end
  } cases[] = {
      {4, "1", "Sorry, Characters Level Needs to Be Higher!!\n\r"},
      {4, "4", "Sorry, Characters Level Needs to Be Higher!!\n\r"},
      {-3, "1", "Sorry, Characters Level Needs to Be Higher!!\n\r"},
      {5, "4", "Sorry, You Need $1500 Gold Pieces to Buy a Ticket!!\n\r"},
      {5, "1", "\n\r\n\r\n\r                R O U L E T T E   R O O M\n\r\n\r\n\r"},
      {4, "3", "\n\r\n\r\n\r             R U S S I A N   R O U L E T T E   R O O M\n\r\n\r\n\r"},
      {1, "2", "\n\r\n\r\n\r                    S L O T   R O O M\n\r\n\r\n\r\n\r\n\r"},
  };
  // Levels 4 and -3 are under the casino level of 5 and are refused rooms 1 and 4; room 3 at level
  // 4 and room 2 at level 1 open anyway; at level 5 the Lottery Room still refuses, since 1000
  // gold is short of a 1500 ticket.
  for (const Case& c : cases) {
    CallHarness call;
    start(call, c.level, 1000);
    // Saves a house maximum of 0 so the Roulette Room finds its file and prints the title straight
    // after the room number, with no notice and pause.
    save_gamble_limit(0);
    call.answer(std::string(c.room) + "\r");
    call.run([] { gambling(); });
    std::string out = call.output();
    std::string before =
        "\n\r\n\r" + menu("You Are Holding $1,000 Gold Pieces!!\n\r\n\r") + c.room + "\n\r";
    // Stops this case when the menu already differs, so the room's text is never compared at a
    // shifted offset.
    ASSERT_EQ(out.substr(0, before.size()), before);
    EXPECT_EQ(out.substr(before.size(), std::string(c.shown).size()), c.shown)
        << c.level << " " << c.room;
  }
}

TEST(Casino, TheMinutesShownAreCurrent) {
  CallHarness call;
  start(call, 5, 1000);
  // 125 seconds past the start takes the tag from 30 minutes to 27, showing it is worked out at
  // each draw.
  call.clock.advance(125);
  call.answer("5\r");
  call.run([] { gambling(); });
  EXPECT_NE(call.output().find("[27] Room # --> "), std::string::npos);
}

TEST(Casino, WinsStayFinite) {
  double most = std::numeric_limits<double>::max();
  EXPECT_EQ(gold_after_win(most, most), most);
  EXPECT_EQ(gold_after_win(10, 5.5), 15.5);
  // Half the largest double plus the largest also overflows and is held below infinity.
  EXPECT_TRUE(std::isfinite(gold_after_win(most / 2, most)));
}

TEST(Casino, TownLetterG) {
  CallHarness call;
  start(call, 5, 1234567);
  // Lowercase "g" enters the casino; the search checks that the menu follows the echoed letter and
  // that a "[" tag comes back after "5" leaves.
  call.answer("g\r5\r*\r");
  call.run([] { command(); });
  EXPECT_NE(call.output().find("--> g\n\r\n\r\n\r" + menu(kHolding) + "5\n\r\n\r["),
            std::string::npos);
}

}  // namespace
