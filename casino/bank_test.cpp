/*
 * Tests the bank by scripting a call. start() gives Ann in slot 0 her gold and balance and saves
 * them. answer() queues the keys typed, each ended by a carriage return. The test then runs
 * banking() or the town command loop and checks world, bank.inf on disk and the exact text
 * printed, so any change to a bank message or line break fails here.
 */
#include "casino/bank.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "data/call_tables.h"
#include "data/gamefiles.h"
#include "data/world.h"
#include "game/command.h"
#include "tests/support/call_harness.h"

namespace {

// A caller without colour in slot 0 named Ann, holding `gold` with `balance` in
// the bank (on disk too).
void start(CallHarness& call, double gold, double balance, bool colour = false) {
  call.new_game();
  call.login(CallHarness::kSysop);
  call.remote(colour);
  set_text(player().name, "Ann");
  player().gold = gold;
  world.bankmoney[0] = balance;
  // An ASSERT failure in this void helper only returns from start(); the calling test goes on.
  ASSERT_TRUE(save_call_tables());
}

// Reads bank.inf itself, to show that a move reached the disk at once and did not only change
// world.
double balance_on_disk(int slot) {
  double bank[kSlots];
  EXPECT_TRUE(load_bank(bank));
  return bank[slot];
}

// This is the greeting and menu printed on every pass of the bank loop; only the balance and the
// line about gold held vary.
std::string menu_text(const std::string& balance, const std::string& holding) {
  return "Gi'day Ann\n\rYou Have $" + balance + " Gold Pieces In Your Account\n\r" + holding +
         "1 -->  Deposit Gold Pieces\n\r2 --> Withdraw Gold Pieces\n\r3 --> Leave Bank\n\r\n\r"
         "Which Transaction Please --> ";
}

const char* kTitle =
    "           B A N K   O F   T E W   Z E I L A C\n\r\n\r\n\r"
    "What a fine babe that teller is......\n\r";

TEST(Bank, AddCommasGroupsThreeDigitsFromTheRight) {
  struct Case {
    double amount;
    const char* text;
  } cases[] = {{0, "0"},          {999, "999"},           {1000, "1,000"},
               {100000, "100,000"}, {1234567, "1,234,567"}, {0.4, "0"},
               {1e20, "100,000,000,000,000,000,000"}};
  // 0.4 gives "0" because "%.0f" rounds before grouping. 1e20 prints 21 digits, and 21 % 3 is 0,
  // so the text opens with a full group.
  for (const Case& c : cases) EXPECT_EQ(addcommas(c.amount), c.text) << c.amount;
}

TEST(Bank, DepositFromTheTownWritesBankFileAtOnce) {
  CallHarness call;
  start(call, 1500, 1000);
  // The bank is reached through the town command "$". The caller answers "n" to ALL and types 250,
  // leaving 1250 held and 1250 banked.
  call.answer("$\r1\rn\r250\r3\r*\r");
  call.run([] { command(); });
  EXPECT_EQ(double(player().gold), 1250);
  EXPECT_EQ(world.bankmoney[0], 1250);
  EXPECT_EQ(balance_on_disk(0), 1250);
  const std::string out = call.output();
  const std::string expected =
      std::string("$\n\r") + kTitle +
      menu_text("1,000", "You Are Holding $1,500 Gold Pieces!!\n\r\n\r") + "1\n\r\n\r" +
      "\n\rDo you want to Deposit ALL (y/[N]) -> n"
      "\n\rHow much do you wish to deposit --> 250"
      "\n\rDepositing $250 Gold Pieces...\n\r" +
      menu_text("1,250", "You Are Holding $1,250 Gold Pieces!!\n\r\n\r") + "3";
  // The check uses find, so the text before "$" and after the last "3" goes unchecked.
  EXPECT_NE(out.find(expected), std::string::npos) << out;
}

TEST(Bank, ColourCallerGetsEachPieceInItsColour) {
  CallHarness call;
  start(call, 0, 0, true);
  call.answer("3\r");
  banking();
  // Each print call starts with its own colour sequence, so the balance printed through
  // print_grouped carries a second green one.
  EXPECT_EQ(call.output(),
            "\x1b[31m           B A N K   O F   T E W   Z E I L A C\n\r\n\r\n\r"
            "\x1b[35mWhat a fine babe that teller is......\n\r"
            "\x1b[32mGi'day Ann\n\r\x1b[32mYou Have $\x1b[32m0\x1b[32m Gold Pieces In Your Account\n\r"
            "\x1b[35mAnd Are Holding No Gold Pieces!!\n\r\n\r"
            "\x1b[31m1 -->  Deposit Gold Pieces\n\r\x1b[35m2 --> Withdraw Gold Pieces\n\r"
            "\x1b[35m3 --> Leave Bank\n\r\n\r\x1b[32mWhich Transaction Please --> 3");
}

TEST(Bank, WithdrawAllMovesTheWholeBalance) {
  CallHarness call;
  start(call, 10, 5000);
  call.answer("2\ry\r3\r");
  banking();
  EXPECT_EQ(double(player().gold), 5010);
  EXPECT_EQ(world.bankmoney[0], 0);
  EXPECT_EQ(balance_on_disk(0), 0);
  EXPECT_NE(call.output().find("2\n\r\n\r\n\r\n\rDo you want to WithDraw ALL (y/[N]) -> y"
                               "\n\rMaking Transaction.....\n\r"),
            std::string::npos);
}

TEST(Bank, RefusedAmountsChangeNothing) {
  struct Case {
    const char* dialogue;  // after the menu choice
    const char* answer;
  } cases[] = {
      {"1\rn\rabc\r", "\n\rHow much do you wish to deposit --> abc\n\r"},
      {"1\rn\r\r", "\n\rHow much do you wish to deposit --> \n\r"},
      {"1\rn\r-5\r", "\n\rThe teller might be cute, but she isn't that dumb!!\n\r"},
      {"1\rn\r1000.5\r", "\n\rSorry you don't have that many gold pieces...\n\r"},
      {"1\rn\r1e999\r", "\n\rSorry you don't have that many gold pieces...\n\r"},
      {"1\rn\rnan\r", "\n\rHow much do you wish to deposit --> nan\n\r"},
      {"2\rn\rxyz\r", "\n\rHow much do you wish to withdraw --> xyz\n\r\n\r"},
      {"2\rn\r-1\r", "\n\rThe teller might be cute, but she isn't dumb!!\n\r\n\r"},
      {"2\rn\r2001\r", "\n\rSorry you don't have that much in your account with us..\n\r"},
      {"2\rn\r99999999999999999999999\r",
       "\n\rSorry you don't have that much in your account with us..\n\r"},
  };
  // Each case gets a fresh call holding 1000 with 2000 banked. bank.inf is compared byte for byte,
  // so a refusal must not write it. Text and empty answers get no message, only line breaks.
  for (const Case& c : cases) {
    CallHarness call;
    start(call, 1000, 2000);
    const std::string before = call.file("bank.inf");
    call.answer(std::string(c.dialogue) + "3\r");
    banking();
    EXPECT_EQ(double(player().gold), 1000) << c.dialogue;
    EXPECT_EQ(world.bankmoney[0], 2000) << c.dialogue;
    EXPECT_EQ(call.file("bank.inf"), before) << c.dialogue;
    EXPECT_NE(call.output().find(c.answer), std::string::npos) << c.dialogue;
  }
}

TEST(Bank, NothingToMoveIsSaidAtOnce) {
  CallHarness call;
  start(call, 0, 0);
  // With nothing to move, no amount is asked, so "2" and "3" are read as menu choices.
  call.answer("1\r2\r3\r");
  banking();
  const std::string out = call.output();
  EXPECT_NE(out.find("1\n\r\n\r\n\rYou don't have any money to deposit\n\r"), std::string::npos);
  EXPECT_NE(out.find("2\n\r\n\r\n\rSorry, no Gold Pieces in your Account right now!\n\r"),
            std::string::npos);
}

TEST(Bank, FractionsMoveExactlyAndBelowOneShowsNoGold) {
  CallHarness call;
  start(call, 10.9, 0);
  call.answer("1\rn\r10.5\r3\r");
  banking();
  EXPECT_DOUBLE_EQ(world.bankmoney[0], 10.5);
  // 10.9 - 10.5 is not exactly 0.4 in binary, hence the tolerance. The 10.5 balance prints as
  // "10".
  EXPECT_NEAR(player().gold, 0.4, 1e-12);
  EXPECT_NE(call.output().find("You Have $10 Gold Pieces In Your Account\n\r"
                               "And Are Holding No Gold Pieces!!\n\r\n\r"),
            std::string::npos);
}

TEST(Bank, LeavingWithThreeOrAnythingElse) {
  struct Case {
    const char* typed;
    const char* ending;
  } cases[] = {{"3\r", "--> 3"}, {"4\r", "--> 4\n\r"}, {"\r", "--> \n\r"}, {"q\r", "--> q\n\r"}};
  // "3" ends the output right after its echo; any other answer adds one line break first.
  for (const Case& c : cases) {
    CallHarness call;
    start(call, 5, 5);
    call.answer(c.typed);
    banking();
    const std::string out = call.output();
    EXPECT_EQ(out.substr(out.size() - std::strlen(c.ending)), c.ending) << c.typed;
  }
}

TEST(Bank, EnteringReloadsTheBalancesFromDisk) {
  CallHarness call;
  start(call, 5, 5);
  double bank[kSlots] = {};
  bank[0] = 777;
  // This overwrites bank.inf after start(), so only the reload in banking() can put 777 into
  // world.
  ASSERT_TRUE(save_bank(bank));
  call.answer("3\r");
  banking();
  EXPECT_EQ(world.bankmoney[0], 777);
}

TEST(Bank, BalancesNeverBecomeInfinite) {
  CallHarness call;
  start(call, 1.7e308, 1.7e308);
  // Depositing all and withdrawing all would each push a total past the largest double, so both
  // are refused.
  call.answer("1\ry\r2\ry\r3\r");
  banking();
  EXPECT_TRUE(std::isfinite(player().gold));
  EXPECT_TRUE(std::isfinite(world.bankmoney[0]));
  EXPECT_EQ(double(player().gold) + 0, 1.7e308);
}

}  // namespace
