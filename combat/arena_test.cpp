/*
 * Tests mystical and dungeon2 with ArenaCall, which sets up slot 3 as the logged-in caller "Ann"
 * without colour. stat_total gives chosen slots chosen stat totals, so the unfair-difference rule
 * can be hit exactly. Record tables are copied before a call and compared byte for byte
 * afterwards, which proves a refusal changed no record. Typed lines are queued before run, which
 * returns -1 when the function under test returns normally.
 */
#include "combat/arena.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>

#include "combat/combat.h"
#include "data/gamefiles.h"
#include "data/world.h"
#include "tests/support/call_harness.h"

namespace {

constexpr int16_t kCaller = 3;

struct ArenaCall {
  CallHarness call;
  ArenaCall() {
    call.new_game();
    set_text(world.character[kCaller].username, "Ann");
    set_text(world.character[kCaller].name, "Ann");
    world.character[kCaller].inuse = 1;
    call.login("Ann");
    call.remote(false);
  }
  void type(std::initializer_list<std::string> lines) {
    // Each line is sent with a carriage return, as if Enter were pressed.
    for (const std::string& line : lines) call.caller->type(line + "\r");
  }
};

// Sets the four statistics of `slot` to add up to `total`.
void stat_total(int16_t slot, int total) {
  character_rec& c = world.character[slot];
  // The other three stats make 30, so a total of 11240 gives strength 11210, and 40 - 11199 gives
  // strength -11189.
  c.intelligence = c.wisdom = c.agility = 10;
  c.strength = static_cast<int16_t>(total - 30);
}

bool same_records(const character_rec (&a)[kSlots], const character_rec (&b)[kSlots]) {
  // Compares raw bytes, padding included; this works because the snapshot was taken with memcpy
  // from the same table.
  return std::memcmp(a, b, sizeof a) == 0;
}

const char* const kAsk = "\n\rWho do wish to Fight --> # ";

// Answers that end the challenge: what the caller sees after the prompt and the
// echo of the answer.
TEST(Challenge, RefusalsCostNothingAndChangeNoRecord) {
  struct Case {
    std::string answer;
    int own_total, opponent_total;
    char opponent_dead;
    std::string said;
  } cases[] = {
      {"", 40, 40, 'N', ""},
      {"0", 40, 40, 'N', ""},
      {"20", 40, 40, 'N', ""},
      {"-4", 40, 40, 'N', ""},
      {"Bob", 40, 40, 'N', ""},
      {"70000", 40, 40, 'N', ""},  // 4464 in 16 bits
      {"65536", 40, 40, 'N', ""},  // 0 in 16 bits
      {"7", 40, 40, 'Y', "Sorry, he has already been dispatched!!\n\r"},
      {"3", 40, 40, 'N', "\n\r\n\rYou Cannot Fight Yourself!!\n\rMerlin doesn't have that kind of Magic!!\n\r\n\r"},
      {"7", 11240, 40, 'N', "\n\rTo Fight a Character so Low wouldn't Be Fair!!\n\r"},
      {"7", 40, 11240, 'N', "\n\rTo Fight a Character so Great would be Insane!!\n\r"},
  };
  for (const Case& c : cases) {
    ArenaCall arena;
    stat_total(kCaller, c.own_total);
    stat_total(7, c.opponent_total);
    world.character[7].dead = c.opponent_dead;
    // A challenge that went ahead would reset this 2 to hitpoints and fail the record comparison.
    world.character[7].currenthp = 2;
    character_rec before[kSlots];
    std::memcpy(before, world.character, sizeof before);
    arena.type({c.answer});
    EXPECT_EQ(arena.call.run([] { mystical(); }), -1);
    EXPECT_EQ(arena.call.output(), kAsk + c.answer + "\n\r" + c.said) << c.answer;
    // A refusal changes no record, counts no fight and writes no arena log.
    EXPECT_TRUE(same_records(world.character, before)) << c.answer;
    EXPECT_EQ(combat.fights, 0);
    EXPECT_EQ(arena.call.file("mystical.asc"), "");
  }
}

TEST(Challenge, LongAnswerIsCutToTwentyCharactersAndRefused) {
  ArenaCall arena;
  character_rec before[kSlots];
  std::memcpy(before, world.character, sizeof before);
  arena.type({"123456789012345678901234"});  // 12345678901234567890: 2770 in 16 bits
  EXPECT_EQ(arena.call.run([] { mystical(); }), -1);
  // The answer is cut to 20 characters, and each of the four extra keystrokes rings a bell.
  EXPECT_EQ(arena.call.output(), std::string(kAsk) + "12345678901234567890\a\a\a\a\n\r");
  EXPECT_TRUE(same_records(world.character, before));
  EXPECT_EQ(combat.fights, 0);
}

// Opponents just inside the window, and one far stronger, are accepted.
TEST(Challenge, AcceptedChallengeCostsOneFightAndGiveUpLeavesTheOpponentWhole) {
  // Totals of 40 - 11199 and 40 + 11199 give differences of 11199 and -11199, one inside each
  // limit.
  for (int opponent_total : {40 - 11199, 40, 1040, 40 + 11199}) {
    ArenaCall arena;
    stat_total(kCaller, 40);
    stat_total(7, opponent_total);
    set_text(world.character[7].name, "Bob");
    world.character[7].hitpoints = 75;
    world.character[7].currenthp = 12;
    character_rec before[kSlots];
    std::memcpy(before, world.character, sizeof before);
    // Enter to the menu, an invalid key, an over-long line and then "3" to give up; the first
    // three each print "Invalid Key Selected".
    arena.type({"7", "", "9", "Fight on, and on, and on", "3"});
    EXPECT_EQ(arena.call.run([] { mystical(); }), -1);
    const std::string menu = "\n\r1 --> Fight\n\r2 --> Stats\n\r3 --> Give Up\n\r\n\rYour Move Lord --> ";
    EXPECT_EQ(arena.call.output(),
              std::string(kAsk) + "7\n\r" + "You are going to fight # 7\n\r" +
                  "\n\rRight before your eyes a Duplicate of Bob\n\r" +
                  "Appears in his almighty strength and honor...\n\r" + menu + "\n\r\n\rInvalid Key Selected\n\r" +
                  menu + "9\n\r\n\rInvalid Key Selected\n\r" + menu +
                  "Fight on, and on, an\a\a\a\a\n\r\n\rInvalid Key Selected\n\r" + menu + "3\n\r\n\r")
        << opponent_total;
    // The only change an accepted challenge makes is resetting the opponent's currenthp to
    // hitpoints.
    before[7].currenthp = 75;
    EXPECT_TRUE(same_records(world.character, before));
    EXPECT_EQ(combat.fights, 1);
    EXPECT_EQ(arena.call.file("mystical.asc"), "");
  }
}

TEST(ArenaMenu, ScanListsEveryOtherSlotPausingEveryFiveCounted) {
  ArenaCall arena;
  // Every slot totals 40, so no entry in the scan is refused.
  for (int16_t slot = 0; slot < kSlots; ++slot) stat_total(slot, 40);
  set_text(world.character[4].name, "Bob");
  world.character[4].dead = 'Y';
  world.character[4].level = 12;
  // Menu, scan, four pauses, menu, leave.
  arena.type({"2", "", "", "", "", "6"});
  EXPECT_EQ(arena.call.run([] { dungeon2(); }), -1);
  const std::string out = arena.call.output();
  const std::string menu =
      "\n\r\n\r1 --> Enter Mystical Arena\n\r2 --> Scan for Possible Oponents\n\r\n\r"
      "[30] What is your Desire [Fights Left (20)] --> ";
  auto entry = [](int slot) {
    return "Slot...# " + std::to_string(slot) + " (Alive)\n\rLevel # 1\n\rCompareable for Mistical Arena (ALIVE)\n\r\n\r";
  };
  const std::string bob = "Bob...# 4 (Dead)\n\rLevel # 12\n\rCompareable for Mistical Arena (DEAD)\n\r\n\r";
  std::string expected = "          M Y S T I C A L   A R E N A         " + menu + "2\n\r" +
                         "Scanning for possible Opponents..\n\r\n\r";
  // The caller's slot 3 is not counted, so the first pause comes after slots 0, 1, 2 and 4. The
  // later pauses fall before slots 10 and 15, and one more follows slot 19.
  expected += entry(0) + entry(1) + entry(2) + bob + "-More-\n\r";
  for (int slot = 5; slot < 20; ++slot) {
    expected += entry(slot);
    if (slot % 5 == 4 && slot < 19) expected += "-More-\n\r";
  }
  expected += "-More-" + menu + "6\n\r\n\r";
  EXPECT_EQ(out, expected);
}

TEST(ArenaMenu, AnythingButOneOrTwoLeaves) {
  // Only the first character is read, so the long number starting with "9" leaves as well.
  for (const char* answer : {"", "3", "x", "-1", "99999999999999999999"}) {
    ArenaCall arena;
    arena.type({answer});
    EXPECT_EQ(arena.call.run([] { dungeon2(); }), -1) << answer;
    const std::string out = arena.call.output();
    // Leaving ends the output with the echo's newline followed by the default branch's newline.
    EXPECT_EQ(out.substr(out.size() - 4), "\n\r\n\r") << answer;
    EXPECT_EQ(out.find("Who do wish"), std::string::npos);
  }
}

TEST(ArenaMenu, LeavesAfterAChallengeOnlyWhenNoFightsAreLeft) {
  ArenaCall arena;
  // One fight is left: a challenge of slot 0 returns before any fight is counted, and the accepted
  // challenge of slot 7 uses up the last one.
  world.cfg.fightspercall = 2;
  combat.fights = 1;
  stat_total(kCaller, 40);
  stat_total(7, 40);
  // A refused challenge keeps the arena open; a duel given up with the last
  // fight returns to the castle.
  arena.type({"1", "0", "1", "7", "3"});
  EXPECT_EQ(arena.call.run([] { dungeon2(); }), -1);
  const std::string out = arena.call.output();
  const std::string menu = "[Fights Left (1)] --> 1\n\r";
  const size_t first = out.find(menu);
  ASSERT_NE(first, std::string::npos);
  // The menu with one fight left is shown twice: once before the refused challenge and once after
  // it.
  EXPECT_NE(out.find(menu, first + 1), std::string::npos);
  const std::string end = "Your Move Lord --> 3\n\r\n\r";
  EXPECT_EQ(out.substr(out.size() - end.size()), end);
  EXPECT_EQ(combat.fights, 2);
}

}  // namespace
