/*
 * Tests lottery pay and the ticket prompts by replaying the generator. Each case seeds it, draws
 * the winning number the same way lotterycompare does, builds a ticket from that number, then
 * seeds again with the same value so the call draws the same number. Gold before and after gives
 * the payout, checked against the prize table plus 50 gold per loose match.
 */
#include "casino/lottery.h"

#include <gtest/gtest.h>

#include "data/random.h"
#include "data/world.h"
#include "tests/support/call_harness.h"

namespace {

// The number the next ten draws will give.
std::string next_winning_number() {
  std::string number;
  // Must match lotterycompare's draw digit for digit, or tickets built from the result would not
  // line up with the number drawn.
  for (int i = 0; i < 10; ++i) number += static_cast<char>('0' + next_random() % 10);
  return number;
}

// Rewrites `winning` position by position: `same` keeps a digit, anything else
// puts that character in the ticket.
std::string ticket_from(const std::string& winning, const std::string& pattern) {
  std::string ticket;
  // Example: winning 1234567890 with pattern =ABCDEFGHI gives ticket 1ABCDEFGHI.
  for (size_t i = 0; i < 10; ++i) ticket += pattern[i] == '=' ? winning[i] : pattern[i];
  return ticket;
}

TEST(Lottery, PrizesByExactMatches) {
  const double prizes[] = {0,      1000,   2500,   14000,  26500,  315000,
                           420500, 525000, 632500, 750000, 8100000};
  for (int exact = 0; exact <= 10; ++exact) EXPECT_EQ(lottery_prize(exact), prizes[exact]);
}

TEST(Lottery, CompareCountsExactAndLooseMatches) {
  struct Case {
    const char* pattern;  // '=' keeps the winning digit
    int exact;
  } cases[] = {{"==========", 10}, {"=ABCDEFGHI", 1}, {"ABCDEFGHIJ", 0}, {"===ABCDEFG", 3}};
  for (const Case& c : cases) {
    CallHarness call;
    call.new_game();
    call.login(CallHarness::kSysop);
    call.remote(false);
    seed_random(1234);
    std::string winning = next_winning_number();
    std::string ticket = ticket_from(winning, c.pattern);
    // Seeding again with 1234 makes lotterycompare draw the same number the ticket was built from.
    seed_random(1234);
    double before = player().gold;
    // This one return answers the "Press Return To Continue" pause.
    call.caller->type("\r");
    call.run([&] { lotterycompare(ticket); });
    // Letters never equal a digit, so the only loose matches are the kept digits and the bonus is
    // 50 per exact match: "===ABCDEFG" pays 14000 + 150.
    double won = lottery_prize(c.exact) + 50.0 * c.exact;
    EXPECT_DOUBLE_EQ(player().gold - before, won) << c.pattern;
    std::string out = call.output();
    EXPECT_NE(out.find("The Winning Lottery Ticket Number --> " + winning), std::string::npos);
    if (c.exact == 0) {
      EXPECT_NE(out.find("You didn't match anything in the correct order!!\n\r\n\r"
                         "Today just isn't your lucky day.  You didn't win anything!!\n\r\n\r"),
                std::string::npos);
    }
    EXPECT_NE(out.find("    Press Return To Continue\n\r"), std::string::npos);
  }
}

TEST(Lottery, AllOnesAgainstOneOfThem) {
  CallHarness call;
  call.new_game();
  call.login(CallHarness::kSysop);
  call.remote(false);
  // Find a seed whose winning number holds exactly one 1, in first place.
  uint16_t seed = 0;
  std::string winning;
  // Searches upward from seed 0 for a number whose only '1' is in first place.
  for (;; ++seed) {
    seed_random(seed);
    winning = next_winning_number();
    if (winning[0] == '1' && winning.find('1', 1) == std::string::npos) break;
  }
  seed_random(seed);
  double before = player().gold;
  call.caller->type("\r");
  // All ones then score one exact and one loose match: 1000 + 50 = 1050.
  call.run([] { lotterycompare("1111111111"); });
  EXPECT_DOUBLE_EQ(player().gold - before, 1050);
  EXPECT_NE(call.output().find("Magnificant!! You picked 1 number in the right place!!\n\r"
                               "You won $1000 Gold Pieces!!\n\r\n\r"
                               "You also got 1 of the 10 numbers in the Lottery!!\n\r"
                               "You gain an additional $ 50 Gold Pieces!!\n\r\n\r"
                               "This brings your total winnings to $ 1050 Gold Pieces!! "
                               "Congradulations!!\n\r\n\r"),
            std::string::npos);
}

TEST(Lottery, LooseOnlyWin) {
  CallHarness call;
  call.new_game();
  call.login(CallHarness::kSysop);
  call.remote(false);
  seed_random(99);
  std::string winning = next_winning_number();
  // The same digits rotated by one place: no exact match when no two neighbours
  // are equal; find such a seed.
  uint16_t seed = 99;
  auto rotated = [](const std::string& w) { return w.substr(1) + w[0]; };
  auto exact = [](const std::string& a, const std::string& b) {
    int n = 0;
    for (size_t i = 0; i < 10; ++i) n += a[i] == b[i];
    return n;
  };
  // Rotating keeps all ten digits, so every one pairs loosely; only the exact count has to reach
  // zero.
  while (exact(rotated(winning), winning) != 0) {
    seed_random(++seed);
    winning = next_winning_number();
  }
  seed_random(seed);
  double before = player().gold;
  call.caller->type("\r");
  call.run([&] { lotterycompare(rotated(winning)); });
  // Ten loose matches at 50 each and no exact prize.
  EXPECT_DOUBLE_EQ(player().gold - before, 500);
  EXPECT_NE(call.output().find("You did however pick 10 of the 10 numbers in the Lottery!!\n\r"
                               "You won a total of $500 Gold Pieces!!\n\r\n\r"),
            std::string::npos);
}

TEST(Lottery, FreeTicketAsksUntilTenCharacters) {
  CallHarness call;
  call.new_game();
  call.login(CallHarness::kSysop);
  call.remote(false);
  // "123" is rejected and asked again, the letters are taken as the ticket, and the last return
  // answers the pause.
  call.caller->type("123\r");
  call.caller->type("abcdefghij\r");
  call.caller->type("\r");
  double before = player().gold;
  EXPECT_EQ(call.run([] { lottery(); }), -1);
  std::string out = call.output();
  // A position of 0 means the output starts with the greeting, the first prompt and the rejection.
  EXPECT_EQ(out.find("Remember you are to Search for\n\rThe Loss Ruins of Tharnviks\n\r\n\r"
                     "Welcome to Tharnviks Lottery!!\n\rYou are allowed to Enter up to 10 "
                     "digits\n\r\n\r                                     [##########]\n\r"
                     "Pick your winning lottery number  --> 123\n\rYou must enter 10 digits "
                     "exactly!!\n\r\n\r"),
            0u);
  // Letters cannot equal any winning digit, so neither prize nor bonus is paid.
  EXPECT_EQ(double(player().gold), before) << "a ticket of letters wins nothing";
}

TEST(Lottery, RoomChargesEveryAttempt) {
  CallHarness call;
  call.new_game();
  call.login(CallHarness::kSysop);
  call.remote(false);
  player().gold = 3000;
  // 3000 pays two attempts: 1500 goes before the rejected nine-digit line and 1500 more before the
  // letters are accepted.
  call.answer("y\r123456789\rabcdefghij\r\r");
  call.run([] { gamblelottery(); });
  EXPECT_NE(call.output().find("You must enter 10 digits exactly!!"), std::string::npos);
  EXPECT_NE(call.output().find("The Winning Lottery Ticket Number --> "), std::string::npos);
  EXPECT_EQ(double(player().gold), 0) << "two attempts paid; a ticket of letters wins nothing";
}

TEST(Lottery, RoomStopsWhenTheNextAttemptCannotBePaid) {
  CallHarness call;
  call.new_game();
  call.login("Tharnviks");
  call.remote(false);
  player().gold = 1500;
  // 1500 pays only the first attempt; after its nine-digit line is rejected the purse is checked
  // again and the room ends on the refusal.
  call.answer("y\r123456789\r");
  EXPECT_EQ(call.run([] { gamblelottery(); }), -1);
  EXPECT_EQ(double(player().gold), 0);
  const std::string out = call.output();
  const std::string ending =
      "--> 123456789\n\rYou must enter 10 digits exactly!!\n\r\n\r"
      "Sorry, You Need $1500 Gold Pieces to Buy a Ticket!!\n\r";
  ASSERT_GE(out.size(), ending.size());
  EXPECT_EQ(out.substr(out.size() - ending.size()), ending);
}

TEST(Lottery, RoomRefusesThePoor) {
  CallHarness call;
  call.new_game();
  call.login(CallHarness::kSysop);
  call.remote(false);
  // One gold short: refused at the first check, before any greeting.
  player().gold = 1499;
  gamblelottery();
  EXPECT_EQ(call.output(), "Sorry, You Need $1500 Gold Pieces to Buy a Ticket!!\n\r");
}

TEST(Lottery, SameSecondSameNumber) {
  CallHarness call;
  call.new_game();
  call.login(CallHarness::kSysop);
  call.remote(false);
  // Answers for two free tickets, each a ticket line and a return for the pause.
  for (int i = 0; i < 2; ++i) {
    call.caller->type("abcdefghij\r");
    call.caller->type("\r");
  }
  call.run([] { lottery(); });
  std::string first = call.output();
  call.clear_output();
  call.run([] { lottery(); });
  std::string second = call.output();
  const std::string marker = "Number --> ";
  // The harness clock is not advanced between runs, so both seed alike; 21 characters cover the
  // 11-character marker and the ten digits.
  EXPECT_EQ(first.substr(first.find(marker), 21), second.substr(second.find(marker), 21));
}

}  // namespace
