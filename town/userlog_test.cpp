/*
 * Tests the user log and the documentation screen against files written through the CallHarness:
 * the records appended, their centring, paging every 22 lines, and the choice of the colour or
 * plain copy.
 */
#include "town/userlog.h"

#include <gtest/gtest.h>

#include "data/daily_logs.h"
#include "data/gamefiles.h"
#include "data/world.h"
#include "tests/support/call_harness.h"

namespace {

// The expected padding is (79 - length) / 2, rounded down: "Ann" gets 38 spaces and the
// 24-character date gets 27. Each "\n" is stored as CR LF, so one plain record is the name, the
// date and 8 bytes of line ends.
TEST(UserLog, AppendsTheCentredRecordToBothLogs) {
  CallHarness call;
  call.new_game();
  call.login(CallHarness::kSysop);
  set_text(player().name, "Ann");
  writeuserlog();
  const std::string name = std::string(38, ' ') + "Ann";
  const std::string when = std::string(27, ' ') + "Mon Jan 08 21:05:09 1990";
  EXPECT_EQ(call.file("userlog.asc"), name + "\r\n" + when + "\r\n\r\n\r\n");
  EXPECT_EQ(call.file("userlog.ans"),
            "\x1b[32m" + name + "\r\n\x1b[31m" + when + "\r\n\x1b[0m\r\n\r\n");
  writeuserlog();
  // A second call appends rather than replaces, so the file doubles.
  EXPECT_EQ(call.file("userlog.asc").size(), 2 * (name.size() + when.size() + 8));
}

// An empty line gets 79 / 2 = 39 spaces, and a line of 76 gets (79 - 76) / 2 = 1. A 90-character
// line, longer than the formula allows, still gets one leading space.
TEST(UserLog, CentringOfLongAndShortLines) {
  EXPECT_EQ(centred(""), std::string(39, ' '));
  EXPECT_EQ(centred(std::string(76, 'x')), " " + std::string(76, 'x'));
  EXPECT_EQ(centred(std::string(90, 'x')), " " + std::string(90, 'x'));
}

std::string numbered_lines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "line " + std::to_string(i) + "\r\n";
  return text;
}

TEST(UserLog, PausesEveryTwentyTwoLines) {
  struct Case {
    const char* answer;
    bool shows_line_23;
    bool shows_line_50;
    int pauses;
  } cases[] = {{"\r", true, true, 2}, {"n\r", true, true, 1}, {"s\r", false, false, 1}};
  for (const Case& c : cases) {
    CallHarness call;
    call.remote(false);
    call.write_file("userlog.asc", numbered_lines(50));
    call.caller->type(c.answer);
    call.caller->type(c.answer);
    call.run([] { userlog(); });
    std::string out = call.output();
    EXPECT_EQ(out.find("line 23\r\n") != std::string::npos, c.shows_line_23) << c.answer;
    EXPECT_EQ(out.find("line 50\r\n") != std::string::npos, c.shows_line_50) << c.answer;
    int pauses = 0;
    for (size_t at = out.find("[C]ontinue, S)top, N)on-Stop"); at != std::string::npos;
         at = out.find("[C]ontinue", at + 1)) {
      ++pauses;
    }
    EXPECT_EQ(pauses, c.pauses) << c.answer;
    EXPECT_NE(out.find("line 22\r\n[C]ontinue, S)top, N)on-Stop"), std::string::npos);
  }
}

// Ctrl-Z ends the shown text, so "after" never prints, and the plain copy is not read for a colour
// caller.
TEST(UserLog, ColourCallersGetTheAnsiLogAndCtrlZEndsIt) {
  CallHarness call;
  call.remote(true);
  call.write_file("userlog.ans", "colour\r\n\x1a" "after");
  call.write_file("userlog.asc", "plain\r\n");
  call.run([] { userlog(); });
  EXPECT_EQ(call.output(), "\x1b[37m\n\rcolour\r\n");
}

// Unlike documentation, an absent log prints no notice, only the line break.
TEST(UserLog, MissingLogShowsNothing) {
  CallHarness call;
  call.remote(false);
  EXPECT_EQ(call.run([] { userlog(); }), -1);
  EXPECT_EQ(call.output(), "\n\r");
}

TEST(Documentation, MissingFileIsReported) {
  CallHarness call;
  call.remote(false);
  documentation();
  EXPECT_EQ(call.output(), "\n\rNotify Sysop That Documentation File Missing\n\r");
}

// The file is stored in upper case but requested in lower case, so the lookup ignores case.
TEST(Documentation, ShowsTheFile) {
  CallHarness call;
  call.remote(false);
  call.write_file("THARNVIK.DOC", "How to play\r\n");
  documentation();
  EXPECT_EQ(call.output(), "\n\rHow to play\r\n");
}

}  // namespace
