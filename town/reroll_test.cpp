/*
 * Checks the re-roll and the town prompt against changes another node wrote to charac.inf and
 * bank.inf. start() saves a known state for Ann in slot 3. another_node() then edits the saved
 * files directly, as a second call would. Each test reads the files back after its call.
 */
#include "town/reroll.h"

#include <gtest/gtest.h>

#include "data/call_tables.h"
#include "data/gamefiles.h"
#include "data/world.h"
#include "game/command.h"
#include "tests/support/call_harness.h"

namespace {

// The caller in slot 3, Ann, strong and rich, with 5000 in the bank, saved.
void start(CallHarness& call) {
  call.new_game();
  set_text(world.character[3].username, "Ann");
  world.character[3].inuse = 1;
  ASSERT_TRUE(save_characters(world.character));
  call.login("Ann");
  call.remote(false);
  character_rec& me = player();
  me.strength = 90;
  me.level = 7;
  me.gold = 4000;
  me.timesplayed = 12;
  me.gremlinmark = 0;
  world.bankmoney[3] = 5000;
  // The call's record and tables are written to the files, so the other node starts from them.
  ASSERT_TRUE(save_call_characters());
  ASSERT_TRUE(save_call_tables());
}

// Another node changes the files: Ann loses 1000 gold in a duel, Bob in slot 4
// gains experience, and Ann's bank balance grows.
void another_node() {
  character_rec table[kSlots];
  double bank[kSlots];
  ASSERT_TRUE(load_characters(table));
  ASSERT_TRUE(load_bank(bank));
  table[3].gold -= 1000;
  // The death mark lets the re-roll test see which of the other node's fields survive.
  table[3].dead = 'Y';
  table[4].experience = 777;
  bank[3] += 50;
  ASSERT_TRUE(save_characters(table));
  ASSERT_TRUE(save_bank(bank));
}

TEST(Reroll, YesStartsTheCharacterOverWholeWhateverAnotherNodeDid) {
  CallHarness call;
  start(call);
  another_node();
  call.answer("R\rYES\r*\r");
  EXPECT_EQ(call.run([] { command(); }), 0);
  EXPECT_NE(call.output().find("YES\n\r\n\rAs you wish, it is done....\n\r"), std::string::npos);

  character_rec table[kSlots];
  double bank[kSlots];
  ASSERT_TRUE(load_characters(table));
  ASSERT_TRUE(load_bank(bank));
  const character_rec& ann = table[3];
  EXPECT_EQ(ann.strength, 10);
  EXPECT_EQ(ann.level, 1);
  // 300 is the reset gold: neither the 4000 on hand nor the other node's loss carries into it.
  EXPECT_EQ(double(ann.gold), 300) << "a re-roll is written whole";
  EXPECT_EQ(bank[3], 100);
  EXPECT_EQ(ann.timesplayed, 12) << "kept";
  // The mark is kept because the prompt before "R" took in the other node's changes.
  EXPECT_EQ(ann.dead, 'Y') << "the other node's mark, taken before the re-roll";
  EXPECT_EQ(text_of(ann.username), "Ann");
  EXPECT_EQ(double(table[4].experience), 777) << "the other node's change to another slot stays";
}

TEST(Reroll, AnythingButYesChangesNothing) {
  // Wrong case, extra words, an empty line and a bare "Y" are all refused.
  for (const char* answer : {"yes", "YES please", "", "Y"}) {
    CallHarness call;
    start(call);
    call.answer("R\r" + std::string(answer) + "\r*\r");
    EXPECT_EQ(call.run([] { command(); }), 0);
    EXPECT_NE(call.output().find("Wise Choice my Lord.....\n\r\n\r"), std::string::npos) << answer;
    character_rec table[kSlots];
    ASSERT_TRUE(load_characters(table));
    EXPECT_EQ(table[3].strength, 90) << answer;
    EXPECT_EQ(double(table[3].gold), 4000) << answer;
  }
}

// Before each prompt the call takes what other nodes changed.
TEST(TownPrompt, TakesTheOtherNodesChanges) {
  CallHarness call;
  start(call);
  another_node();
  call.answer("*\r");
  EXPECT_EQ(call.run([] { command(); }), 0);
  EXPECT_EQ(double(world.character[3].gold), 3000) << "4000 here, less the 1000 lost on the other node";
  EXPECT_EQ(double(world.character[4].experience), 777);
  // This is 5000 plus the other node's 50.
  EXPECT_EQ(world.bankmoney[3], 5050);
  character_rec table[kSlots];
  ASSERT_TRUE(load_characters(table));
  EXPECT_EQ(double(table[3].gold), 3000);
  EXPECT_EQ(table[3].strength, 90);
}

}  // namespace
