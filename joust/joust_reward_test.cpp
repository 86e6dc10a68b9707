/*
 * Checks the joust experience and gold formulas: level-one ranges, exact values against a
 * recomputation from the same seed, and level 0.
 */
#include "joust/joust_reward.h"

#include <gtest/gtest.h>

#include <cmath>

#include "data/random.h"

namespace {

// At level 1, experience is 100^1.17 ≈ 218.78 plus 1..20, giving 219.78..238.78. Gold is
// 500^0.7824 ≈ 129.33 plus 0..4.8.
TEST(JoustReward, LevelOneRanges) {
  for (int seed = 0; seed < 2000; ++seed) {
    seed_random(static_cast<uint16_t>(seed));
    double experience = joustexperience(1, false);
    double gold = joustgold(1);
    EXPECT_GE(experience, 219.77) << seed;
    EXPECT_LE(experience, 238.78) << seed;
    EXPECT_GE(gold, 129.32) << seed;
    EXPECT_LE(gold, 134.13) << seed;
  }
}

TEST(JoustReward, DrawsAsTheFormulasSay) {
  // Level, marvelous; the products 20·L and 30·L are taken whole, so levels past
  // the 16-bit range of those products keep growing rewards.
  struct Case {
    int16_t level;
    bool marvelous;
  } cases[] = {{1, false}, {1, true},     {7, false},     {7, true},     {1092, true},
               {1093, true}, {1638, false}, {1639, false}, {3277, false}, {16384, false},
               {16384, true}, {32767, false}, {32767, true}};
  // The levels straddle where 30·L or 20·L passes 32767 (1092 to 1093, 1638 to 1639) or 65535
  // (3277).
  for (const Case& c : cases) {
    // Experience takes the first draw after seeding and gold the second, so the recomputation
    // draws them in that order.
    seed_random(4321);
    int64_t r_experience = next_random();
    int64_t r_gold = next_random();
    int64_t factor = c.marvelous ? 30 : 20;
    double roll = double(r_experience % (factor * c.level) + 1) * c.level;
    double experience =
        c.marvelous ? roll + std::pow(200.0, 1.19) * c.level : std::pow(100.0, 1.17) + roll;
    double gold = std::pow(500.0, 0.7824) * c.level + double(r_gold % 5) * c.level * 1.2;
    seed_random(4321);
    double got_experience = joustexperience(c.level, c.marvelous);
    double got_gold = joustgold(c.level);
    EXPECT_DOUBLE_EQ(got_experience, experience) << c.level << " " << c.marvelous;
    EXPECT_DOUBLE_EQ(got_gold, gold) << c.level;
    EXPECT_GT(got_experience, 0) << c.level;
  }
}

// At level 0 the span is 0, so the draw counts as 0. Experience is 100^1.17 plus 1·0, or 0 when
// marvelous, and gold is 0.
TEST(JoustReward, ALevelBelowOneNeverDividesByZero) {
  seed_random(1);
  EXPECT_DOUBLE_EQ(joustexperience(0, false), std::pow(100.0, 1.17));
  EXPECT_DOUBLE_EQ(joustexperience(0, true), 0.0);
  EXPECT_DOUBLE_EQ(joustgold(0), 0.0);
}

}  // namespace
