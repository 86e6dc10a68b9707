/*
 * Checks the level formulas at known thresholds and for experience that no level fits. It also
 * checks movelevel()'s text and gains by replaying its random draws from a fixed seed. Each test
 * builds a fresh game through CallHarness, and the tests that print log in as the sysop and
 * compare the captured output.
 */
#include "town/levels.h"

#include <gtest/gtest.h>

#include <cmath>

#include "data/random.h"
#include "data/world.h"
#include "door/terminal.h"
#include "game/command.h"
#include "tests/support/call_harness.h"

namespace {

TEST(Levels, NextLevelExperience) {
  struct Case {
    int16_t level;
    double least;  // least whole experience earning the next level
  } cases[] = {{1, 2073}, {10, 68417}, {11, 330587}};
  for (const Case& c : cases) {
    CallHarness call;
    call.new_game();
    world.location = 1;
    player().level = c.level;
    player().experience = c.least;
    EXPECT_EQ(level(), c.level + 1) << c.level;
    player().experience = c.least - 1;
    EXPECT_EQ(level(), c.level) << c.level;
    // The exact threshold is fractional, so its ceiling is the least whole experience.
    EXPECT_EQ(std::ceil(next_level_experience(c.level)), c.least);
  }
}

TEST(Levels, ExperienceBeyondAnyLevelNeverRaises) {
  // Each of these gives NaN or a value far past 32767, which level() maps to -32768.
  for (double experience : {-5.0, 1e300, std::nan("")}) {
    CallHarness call;
    call.new_game();
    world.location = 1;
    player().experience = experience;
    EXPECT_EQ(level(), -32768) << experience;
  }
}

TEST(Levels, OneLevelPerTownPromptUpToTheBandEdge) {
  CallHarness call;
  call.new_game();
  call.login(CallHarness::kSysop);
  call.remote(false);
  // At level 10, 100000 experience earns about 13 in the first band, but at level 11 only about
  // 6.7 in the second, so the rises stop at 11.
  player().experience = 100000;
  for (int prompt = 0; prompt < 12; ++prompt) call.caller->type("C\r");
  call.run([] { command(); });
  EXPECT_EQ(player().level, 11);
  std::string out = plain(call.output());
  size_t rises = 0;
  for (size_t at = out.find("You went up One Level"); at != std::string::npos;
       at = out.find("You went up One Level", at + 1)) {
    ++rises;
  }
  EXPECT_EQ(rises, 10u);
}

TEST(Levels, MoveLevelPrintsAndAddsTheGains) {
  CallHarness call;
  call.new_game();
  call.login(CallHarness::kSysop);
  call.remote(false);
  seed_random(7);
  // These are the same three draws in the order movelevel() makes them; at level 1 gain_statistic
  // draws nothing.
  int hp_draw = next_random() % 4;
  int pick = next_random() % 28000;
  int gold_draw = next_random() % 35;
  seed_random(7);
  character_rec before = player();
  movelevel();
  double hp = hp_draw + 10 / 9.36 * 8.0;
  int16_t gold = static_cast<int16_t>((gold_draw + 10) * 1 * 3);
  const char* lines[] = {"Strength!!", "Intelligence!!", "Wisdom!!", "Agility!!"};
  std::string expected = "\n\rL E V E L  # 2\n\r\n\rYou went up One Level...\n\rYou gained 3 " +
                         std::string(lines[pick / 7000]) + "\n\r\n\rYou gained " +
                         format("%.0f", hp) + " Hit Points...and...\n\r" +
                         format("%d", gold) + " Gold Pieces...\n\r\n\r";
  EXPECT_EQ(call.output(), expected);
  EXPECT_EQ(player().level, 2);
  EXPECT_DOUBLE_EQ(double(player().hitpoints), before.hitpoints + hp);
  EXPECT_DOUBLE_EQ(double(player().gold), before.gold + gold);
  int16_t character_rec::*fields[] = {&character_rec::strength, &character_rec::intelligence,
                                      &character_rec::wisdom, &character_rec::agility};
  EXPECT_EQ(player().*fields[pick / 7000], 12) << "printed as 3, adds 2";
}

TEST(Levels, FullStatisticDoesNotGrow) {
  CallHarness call;
  call.new_game();
  call.login(CallHarness::kSysop);
  call.remote(false);
  player().level = 10;
  // At level 10 the statistic gain is about 11.4, more than the 10 points of room, so no statistic
  // grows.
  player().strength = player().intelligence = player().wisdom = player().agility = 32690;
  movelevel();
  EXPECT_EQ(player().strength, 32690);
  EXPECT_EQ(player().agility, 32690);
  std::string out = call.output();
  size_t first = out.find("You gained ");
  ASSERT_NE(first, std::string::npos);
  // The only "You gained" is the hit-point line.
  EXPECT_LT(out.find(" Hit Points", first) - first, 20u) << "the first gain is the hit points";
  EXPECT_EQ(out.find("You gained ", first + 1), std::string::npos);
}

TEST(Levels, NegativeHitPointGainIsReplacedByARandomOne) {
  CallHarness call;
  call.new_game();
  call.login(CallHarness::kSysop);
  call.remote(false);
  // -2000 / 9.36 * 8 is about -1709, so the hit-point gain is replaced by a draw below 32000.
  player().intelligence = -2000;
  movelevel();
  EXPECT_GE(double(player().hitpoints), 10);
  EXPECT_LT(double(player().hitpoints), 10 + 32000);
}

}  // namespace
