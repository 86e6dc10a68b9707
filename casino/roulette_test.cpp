/*
 * Tests the Roulette Room by predicting the wheel: wheel_even seeds the generator from the harness
 * clock as oddeven does, so a case can pick a winning or losing choice before the run.
 * THARNVIK.GBL is written as raw float bytes to set the house maximum, or left out or malformed to
 * bring the notice and the default. The cases cover even-money pay, other choices, refused bets,
 * the bouncers and an empty purse.
 */
#include "casino/roulette.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "data/gamefiles.h"
#include "data/random.h"
#include "data/world.h"
#include "tests/support/call_harness.h"

namespace {

// A caller without colour in slot 0 at level 5 holding `gold`; THARNVIK.GBL
// holds `bytes` unless it is null.
void start(CallHarness& call, double gold, const std::string* gble = nullptr) {
  call.new_game();
  call.login("Tharnviks");
  call.remote(false);
  player().level = 5;
  player().gold = gold;
  if (gble) call.write_file("THARNVIK.GBL", *gble);
}

std::string limit_bytes(float limit) {
  // The float's own bytes, as house_maximum reads them back from the file.
  return std::string(reinterpret_cast<const char*>(&limit), sizeof limit);
}

// The wheel's parity at the clock's second: true when it shows an even number.
bool wheel_even(CallHarness& call) {
  // Must mirror oddeven's seeding and wheel exactly, or the predicted parity drifts from the one
  // played.
  seed_random(static_cast<uint16_t>(call.clock.now() % 37));
  return (next_random() % 34 + 1) % 2 == 0;
}

const std::string kTitle = "\n\r\n\r\n\r                R O U L E T T E   R O O M\n\r\n\r\n\r";

std::string holding(const std::string& gold) {
  return "You Are Holding $" + gold + " Gold Pieces!!\n\r\n\rPlace your bet [0 quits] --> ";
}

std::string spin(const std::string& bet, const std::string& choice) {
  return "\n\r\n\rPlace " + bet + " On:\n\r\n\r0 --> Odd\n\r1 --> Even\n\r\n\rWhich One Lord --> " +
         choice + "\n\r";
}

double gold_on_disk() {
  character_rec table[kSlots];
  EXPECT_TRUE(load_characters(table));
  return table[0].gold;
}

TEST(Roulette, OddOrEvenPaysEvenMoney) {
  const std::string no_maximum = limit_bytes(0);
  for (bool win : {true, false}) {
    CallHarness call;
    start(call, 1500, &no_maximum);
    // Choosing 1 wins when the wheel is even, so this gives both outcomes: 1500 + 1250 = 2750 or
    // 1500 - 1250 = 250.
    std::string choice = wheel_even(call) == win ? "1" : "0";
    call.answer("1250\r" + choice + "\r0\r");
    EXPECT_EQ(call.run([] { roulette(); }), -1);
    std::string result =
        win ? "\n\rYou won $ 1,250 Gold Pieces!\n\r" : "\n\rYou lost $ 1,250 Gold Pieces!\n\r";
    EXPECT_EQ(call.output(), kTitle + holding("1,500") + "1250" + spin("1,250", choice) + result +
                                 holding(win ? "2,750" : "250") + "0\n\r\n\r");
    EXPECT_EQ(double(player().gold), win ? 2750 : 250);
  }
}

TEST(Roulette, ChoicesOtherThanOddAndEven) {
  enum Plays { kOdd, kEven, kNever };
  struct Case {
    const char* choice;
    Plays plays;
  } cases[] = {{"x", kOdd},      {"", kOdd},      {"2", kNever},    {"-1", kNever},
               {"65537", kEven}, {"65536", kOdd}, {"1 odd", kEven}, {"99999", kNever}};
  for (const Case& c : cases) {
    CallHarness call;
    const std::string no_maximum = limit_bytes(0);
    start(call, 100, &no_maximum);
    bool even = wheel_even(call);
    // Choices that play neither parity lose whatever the wheel shows, so gold falls by 10 from 100
    // to 90.
    bool won = (c.plays == kOdd && !even) || (c.plays == kEven && even);
    call.answer(std::string("10\r") + c.choice + "\r0\r");
    call.run([] { roulette(); });
    EXPECT_EQ(double(player().gold), won ? 110 : 90) << c.choice;
  }
}

TEST(Roulette, SpinsInTheSameSecondAgree) {
  CallHarness call;
  const std::string no_maximum = limit_bytes(0);
  start(call, 100, &no_maximum);
  call.answer("10\r1\r10\r1\r10\r1\r0\r");
  call.run([] { roulette(); });
  double gold = player().gold;
  // Three spins in the same second share one parity, so the same choice wins or loses all three:
  // 100 plus or minus 30.
  EXPECT_TRUE(gold == 130 || gold == 70) << gold;
}

TEST(Roulette, HouseMaximum) {
  struct Case {
    const char* name;
    bool file;
    std::string bytes;
    bool reported;  // the sysop is to be notified; the default maximum holds
    double gold;
    const char* bet;
    const char* refusal;  // nullptr: the bet is played
  } cases[] = {
      {"500", true, limit_bytes(500), false, 1000, "600",
       "Maximum Bet Is $500 Gold Pieces\n\r\n\r"},
      {"500, bet at it", true, limit_bytes(500), false, 1000, "500", nullptr},
      {"20 bytes", true, limit_bytes(2500) + std::string(16, 'x'), false, 9000, "2501",
       "Maximum Bet Is $2,500 Gold Pieces\n\r\n\r"},
      {"0: none", true, limit_bytes(0), false, 1e9, "900000000", nullptr},
      {"negative: none", true, limit_bytes(-1), false, 1e9, "900000000", nullptr},
      {"missing", false, "", true, 3e7, "10000001",
       "Maximum Bet Is $10,000,000 Gold Pieces\n\r\n\r"},
      {"missing, bet at it", false, "", true, 3e7, "10000000", nullptr},
      {"short", true, "\x01\x02", true, 3e7, "10000001",
       "Maximum Bet Is $10,000,000 Gold Pieces\n\r\n\r"},
      {"empty", true, "", true, 3e7, "10000001", "Maximum Bet Is $10,000,000 Gold Pieces\n\r\n\r"},
      {"not a number", true, limit_bytes(std::nanf("")), true, 3e7, "10000001",
       "Maximum Bet Is $10,000,000 Gold Pieces\n\r\n\r"},
  };
  // A file longer than four bytes is read from its first four, so the 20-byte case refuses 2501
  // over 2500; maxima of 0 or -1 let 900,000,000 through.
  for (const Case& c : cases) {
    CallHarness call;
    start(call, c.gold, c.file ? &c.bytes : nullptr);
    // A refused bet needs only the quitting 0 after it; a played bet also needs a choice.
    call.answer(std::string(c.bet) + (c.refusal ? "\r0\r" : "\r1\r0\r"));
    call.run([] { roulette(); });
    std::string out = call.output();
    bool reported = c.reported;
    const std::string notice =
        "Notify Sysop He Needs To Run the DEDAZE.EXE program\n\rPausing for 5 Seconds....";
    EXPECT_EQ(out.substr(0, notice.size()) == notice, reported) << c.name;
    // The notice comes only when the file is missing, shorter than four bytes or holds NaN, and
    // its pause shows as the clock moving 5 seconds.
    EXPECT_EQ(call.clock.now(), CallHarness::kStart + (reported ? 5 : 0)) << c.name;
    // Skips past the first prompt and the typed bet to what the room printed next.
    std::string after_bet = out.substr(out.find("--> ") + 4 + std::strlen(c.bet));
    if (c.refusal) {
      EXPECT_EQ(after_bet.substr(0, std::strlen(c.refusal)), c.refusal) << c.name;
      EXPECT_EQ(double(player().gold), c.gold) << c.name;
    } else {
      EXPECT_EQ(after_bet.substr(0, 10), "\n\r\n\rPlace ") << c.name;
      // A played bet is always won or lost, so a changed purse shows it was played.
      EXPECT_NE(double(player().gold), c.gold) << c.name;
    }
  }
}

TEST(Roulette, BetsThatLeaveOrAreRefused) {
  const std::string warning =
      "\n\r\n\rIf you try that again, I'll take all your $$\n\rPlus, my bouncers will throw you "
      "out!!\n\r";
  struct Case {
    const char* bet;
    const char* answer;  // after the bet
  } cases[] = {
      {"0", "\n\r\n\r"},       {"", "\n\r\n\r"},        {"abc", "\n\r\n\r"},
      {"nan", "\n\r\n\r"},     {"inf", "\n\r\n\r"},     {"0.0000001e-50", "\n\r\n\r"},
      {"-5", "<warning>"},     {"1000.5", "<warning>"}, {"1e999", "<warning>"},
      {"-1e999", "<warning>"}, {"1e39", "<warning>"},   {"99999999999999999999", "<warning>"},
  };
  for (const Case& c : cases) {
    CallHarness call;
    const std::string no_maximum = limit_bytes(0);
    start(call, 1000, &no_maximum);
    call.answer(std::string(c.bet) + "\r0\r");
    EXPECT_EQ(call.run([] { roulette(); }), -1) << c.bet;
    std::string expected = c.answer;
    // Bets that are negative, over the purse or beyond float range draw the warning once; the
    // purse is shown again, 0 leaves, and the 1000 gold is untouched.
    if (expected == "<warning>") expected = warning + holding("1,000") + "0\n\r\n\r";
    std::string bet_shown = std::string(c.bet).substr(0, 20);
    EXPECT_EQ(call.output(), kTitle + holding("1,000") + bet_shown + expected) << c.bet;
    EXPECT_EQ(double(player().gold), 1000) << c.bet;
  }
}

TEST(Roulette, TheWholePurseMayBeBet) {
  CallHarness call;
  const std::string no_maximum = limit_bytes(0);
  start(call, 1000, &no_maximum);
  // Picks the losing choice, so the whole purse goes and the next pass ends the room for lack of
  // gold.
  std::string choice = wheel_even(call) ? "0" : "1";  // loses
  call.answer("1000\r" + choice + "\r");
  call.run([] { roulette(); });
  EXPECT_EQ(double(player().gold), 0);
  EXPECT_NE(call.output().find("Gold Pieces!\n\rSorry, you have no $$$...Try Russian "
                               "Roulette!!\n\r\n\r\n\r\n\r"),
            std::string::npos);
}

TEST(Roulette, ASecondOffenceBringsTheBouncers) {
  for (const char* second : {"-1", "5000"}) {
    CallHarness call;
    const std::string maximum = limit_bytes(100);
    start(call, 1000, &maximum);
    player().hitpoints = 77;
    // 2000 is over the purse and draws the warning; 500 is within it but over the maximum of 100
    // and is refused without clearing that warning; the second offence brings the bouncers.
    call.answer(std::string("2000\r500\r") + second + "\r");
    // 0 marks a run that ended the call rather than returning.
    EXPECT_EQ(call.run([] { roulette(); }), 0) << "the call ends";
    std::string out = call.output();
    EXPECT_NE(out.find("500Maximum Bet Is $100 Gold Pieces\n\r\n\r"), std::string::npos)
        << "over the maximum only, between the two offences";
    std::string tail =
        std::string(second) +
        "\n\r\n\r\n\rI warned you...Bouncers...\n\rYou see two HUGE B O U N C E R S"
        "....Phmp!..Wac!!...Bang!!\n\r\n\rYou look in your pockets and find you "
        "have no gold\n\r\n\rMaybe next time you'll think twice about it....\n\r\n\r";
    ASSERT_GE(out.size(), tail.size());
    EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
    EXPECT_EQ(double(player().gold), 0);
    // The zeroed gold is saved before the call ends, and hitpoints are left as they were.
    EXPECT_EQ(gold_on_disk(), 0) << "saved before the call ends";
    EXPECT_EQ(double(player().hitpoints), 77);
  }
}

TEST(Roulette, NoGoldNoPlay) {
  // 0.5 is under one gold; every case ends with the purse at exactly 0.
  for (double gold : {0.5, 0.0, -1500.0}) {
    CallHarness call;
    const std::string no_maximum = limit_bytes(0);
    start(call, gold, &no_maximum);
    call.run([] { roulette(); });
    EXPECT_EQ(call.output(),
              kTitle + "Sorry, you have no $$$...Try Russian Roulette!!\n\r\n\r\n\r\n\r");
    EXPECT_EQ(double(player().gold), 0.0) << gold;
  }
}

}  // namespace
