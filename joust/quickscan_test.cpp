/*
 * Tests the quick scan's arena rating line and its paged listing. The ArenaRating cases set one
 * slot's statistics relative to the caller's and check the word and the dead-or-alive tag. The
 * QuickScan case builds the whole listing in a Transcript, placing -More- where the line counter
 * should pause, for a caller at slot 3 and one at slot 19.
 */
#include "joust/quickscan.h"

#include <gtest/gtest.h>

#include "data/world.h"
#include "joust/joust_test_support.h"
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
  // The word goes by the caller's total minus the other's, the negative of other_more. So 31 gives
  // -31, below -30, for Unbeatable; 30 gives -30, for Almost Unbeatable; -200 gives 200, not below
  // 200, for Much Lower.
  for (const Case& c : cases) {
    CallHarness call;
    call.new_game();
    call.login(CallHarness::kSysop);
    call.remote(true);
    character_rec& other = world.character[4];
    // Only strength differs, so other_more is the whole difference between the totals.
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
  call.login(CallHarness::kSysop);
  call.remote(true);
  // The caller's own slot prints nothing.
  checkforfighting(world.location);
  EXPECT_EQ(call.output(), "");
}

}  // namespace

namespace {

using namespace joust_test;

TEST(QuickScan, ListingWithJoustAndArenaWordsAndPauses) {
  // A caller at `caller`; the pauses fall after the given part (1 name, 2 level,
  // 3 joust word, 4 arena word) of the given slot's entry: every 22 counted lines.
  struct Pause {
    int slot;
    int part;
  };
  // For Ann at slot 3, the counter starts at -1 and each entry adds five counts. Her own slot adds
  // one and takes it back, so slot 5's level line reaches 22 and pauses. Counting from 0 again,
  // slot 9's entry end reaches 22, at least 21, and pauses. Caller 19 has no dip before slot 4, so
  // its pauses fall one slot earlier.
  struct Case {
    int16_t caller;
    Pause pauses[4];
  } cases[] = {
      {kAnn, {{5, 2}, {9, 4}, {14, 1}, {18, 3}}},
      {19, {{4, 2}, {8, 4}, {13, 1}, {17, 3}}},
  };
  // Joust ratings and their words, relative to the caller's 0.
  const struct {
    int16_t slot;
    int16_t rating;
    const char* word;
  } rated[] = {
      {0, -11, "Much lower for jousting..\n\r"},   {1, -10, "Lower for Jousting..\n\r"},
      {2, -6, "Lower for Jousting..\n\r"},         {4, -5, "Compareable for Jousting..\n\r"},
      {5, 4, "Compareable for Jousting..\n\r"},    {6, 5, "Greater for Jousting..\n\r"},
      {8, 9, "Greater for Jousting..\n\r"},        {9, 10, "Much Greater for Jousting..\n\r"},
      {10, 14, "Much Greater for Jousting..\n\r"}, {11, 15, "Almost Unbeatable for Jousting..\n\r"},
      {12, 19, "Almost Unbeatable for Jousting..\n\r"}, {kBob, 20, "Unbeatable for Jousting..\n\r"},
  };
  for (const Case& c : cases) {
    for (bool colour : {false, true}) {
      CallHarness call;
      call.new_game();
      give_slot(c.caller, "Ann");
      give_slot(kBob, "Bob");
      call.login("Ann");
      call.remote(colour);
      for (const auto& r : rated) {
        // Ratings at each word's edges, built from wins or losses. With the caller at 0, each
        // rating is the difference itself: -10 is Lower, not Much lower.
        world.character[r.slot].joustwins = r.rating > 0 ? r.rating : 0;
        world.character[r.slot].joustlosses = r.rating < 0 ? static_cast<int16_t>(-r.rating) : 0;
      }
      // Zeroed so the caller's rating is 0 and every listed rating equals its difference.
      world.character[c.caller].joustwins = 0;
      world.character[c.caller].joustlosses = 0;
      character_rec& bob = world.character[kBob];
      bob.level = 12;
      // Bob's extra strength and death give the one Unbeatable, DEAD arena line; every other slot
      // is expected Compareable and alive.
      bob.strength = static_cast<int16_t>(bob.strength + 31);
      bob.dead = 'Y';
      // The second pause is answered with text, to show that a pause takes any line; its echo
      // appears before the newline.
      for (int i = 0; i < 4; ++i) call.caller->type(i == 1 ? "anything at all\r" : "\r");
      EXPECT_EQ(call.run([] { quickscan(); }), -1);

      Transcript t(colour);
      t.white("\n\r")
          .yellow("          Q U I C K  S C A N          ")
          .white("\n\r")
          .yellow("Scanning for possible Opponents..")
          .white("\n\r\n\r");
      int pause = 0;
      // Places the next expected pause after the named part of the named slot, taking the pauses
      // strictly in order.
      auto part_done = [&](int slot, int part) {
        if (pause < 4 && c.pauses[pause].slot == slot && c.pauses[pause].part == part) {
          t.white("-More-").typed(pause == 1 ? "anything at all" : "").white("\n\r");
          ++pause;
        }
      };
      for (int16_t slot = 0; slot < kSlots; ++slot) {
        if (slot == c.caller) continue;
        const char* word = "Compareable for Jousting..\n\r";
        for (const auto& r : rated) {
          if (r.slot == slot && slot != c.caller) word = r.word;
        }
        const character_rec& other = world.character[slot];
        t.red(std::string(text_of(other.name)) + "...# " + std::to_string(slot) + "\n\r");
        part_done(slot, 1);
        t.white("Level # ").yellow(std::to_string(other.level) + "\n\r");
        part_done(slot, 2);
        t.green(word);
        part_done(slot, 3);
        if (slot == kBob) {
          t.green("Unbeatable for Mistical Arena").red(" (DEAD)\n\r\n\r");
        } else {
          t.green("Compareable for Mistical Arena").magenta(" (ALIVE)\n\r\n\r");
        }
        part_done(slot, 4);
      }
      // All four pauses were reached, none skipped by a mismatched slot or part.
      ASSERT_EQ(pause, 4);
      EXPECT_EQ(call.output(), t.str()) << c.caller << colour;
    }
  }
}

}  // namespace
