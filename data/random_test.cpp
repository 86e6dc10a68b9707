/*
 * Pins exact sequences: unseeded, after several seeds, and the 100000th draw, so any change to the
 * step or the bit extraction fails a test. Tests call reset_random or seed_random first because
 * the state is shared by every test in the process.
 */
#include "data/random.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

std::vector<int> draw(int n) {
  std::vector<int> values;
  for (int i = 0; i < n; ++i) values.push_back(next_random());
  return values;
}

TEST(Random, AFreshGeneratorStartsWithTheGamesSequence) {
  reset_random();
  EXPECT_EQ(draw(6), (std::vector<int>{346, 130, 10982, 1090, 11656, 7117}));
}

TEST(Random, SeedingSetsTheStateToTheSeed) {
  struct Case {
    uint16_t seed;
    std::vector<int> expected;
  } cases[] = {
      {1234, {1356, 29133, 21998, 27018, 30398}},
      {0, {0, 346, 130}},  // state 0 steps to 1, the start state
      {65535, {19674, 22826, 13739, 4027}},
      {1, {346, 130, 10982}},
  };
  for (const Case& c : cases) {
    seed_random(c.seed);
    EXPECT_EQ(draw(static_cast<int>(c.expected.size())), c.expected) << c.seed;
  }
}

TEST(Random, ResultsStayWithinFifteenBitsOverALongRun) {
  reset_random();
  int last = 0;
  for (int i = 0; i < 100000; ++i) {
    last = next_random();
    ASSERT_GE(last, 0);
    ASSERT_LE(last, 32767);
  }
  EXPECT_EQ(last, 3022);  // the 100000th value of the unseeded sequence
}

}  // namespace
