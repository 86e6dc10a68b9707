/*
 * Drives the town through the call harness. The tests cover which menu screen is sent and its
 * exact bytes, how the prompt reads a typed line, letters that name no command, a user log that
 * cannot be written, and the time limit at the prompt. Each test scripts the caller's keystrokes
 * before running, then compares the bytes the caller received.
 */
#include "game/command.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "data/gamefiles.h"
#include "data/world.h"
#include "door/session.h"
#include "door/timelimit.h"
#include "tests/support/call_harness.h"
#include "town/userlog.h"

namespace {

// The plain screen is written as ORVEKM.ASC but still found, and sending stops at its 0x1a byte,
// so "after the end" never reaches the caller. In the ANSI case, pwhite's escape and line break
// come before the screen, which is sent unchanged.
TEST(Menu, SendsTheScreenForTheCallersColourWhole) {
  struct Case {
    bool color;
    const char* sent;
  } cases[] = {{true, "\x1b[37m\n\r\x1b[1mANSI \xff\xdb\r\n"}, {false, "\n\rplain \xff\r\n"}};
  for (const Case& c : cases) {
    CallHarness call;
    call.remote(c.color);
    call.write_file("orvekm.ans", "\x1b[1mANSI \xff\xdb\r\n");
    call.write_file("ORVEKM.ASC", "plain \xff\r\n\x1a" "after the end");
    menu();
    EXPECT_EQ(call.output(), c.sent);
  }
}

TEST(Menu, MissingScreenShowsNothing) {
  CallHarness call;
  call.remote(false);
  // -1 because menu returns without ending the call; the only thing sent is pwhite's line break.
  EXPECT_EQ(call.run([] { menu(); }), -1);
  EXPECT_EQ(call.output(), "\n\r");
}

// "hello there" runs H, since only the first character counts, and the documentation file is
// absent here. "C" does nothing but echo, and "*quit" quits with code 0. The [30] is the default
// time limit.
TEST(TownPrompt, OnlyTheFirstCharacterCountsAndCaseDoesNot) {
  CallHarness call;
  call.new_game();
  call.login(CallHarness::kSysop);
  call.remote(false);
  call.caller->type("hello there\r");
  call.caller->type("C\r");
  call.caller->type("*quit\r");
  EXPECT_EQ(call.run([] { command(); }), 0);
  std::string out = call.output();
  const std::string prompt = "\n\r[30] Cross Roads [H - Help ? - Menu] --> ";
  EXPECT_EQ(out,
            prompt + "hello there\n\r\n\rNotify Sysop That Documentation File Missing\n\r" + prompt +
                "C" + prompt + "*quit\n\r");
}

TEST(TownPrompt, LettersOfNoCommandAreUnknown) {
  // The empty line is in the list as well: its key matches no table entry, so it too is answered
  // as unknown.
  for (const char* letter : {"B", "E", "F", "I", "K", "N", "O", "U", "W", "1", "!", ""}) {
    CallHarness call;
    call.new_game();
    call.login(CallHarness::kSysop);
    call.remote(false);
    call.caller->type(std::string(letter) + "\r");
    call.caller->type("*\r");
    call.run([] { command(); });
    EXPECT_NE(call.output().find(std::string(letter) + "\n\rUnknow command\n\r"), std::string::npos)
        << letter;
  }
}

TEST(UserLogFiles, AnUnwritableLogIsSkipped) {
  CallHarness call;
  call.new_game();
  call.login(CallHarness::kSysop);
  // A directory at userlog.asc makes that file unwritable. The ANSI log is still written, and
  // writeuserlog returns without ending the call.
  std::filesystem::create_directory(call.dir() + "/userlog.asc");
  EXPECT_EQ(call.run([] { writeuserlog(); }), -1);
  EXPECT_NE(call.file("userlog.ans"), "");
}

TEST(TimeLimit, TimeUpAtATownPromptEndsTheCallAndSaves) {
  CallHarness call;
  call.new_game();
  call.login(CallHarness::kSysop);
  call.remote(false);
  // One minute is left and the clock moves 60 seconds, so the time is up before any prompt is
  // printed. The gold set after login still reaches charac.inf.
  session.timeleft = 1;
  findendtime();
  player().gold = 4242;
  call.clock.advance(60);
  EXPECT_EQ(call.run([] { command(); }), 0);
  EXPECT_EQ(call.output(),
            "\n\nYour time is up Lord!!\n\rOne moment while I update your information!!\n\r");
  character_rec saved[kSlots];
  ASSERT_TRUE(load_characters(saved));
  EXPECT_EQ(double(saved[0].gold), 4242);
}

TEST(TimeLimit, PromptShowsMinutesFalling) {
  CallHarness call;
  call.new_game();
  call.login(CallHarness::kSysop);
  call.remote(false);
  session.timeleft = 30;
  findendtime();
  call.caller->type("c\r");
  call.caller->type("*\r");
  // 30 minutes less 125 seconds leaves 27 and a fraction, and the prompt shows 27.
  call.clock.advance(125);
  call.run([&] { command(); });
  EXPECT_NE(call.output().find("\n\r[27] Cross Roads"), std::string::npos);
}

}  // namespace
