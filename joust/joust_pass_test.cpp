/*
 * Checks joustnow's result and text for rating differences against a chosen first draw, the
 * colours of a pass, and that passes seeded in the same second agree.
 */
#include "joust/joust_pass.h"

#include <gtest/gtest.h>

#include "joust/joust_test_support.h"

namespace {

using namespace joust_test;

constexpr const char* kLowered =
    "You lower your lance.......\n\rYour opponent Lowers his lance....\n\r\n\r";

// Gives Bob the rating `d` above Ann's rating of 0.
void rate_bob(int16_t d) {
  world.character[kBob].joustwins = d > 0 ? d : 0;
  world.character[kBob].joustlosses = d < 0 ? static_cast<int16_t>(-d) : 0;
}

// Each case sets a second whose first draw has the given residue modulo its row's modulus, with
// differences at or inside the row limits -6, -1, 4, 9 and 10. For d 5 and modulus 4, residue 0
// unseats Bob, 1 misses, and 2 and 3 give the four-dot unseated line.
TEST(JoustPass, OutcomeByRatingDifferenceAndDraw) {
  constexpr const char* kHit = "Smack....You Hit....\n\r";
  constexpr const char* kUnseatedOpponent = "Smack....You unseated your opponent...\n\r";
  constexpr const char* kUnseated3 = "Ouch....You were unseated...\n\r";
  constexpr const char* kUnseated4 = "Ouch....You were unseated....\n\r";
  constexpr const char* kMissed = "Opps...You missed....\n\r";
  struct Case {
    int16_t d;
    int modulus;  // the draw is taken modulo this
    int residue;
    int16_t result;
    const char* text;
  } cases[] = {
      {-10, 8, 7, kPassWon, kHit},        {-6, 8, 2, kPassWon, kHit},
      {-6, 8, 1, kPassMissed, kMissed},   {-8, 8, 0, kPassLost, kUnseated3},
      {-5, 5, 4, kPassWon, kHit},         {-1, 5, 2, kPassWon, kHit},
      {-3, 5, 1, kPassMissed, kMissed},   {-1, 5, 0, kPassLost, kUnseated3},
      {0, 3, 2, kPassWon, kHit},          {4, 3, 1, kPassMissed, kMissed},
      {2, 3, 0, kPassLost, kUnseated3},   {5, 4, 0, kPassWon, kUnseatedOpponent},
      {9, 4, 1, kPassMissed, kMissed},    {7, 4, 2, kPassLost, kUnseated4},
      {5, 4, 3, kPassLost, kUnseated4},   {10, 8, 0, kPassWon, kUnseatedOpponent},
      {10, 8, 1, kPassMissed, kMissed},   {10, 8, 2, kPassLost, kUnseated4},
      {10, 8, 7, kPassLost, kUnseated4},
  };
  for (const Case& c : cases) {
    AnnCalls ann(false);
    rate_bob(c.d);
    // joustnow seeds from this same second, so its draw is the one second_where tested.
    ann.call.clock.set(second_where([&](int draw) { return draw % c.modulus == c.residue; }));
    EXPECT_EQ(joustnow(kBob), c.result) << c.d << " " << c.residue;
    EXPECT_EQ(ann.call.output(), std::string(kLowered) + c.text) << c.d << " " << c.residue;
  }
}

// A draw of 1 modulo 3 misses; the lowering lines are green and the result yellow.
TEST(JoustPass, ColoursOfAPass) {
  AnnCalls ann(true);
  ann.call.clock.set(second_where([](int draw) { return draw % 3 == 1; }));
  joustnow(kBob);
  EXPECT_EQ(ann.call.output(),
            "\x1b[32mYou lower your lance.......\n\r\x1b[32mYour opponent Lowers his lance....\n\r\n\r"
            "\x1b[33mOpps...You missed....\n\r");
}

// joustnow reseeds from the clock's second, so the extra draw in between leaves the second pass
// ending like the first.
TEST(JoustPass, PassesInTheSameSecondEndAlike) {
  AnnCalls ann(false);
  for (int64_t second : {CallHarness::kStart, CallHarness::kStart + 1, CallHarness::kStart + 2}) {
    ann.call.clock.set(second);
    int16_t first = joustnow(kBob);
    next_random();
    EXPECT_EQ(joustnow(kBob), first) << second;
  }
}

}  // namespace
