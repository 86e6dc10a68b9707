/*
 * Tests each way a call can end. These are the adventure hand-off, which writes adventur.inf and
 * the characters, the quit command, a character file that cannot be written, and an exit before
 * any character is loaded. It also tests the re-roll's confirmation. Every ending expects exit
 * code 0, including those whose write fails.
 */
#include "door/exits.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "data/gamefiles.h"
#include "data/world.h"
#include "door/adventure.h"
#include "door/devices.h"
#include "door/session.h"
#include "game/command.h"
#include "tests/support/call_harness.h"
#include "town/reroll.h"

namespace {

// The 18-byte record is compared whole, so any change to its layout or to the values set above
// fails here. The caller gets only the green loading line, while the console shows the loading
// notice.
TEST(Adventure, HandOffWritesTheRecordAndEnds) {
  CallHarness call;
  call.new_game();
  call.login(CallHarness::kSysop);
  call.remote(true);
  session.com0 = true;
  world.cfg.adventurevalue = 77;
  session.timeleft = 12;
  session.endtime = 0x01020304;
  player().gold = 321;
  // Going through run_town_command shows that "A" ends the call before the command table is
  // searched.
  EXPECT_EQ(call.run([] { run_town_command('A'); }), 0);
  const std::string bytes = call.file("adventur.inf");
  ASSERT_EQ(bytes.size(), 18u);
  EXPECT_EQ(bytes, std::string("\x00\x00\x0c\x00\x4d\x00\x00\x00\x96\x44\x01\x00\x01\x00"
                               "\x04\x03\x02\x01",
                               18));
  EXPECT_EQ(call.output(), "\x1b[32mOne Moment While the Adventure Is Loading.....\n\r");
  EXPECT_TRUE(CallHarness::screen_shows("Loading Adventure...."));
  character_rec saved[kSlots];
  ASSERT_TRUE(load_characters(saved));
  EXPECT_EQ(double(saved[0].gold), 321);
}

TEST(Adventure, UnwritableRecordStillEndsTheCall) {
  CallHarness call;
  call.new_game();
  call.login(CallHarness::kSysop);
  call.remote(false);
  // A directory in the record's place makes its write fail, yet the call still ends with code 0
  // and the console still shows the notice.
  std::filesystem::create_directory(call.dir() + "/adventur.inf");
  EXPECT_EQ(call.run([] { enableadventure(); }), 0);
  EXPECT_TRUE(CallHarness::screen_shows("Loading Adventure...."));
}

TEST(Exits, QuitSavesAndReturns) {
  CallHarness call;
  call.new_game();
  call.login(CallHarness::kSysop);
  call.remote(false);
  // Set after login and before the quit, so only the save made at the end of the call can carry it
  // to disk.
  player().experience = 55;
  call.caller->type("*\r");
  EXPECT_EQ(call.run([] { command(); }), 0);
  character_rec saved[kSlots];
  ASSERT_TRUE(load_characters(saved));
  EXPECT_EQ(double(saved[0].experience), 55);
  EXPECT_TRUE(CallHarness::screen_shows("Returning to BBS...."));
}

TEST(Exits, UnwritableCharacterFileStillEndsWithCodeZero) {
  CallHarness call;
  call.new_game();
  call.login(CallHarness::kSysop);
  call.remote(false);
  // charac.inf is replaced by a directory, so the save made by returntobbs fails without changing
  // the exit code.
  std::filesystem::remove(call.dir() + "/charac.inf");
  std::filesystem::create_directory(call.dir() + "/charac.inf");
  EXPECT_EQ(call.run([] { returntobbs(); }), 0);
}

TEST(Exits, NothingIsSavedBeforeTheCharactersAreLoaded) {
  CallHarness call;
  // A fresh harness has loaded no characters, so exitit must not create or write charac.inf.
  EXPECT_EQ(call.run([] { exitit(); }), 0);
  EXPECT_EQ(call.file("charac.inf"), "");
}

TEST(Reroll, OnlyUpperCaseYesResets) {
  struct Case {
    const char* answer;
    bool resets;
  } cases[] = {{"YES\r", true}, {"yes\r", false}, {"YES!\r", false}, {"\r", false}};
  for (const Case& c : cases) {
    CallHarness call;
    call.new_game();
    call.login(CallHarness::kSysop);
    call.remote(false);
    player().strength = 99;
    player().timesplayed = 7;
    player().gremlinmark = 0;
    world.bankmoney[0] = 5000;
    call.caller->type(c.answer);
    call.run([] { rerollchar(); });
    // A reset sets strength to 10 and the bank balance to 100. It leaves timesplayed and the
    // gremlin mark as they were.
    EXPECT_EQ(player().strength, c.resets ? 10 : 99) << c.answer;
    EXPECT_EQ(world.bankmoney[0], c.resets ? 100 : 5000) << c.answer;
    EXPECT_EQ(player().timesplayed, 7);
    EXPECT_EQ(player().gremlinmark, 0);
    std::string out = call.output();
    EXPECT_NE(out.find(c.resets ? "As you wish, it is done...." : "Wise Choice my Lord.....\n\r\n\r"),
              std::string::npos);
  }
}

}  // namespace
