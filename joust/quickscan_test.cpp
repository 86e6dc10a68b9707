#include "joust/quickscan.h"

#include <gtest/gtest.h>

#include "data/world.h"
#include "tests/support/call_harness.h"

namespace {

TEST(ArenaRating, WordByStatDifferenceAndDeadOrAlive) {
  struct Case {
    int other_more;  // how much the other's four statistics add up above the caller's
    char dead;
    const char* expected;
  } cases[] = {
      {31, 'N', "\x1b[32mUnbeatable for Mistical Arena\x1b[36m (ALIVE)\n\r\n\r"},
      {30, 'N', "\x1b[32mAlmost Unbeatable for Mistical Arena\x1b[36m (ALIVE)\n\r\n\r"},
      {21, 'N', "\x1b[32mAlmost Unbeatable for Mistical Arena\x1b[36m (ALIVE)\n\r\n\r"},
      {20, 'N', "\x1b[32mMuch Higher for Mistical Arena\x1b[36m (ALIVE)\n\r\n\r"},
      {1, 'N', "\x1b[32mHigher for Mistical Arena\x1b[36m (ALIVE)\n\r\n\r"},
      {0, 'N', "\x1b[32mCompareable for Mistical Arena\x1b[36m (ALIVE)\n\r\n\r"},
      {-9, 'Y', "\x1b[32mCompareable for Mistical Arena\x1b[31m (DEAD)\n\r\n\r"},
      {-10, 'N', "\x1b[32mLower for Mistical Arena\x1b[36m (ALIVE)\n\r\n\r"},
      {-199, 'N', "\x1b[32mLower for Mistical Arena\x1b[36m (ALIVE)\n\r\n\r"},
      {-200, 'Y', "\x1b[32mMuch Lower for Mistical Arena\x1b[31m (DEAD)\n\r\n\r"},
  };
  for (const Case& c : cases) {
    CallHarness call;
    call.new_game();
    call.login("Tharnviks");
    call.remote(true);
    character_rec& other = world.character[4];
    other.strength = static_cast<int16_t>(player().strength + c.other_more);
    other.agility = player().agility;
    other.wisdom = player().wisdom;
    other.intelligence = player().intelligence;
    other.dead = c.dead;
    checkforfighting(4);
    EXPECT_EQ(call.output(), c.expected) << c.other_more;
  }
}

TEST(ArenaRating, NothingForTheCallersOwnSlot) {
  CallHarness call;
  call.new_game();
  call.login("Tharnviks");
  call.remote(true);
  checkforfighting(world.location);
  EXPECT_EQ(call.output(), "");
}

}  // namespace
