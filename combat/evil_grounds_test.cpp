/*
 * Drives evilground through whole calls. Out-of-range answers are refused and asked again, and
 * answers read as 0 leave without changing any record or the fight count. Each fight counts toward
 * the call's limit, and the loop returns once that limit is reached.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "combat/combat.h"
#include "combat/fight_fixture.h"
#include "combat/rooms.h"

namespace {

std::string prompt(int fights_left) {
  return "[30] [Fights Left (" + std::to_string(fights_left) +
         ")]\n\rMonster Level To Fight (1 - 1000) [0 exits]--> ";
}

bool same_records(const character_rec (&a)[kSlots], const character_rec (&b)[kSlots]) {
  return std::memcmp(a, b, sizeof a) == 0;
}

// Sets the clock to a second whose seed makes the caller's next blow (two dice,
// then the hit draw) hit.
void clock_for_a_hit(FightCall& call) {
  // Ann's agility 30 against the Orc's 5 gives 25, the row that hits on any draw mod 100 except 0;
  // the Long Sword's two dice are drawn first.
  for (;; call.clock.advance(1)) {
    Draws d(call.clock_seed());
    d.next(6);
    d.next(6);
    if (d.next(100) != 0) return;
  }
}

TEST(EvilGrounds, LevelsOutOfRangeAreAskedAgainAndNothingLeavesNoTrace) {
  struct Case {
    std::string answer;
    bool asked_again;
  } cases[] = {
      {"1001", true},  {"-1", true},   {"70000", true},  // 4464 in 16 bits
      {"32767", true}, {"65535", true},                   // -1 in 16 bits
      {"", false},     {"0", false},   {"abc", false},    {"65536", false}, {"  0", false},
  };
  for (const Case& c : cases) {
    FightCall call;
    // A snapshot of every slot, to show that nothing in the world changed.
    character_rec before[kSlots];
    std::memcpy(before, world.character, sizeof before);
    call.answers({c.answer, "0"});
    EXPECT_EQ(call.run([] { evilground(); }), -1);
    // The default limit shows as 20 fights left when none have been fought.
    std::string expected = prompt(20) + c.answer + "\n\r";
    if (c.asked_again) expected += "Enter A Number From 1 to 1000!!\n\r\n\r" + prompt(20) + "0\n\r";
    EXPECT_EQ(call.output(), expected) << c.answer;
    EXPECT_TRUE(same_records(world.character, before)) << c.answer;
    EXPECT_EQ(combat.fights, 0);
  }
}

TEST(EvilGrounds, TheLastFightReturnsToTheCastle) {
  FightCall call;
  // With 19 fought, the prompt shows 1 left, and the fight after it reaches the limit.
  combat.fights = 19;
  player().currenthp = 1e9;  // survives a first strike at level 1000
  clock_for_a_hit(call);
  const double experience = player().experience;
  call.answers({"1000", "1", ""});
  EXPECT_EQ(call.run([] { evilground(); }), -1);
  const std::string out = call.output();
  // rfind from 0 checks that the output starts with this text; every record holds the Orc.
  EXPECT_EQ(out.rfind(prompt(1) + "1000\n\r\n\rYou WILL and Shall Try To Fight A Orc\n\r\n\r", 0), 0u) << out;
  EXPECT_NE(out.find("You just killed a Orc"), std::string::npos);
  // The output ends at the kill's -More- with no further prompt.
  EXPECT_EQ(out.substr(out.size() - 10), "-More-\n\r\n\r");
  EXPECT_EQ(combat.fights, 20);
  EXPECT_EQ(combat.counter, 1000);
  EXPECT_GT(double(player().experience), experience);
}

TEST(EvilGrounds, EachFightCountsAndTheLevelIsAskedAgain) {
  FightCall call;
  combat.fights = 17;
  clock_for_a_hit(call);
  // Level 1, fight, answer -More-, then 0 to leave.
  call.answers({"1", "1", "", "0"});
  EXPECT_EQ(call.run([] { evilground(); }), -1);
  const std::string out = call.output();
  EXPECT_NE(out.find(prompt(3) + "1\n\r\n\rYou WILL and Shall Try To Fight A Orc\n\r\n\r"), std::string::npos);
  // The prompt after the fight shows one fewer fight left, and the 0 answer ends the loop.
  EXPECT_EQ(out.substr(out.size() - prompt(2).size() - 3), prompt(2) + "0\n\r");
  EXPECT_EQ(combat.fights, 18);
  EXPECT_EQ(combat.counter, 1);
}

}  // namespace
