/*
 * Drives the exchange through a scripted call. Each test builds a character with start(), queues
 * the typed answers and runs exchangestats() or the town command. It then compares the whole
 * screen text and the four statistics afterwards. Expected screens are built from entrance() and
 * stats_menu(), and Stats compares all four values in one check. The cases show the rules: only an
 * exact YES continues, n points cost n × 1.5 rounded up from the source, bad or too large amounts
 * move nothing, and a target at the 16-bit ceiling stays there.
 */
#include "temple/exchange.h"

#include <gtest/gtest.h>

#include <string>

#include "data/gamefiles.h"
#include "data/world.h"
#include "game/command.h"
#include "tests/support/call_harness.h"

namespace {

// A caller named Ann in slot 0 with the given level and statistics.
void start(CallHarness& call, bool colour, int16_t level, int16_t str, int16_t intel, int16_t wis,
           int16_t agil) {
  // The name is set to Ann because both the entrance and the closing line greet the character by
  // name.
  call.new_game();
  call.login("Tharnviks");
  call.remote(colour);
  set_text(player().name, "Ann");
  player().level = level;
  player().strength = str;
  player().intelligence = intel;
  player().wisdom = wis;
  player().agility = agil;
}

// The screen up to the YES prompt, greeting Ann; the tests append the echoed answer straight after
// it.
std::string entrance() {
  return "\n\r\n\r         G I L I G A N S   E X C H A N G E   O F   I N F O R M A T I O N"
         "\n\r\n\r\n\rWelcome Ann to the Exchange of Infomration!\n\r"
         "For every two points exhange, you will lose one...\n\r\n\r"
         "If you wish to Continue type YES --> ";
}

// The target menu with the current values in brackets. It is shown again after each unknown key,
// so LeavingAndUnknownKeys repeats it with unchanged numbers.
std::string stats_menu(int str, int intel, int wis, int agil) {
  return "\n\r1 -->  Strength         [" + std::to_string(str) + "]\n\r2 -->  Intelligence     [" +
         std::to_string(intel) + "]\n\r3 -->  Wisdom           [" + std::to_string(wis) +
         "]\n\r4 -->  Agility          [" + std::to_string(agil) +
         "]\n\r5 -->  Exit\n\r\n\rWhat do you want to raise --> ";
}

struct Stats {
  int str, intel, wis, agil;
  bool operator==(const Stats&) const = default;
};

Stats stats() {
  const character_rec& me = player();
  return {me.strength, me.intelligence, me.wisdom, me.agility};
}

TEST(Exchange, StrengthForIntelligence) {
  CallHarness call;
  start(call, false, 10, 40, 10, 10, 10);
  // YES, then target 2 (Intelligence), source 1 (Strength) and amount 14, the most offered for 40
  // Strength at level 10.
  call.answer("YES\r2\r1\r14\r");
  EXPECT_EQ(call.run([] { exchangestats(); }), -1);
  EXPECT_EQ(call.output(),
            entrance() + "YES\n\r" + stats_menu(40, 10, 10, 10) + "2" +
                "\n\rGiligan shall try to raise your Intelligence...\n\r\n\r"
                "1 -->  Strength\n\r2 -->  Wisdom\n\r3 -->  Agility\n\r4 -->  Exit\n\r\n\r"
                "What do you want to use to raise your Intelligence --> 1\n\r"
                "\n\r\n\rYou can trade up to 14 Strength\n\r\n\r"
                "How much do you wish to use  --> 14"
                "\n\r\n\rAs you wish Ann ....\n\r\n\r\n\r");
  // Fourteen points cost 14 × 1.5 = 21 Strength, so 40 falls to 19 while Intelligence rises from
  // 10 to 24.
  EXPECT_EQ(stats(), (Stats{40 - 21, 24, 10, 10}));
}

// Each target with each source: the menus' texts, and the points moved.
TEST(Exchange, EveryPairTradesTheNamedStatistics) {
  // Each source menu lists the three other statistics in a fixed order, so the same key names a
  // different source under each target.
  struct Case {
    const char* typed;  // target, then source choice, then the amount
    bool colour;
    const char* screen;  // from the target's intro to the end
    Stats after;
  } cases[] = {
      {"1\r3\r2\r",
       false,
       "\n\rGiligan shall try to raise you strength..."
       "1 -->  Intelligence\n\r2 -->  Wisdom\n\r3 -->  Agility\n\r4 -->  Exit\n\r\n\r"
       "What do you want to use to raise your Strength --> 3\n\r"
       "\n\r\n\rYou can trade up to 1 Agility!\n\r\n\rHow much do want to use  --> 2",
       {12, 13, 13, 10}},
      {"1\r1\r2\r",
       true,
       "\n\rGiligan shall try to raise you strength...\n\r\n\r"
       "1 -->  Intelligence\n\r2 -->  Wisdom\n\r3 -->  Agility\n\r4 -->  Exit\n\r\n\r"
       "What do you want to use to raise your Strength --> 1\n\r"
       "\n\r\n\rYou can trade up to 1 Intelligence!\n\r\n\rHow many do you wish to Trade --> 2",
       {12, 10, 13, 13}},
      {"3\r2\r1\r",
       false,
       "\n\rGiligan shall try to raise you Wisdom...\n\r\n\r"
       "1 -->  Strength\n\r2 -->  Intelligence\n\r3 -->  Agility\n\r4 -->  Exit\n\r\n\r"
       "What do you want to use to raise your Wisdom --> 2"
       "\n\r\n\rYou can trade up to 1 Intelligence!\n\r\n\rHow many do you wish to Trade --> 1",
       {10, 11, 14, 13}},
      {"4\r3\r2\r",
       false,
       "\n\rGiligan shall try to raise your Agility...\n\r\n\r"
       "1 -->  Strength\n\r2 -->  Intelligence\n\r3 -->  Wisdom\n\r4 -->  Exit\n\r\n\r"
       "What do you want to use to raise your Agility --> 3"
       "\n\r\n\rYou can trade up to 1 Wisdom!\n\r\n\rHow many do you wish to Trade --> 2",
       {10, 13, 10, 15}},
  };
  for (const Case& c : cases) {
    CallHarness call;
    // Every case starts from 10, 13, 13, 13. In the first case, typing 2 against an offer of 1
    // still moves 2 points: Agility 13 falls by 3 and Strength rises from 10 to 12.
    start(call, c.colour, 0, 10, 13, 13, 13);  // level 0: 13 has T = 2
    call.answer(std::string("YES\r") + c.typed);
    call.run([] { exchangestats(); });
    // The output goes through plain() before the text comparison, and the one colour case is
    // checked against the same text as the others.
    std::string out = plain(call.output());
    std::string from_intro = out.substr(out.find("\n\rGiligan"));
    EXPECT_EQ(from_intro, std::string(c.screen) + "\n\r\n\rAs you wish Ann ....\n\r\n\r\n\r")
        << c.typed;
    EXPECT_EQ(stats(), c.after) << c.typed;
  }
}

// What an offer shows for a statistic and an amount typed, and what it moves:
// refusals, bad amounts and amounts of 0 change nothing.
TEST(Exchange, OffersAndAmountsTyped) {
  // Every case raises Wisdom from Intelligence at level 10; only the Intelligence and what is
  // typed vary.
  struct Case {
    int16_t level, intel;
    const char* amount;  // typed, or nullptr when there is no amount prompt
    const char* shown;   // from the offer to the end of the visit
    int gained;          // wisdom gained; intelligence pays its cost
  } cases[] = {
      {10, 17, nullptr, "\n\r\n\r\n\r\n\r", 0},
      {10, 18, nullptr, "\n\r\n\r\n\r\n\rSorry, you don't have enough Intelligence!!\n\r\n\r\n\r",
       0},
      {10, 19, nullptr, "\n\r\n\r\n\r\n\r", 0},  // A = 1.2, T = 0.8: nothing said
      {10, 40, "15", "<offer>15\n\r\n\r", 0},
      {10, 40, "-3", "<offer>-3\n\r\n\r", 0},
      {10, 40, "-32768", "<offer>-32768\n\r\n\r", 0},
      {10, 40, "70000", "<offer>70000\n\r\n\r", 0},
      {10, 40, "65537", "<offer>65537<done>", 1},  // 16 bits: 1
      {10, 40, "lots", "<offer>lots<done>", 0},
      {10, 40, "", "<offer><done>", 0},
      {10, 40, "123456789012345678901234", "<offer>12345678901234567890\a\a\a\a\n\r\n\r", 0},
  };
  // With 17 or 19 Intelligence nothing is offered, and only 18 draws the Sorry line. With 40 the
  // offer is 14: 15, negative numbers and 70000 are refused without the closing line, while 65537
  // is taken as 1 and costs 2.
  for (const Case& c : cases) {
    CallHarness call;
    start(call, false, c.level, 10, c.intel, 10, 10);
    // No amount is queued when the offer never appears, since no prompt would read it.
    call.answer("YES\r3\r2\r" + (c.amount ? std::string(c.amount) + "\r" : ""));
    call.run([] { exchangestats(); });
    // A 24-character amount is cut to its first 20 characters, with one bell per extra character,
    // and no trade follows.
    std::string out = call.output();
    std::string prompt = "What do you want to use to raise your Wisdom --> 2";
    size_t at = out.find(prompt);
    ASSERT_NE(at, std::string::npos);
    std::string shown = c.shown;
    for (auto [mark, text] :
         {std::pair<std::string, std::string>{"<offer>",
                                              "\n\r\n\rYou can trade up to 14 Intelligence!\n\r\n\r"
                                              "How many do you wish to Trade --> "},
          {"<done>", "\n\r\n\rAs you wish Ann ....\n\r\n\r\n\r"}}) {
      // Each mark is replaced once, at its first place; no expected text holds the same mark
      // twice.
      if (size_t m = shown.find(mark); m != std::string::npos) shown.replace(m, mark.size(), text);
    }
    EXPECT_EQ(out.substr(at + prompt.size()), shown) << c.intel << " " << c.amount;
    // Only the case that gains 1 pays, and one point costs 1.5 rounded up, which is 2
    // Intelligence.
    int cost = c.gained == 1 ? 2 : 0;
    EXPECT_EQ(stats(), (Stats{10, c.intel - cost, 10 + c.gained, 10})) << c.amount;
  }
}

// The cost is the amount times 1.5, rounded up: 3 gives 4.5 and is paid as 5, and an amount of 0
// moves nothing.
TEST(Exchange, CostIsOneAndAHalfRoundedUp) {
  struct Case {
    const char* amount;
    int cost;
  } cases[] = {{"1", 2}, {"2", 3}, {"3", 5}, {"4", 6}, {"14", 21}, {"0", 0}};
  for (const Case& c : cases) {
    CallHarness call;
    start(call, false, 10, 40, 10, 10, 10);
    call.answer(std::string("YES\r4\r1\r") + c.amount + "\r");
    call.run([] { exchangestats(); });
    EXPECT_EQ(stats(), (Stats{40 - c.cost, 10, 10, 10 + std::atoi(c.amount)})) << c.amount;
  }
}

// Only an exact YES opens the menu. Key 5 leaves at once, while 9 or an empty line prints Unknown
// Selection Key and shows the menu again. Key 4 in a source menu leaves, and an unknown source key
// ends the visit.
TEST(Exchange, LeavingAndUnknownKeys) {
  struct Case {
    const char* typed;
    const char* tail;  // after the entrance
  } cases[] = {
      {"yes\r", "yes\n\r"},
      {"YES please\r", "YES please\n\r"},
      {"\r", "\n\r"},
      {"YES\r5\r", "YES\n\r<menu>5"},
      {"YES\r9\r\r5\r", "YES\n\r<menu>9Unknown Selection Key<menu>Unknown Selection Key<menu>5"},
      {"YES\r1\r4\r",
       "YES\n\r<menu>1\n\rGiligan shall try to raise you strength..."
       "1 -->  Intelligence\n\r2 -->  Wisdom\n\r3 -->  Agility\n\r4 -->  Exit\n\r\n\r"
       "What do you want to use to raise your Strength --> 4\n\r\n\r\n\r"},
      {"YES\r4\rx\r",
       "YES\n\r<menu>4\n\rGiligan shall try to raise your Agility...\n\r\n\r"
       "1 -->  Strength\n\r2 -->  Intelligence\n\r3 -->  Wisdom\n\r4 -->  Exit\n\r\n\r"
       "What do you want to use to raise your Agility --> x"
       "Unknown Selection Key\n\r\n\r"},
  };
  for (const Case& c : cases) {
    CallHarness call;
    start(call, false, 10, 40, 10, 10, 10);
    call.answer(c.typed);
    call.run([] { exchangestats(); });
    std::string tail = c.tail;
    for (size_t at; (at = tail.find("<menu>")) != std::string::npos;) {
      tail.replace(at, 6, stats_menu(40, 10, 10, 10));
    }
    EXPECT_EQ(call.output(), entrance() + tail) << c.typed;
    EXPECT_EQ(stats(), (Stats{40, 10, 10, 10}));
  }
}

TEST(Exchange, ATargetAtTheTopStaysThere) {
  CallHarness call;
  // 32760 + 14 would pass 32767, so Intelligence is held at 32767 while Strength still pays the
  // full 21.
  start(call, false, 10, 40, 32760, 10, 10);
  call.answer("YES\r2\r1\r14\r");
  call.run([] { exchangestats(); });
  EXPECT_EQ(stats(), (Stats{19, 32767, 10, 10}));
}

TEST(Exchange, TownLetterX) {
  CallHarness call;
  start(call, false, 10, 40, 10, 10, 10);
  // A lowercase x at the town prompt opens the exchange, and declining with no ends the visit at
  // once.
  call.answer("x\rno\r*\r");
  call.run([] { command(); });
  EXPECT_NE(call.output().find("--> x\n\r" + entrance() + "no\n\r\n\r["), std::string::npos);
}

}  // namespace
