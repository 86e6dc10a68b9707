/*
 * Drives the status bar, chat, shell and screen save through an in-memory call harness. Each test
 * feeds keyboard groups and caller text, then compares what the caller received, the local screen
 * cells and the session state. Chat and shell tests start a game and log in first, then run
 * getstring in the harness so the function keys arrive while a line is being read.
 */
#include "door/sysop.h"

#include <gtest/gtest.h>

#include "data/world.h"
#include "door/devices.h"
#include "door/input.h"
#include "door/session.h"
#include "door/terminal.h"
#include "platform/keyboard.h"
#include "tests/support/call_harness.h"

namespace {

TEST(StatusBar, TextForEachBbsType) {
  struct Case {
    const char* bbstype;
    int node;
    const char* logon;
    const char* text;  // the bar from its first cell, over both rows
  } cases[] = {
      {"PCB", 3, "21:05",
       "3 (Local) - JOHN SMITH                Tharnviks 3.2.9.4       21:05"
       "  F5 = SHELL   F10 = CHAT                 Alt-X = Exit Door Immediately"},
      {"QBBS", 0, "",
       "  (Local) - JOHN SMITH                Tharnviks 3.2.9.4            "
       "  F5 = SHELL   F10 = CHAT                 Alt-X = Exit Door Immediately"},
      {"DOOR32", 12, "",
       "12(Local) - JOHN SMITH                Tharnviks 3.2.9.4            "
       "  F5 = SHELL   F10 = CHAT                 Alt-X = Exit Door Immediately"},
  };
  for (const Case& c : cases) {
    CallHarness call;
    session.BBSTYPE = c.bbstype;
    session.node = c.node;
    session.pcblogon = c.logon;
    session.DisplayBaud = "Local";
    session.DisplayName = "JOHN SMITH";
    DisplayBar();
    std::string text = c.text;
    std::string first = devices.screen.text(24);
    // The bar runs from row 24 into row 25: row 24 holds the first 67 characters plus "  F5 =
    // SHELL", and its 80th cell is the blank the test appends before comparing.
    EXPECT_EQ(first + " ", text.substr(0, 80)) << c.bbstype;
    EXPECT_EQ(devices.screen.text(25), text.substr(80)) << c.bbstype;
    // Cell 1 holds the node number in 0x4E for PCB and DOOR32, while QuickBBS writes its blanks in
    // the bar's 0x70.
    EXPECT_EQ(devices.screen.cell(24, 1).attr, c.bbstype == std::string("QBBS") ? 0x70 : 0x4E);
    EXPECT_EQ(devices.screen.cell(24, 5).attr, 0x70);
    EXPECT_EQ(devices.screen.cell(25, 80).attr, 0x70);
    EXPECT_EQ((devices.screen.window()), (platform::Window{1, 1, 80, 23}));
  }
}

TEST(StatusBar, GameTextNeverScrollsIntoTheBar) {
  CallHarness call;
  session.BBSTYPE = "QBBS";
  session.DisplayBaud = "2400";
  session.DisplayName = "X";
  DisplayBar();
  std::string bar = devices.screen.text(24);
  // Forty lines overflow the 23-line window, yet row 24 must come out unchanged.
  for (int i = 0; i < 40; ++i) local_write("game line\n\r");
  EXPECT_EQ(devices.screen.text(24), bar);
}

// Each wait of an in-memory call releases the next keyboard group and the next
// piece the caller types, together; local keys are handled first. The caller's
// pieces arrive in one burst each, as today's terminals send a line.
TEST(SysopChat, EnteredAndLeftFromAPromptWithNothingLost) {
  CallHarness call;
  call.new_game();
  call.login(CallHarness::kSysop);
  call.remote(true);
  // An empty group lets the first wait release only "ab", which getstring takes before F10
  // arrives.
  call.keyboard.press({});
  call.caller->type("ab");
  call.keyboard.press({platform::kKeyF10});
  call.caller->type("");
  call.keyboard.press({'h', 'i', 13});
  // CR LF gives one line break and the last CR another, matching the two pwhite breaks in the
  // expected output.
  call.caller->type("yo there\r\nsecond\r\0");
  call.keyboard.press({27});
  call.caller->type("c\r");
  call.run([] {
    pyellow("\n\r[");
    pwhite("29");
    pred("] --> ");
    getstring();
  });
  EXPECT_EQ(session.ChatModeOn, 0);
  // The redrawn prompt starts at "[": the caller's line is counted from the last line end, so the
  // "\n\r" sent before it is not repeated.
  EXPECT_EQ(call.output(),
            "\x1b[33m\n\r[\x1b[37m29\x1b[31m] --> ab"
            "\x1b[32m\n\rSysop Breaking In To Chat... hi\x1b[37m\n\ryo there\x1b[37m\n\rsecond"
            "\x1b[37m\n\r\n\rEnding Chat Mode...\n\r"
            "\n\r\x1b[33m[\x1b[37m29\x1b[31m] --> ab"  // the prompt again, with what was typed
            "c");
  // "abc" shows that the "ab" typed before the chat survived it.
  EXPECT_STREQ(session.command_string, "abc");
  EXPECT_TRUE(CallHarness::screen_shows("ESC or F10 to Exit Chat Mode.."));
  EXPECT_TRUE(CallHarness::screen_shows("yo there"));
  int last = devices.screen.cursor_row();
  EXPECT_EQ(devices.screen.text(last), "[29] --> abc") << "the sysop sees the prompt again too";
}

TEST(SysopChat, F10EndsItAndAltXEndsTheCall) {
  CallHarness call;
  call.new_game();
  call.login(CallHarness::kSysop);
  call.remote(false);
  // Two F10 presses enter and leave the chat in a local session, then the caller's "ok" ends the
  // line.
  call.keyboard.press({platform::kKeyF10});
  call.caller->type("");
  call.keyboard.press({platform::kKeyF10});
  call.caller->type("ok\r");
  call.run([] { getstring(); });
  EXPECT_STREQ(session.command_string, "ok");

  call.keyboard.press({platform::kKeyF10});
  call.caller->type("");
  call.keyboard.press({platform::kKeyAltX});
  call.caller->type("");
  // Alt-X inside the chat goes through fkey2, which writes charac.inf and returns to the BBS; run
  // then yields 0.
  EXPECT_EQ(call.run([] { getstring(); }), 0);
  EXPECT_NE(call.file("charac.inf"), "");
  EXPECT_TRUE(CallHarness::screen_shows("Returning to BBS...."));
}

TEST(SysopShell, RunsTheShellAndRestoresTheScreen) {
  CallHarness call;
  call.new_game();
  call.login(CallHarness::kSysop);
  call.remote(false);
  std::string ran;
  devices.run_shell = [&](const std::string& command, int) {
    ran = command;
    return 0;
  };
  // The command the stub records must equal this value.
  setenv("COMSPEC", "/bin/true", 1);
  local_write("before\n\r");
  call.keyboard.press({platform::kKeyF5});
  call.caller->type("");
  call.caller->type("ok\r");
  call.run([] {
    pwhite("Name --> ");
    getstring();
  });
  unsetenv("COMSPEC");
  EXPECT_EQ(ran, "/bin/true");
  // Row 1 holds the text written before F5 and the shell notice is gone, so the snapshot was
  // restored.
  EXPECT_EQ(devices.screen.text(1), "before") << "the screen came back";
  EXPECT_FALSE(CallHarness::screen_shows("Type EXIT"));
  EXPECT_EQ(call.output(),
            "Name --> \n\rOne Moment While Sysop Shells to Dos....\n\r"
            "\n\rSysop is back from DOS\n\r\n\rName --> ok")
      << "the prompt is shown again";
  EXPECT_STREQ(session.command_string, "ok");
  EXPECT_EQ(devices.screen.text(devices.screen.cursor_row()), "Name --> ok");
}

TEST(SaveScreen, RestoresCellsWindowAndNothingTwice) {
  CallHarness call;
  devices.screen.set_window({1, 1, 80, 23});
  local_write("keep me\n\rand");
  // Stopping mid-sequence checks that savescreen keeps the interpreter's escape state.
  local_write("\x1b[3");  // half a colour sequence
  ASSERT_EQ(savescreen(1), 1);
  EXPECT_FALSE(devices.screen.in_escape());
  devices.screen.clear_screen();
  local_write("shell junk");
  EXPECT_EQ(savescreen(0), 1);
  EXPECT_EQ(devices.screen.text(1), "keep me");
  EXPECT_EQ(devices.screen.cursor_row(), 2);
  EXPECT_EQ(devices.screen.cursor_column(), 4);
  // Completes ESC [31m, so X takes attribute 4 at the saved cursor, row 2 column 4.
  local_write("1mX");  // the sequence goes on where it stopped
  EXPECT_EQ(devices.screen.cell(2, 4).ch, 'X');
  EXPECT_EQ(devices.screen.cell(2, 4).attr, 4);
  EXPECT_EQ((devices.screen.window()), (platform::Window{1, 1, 80, 23}));
  // The snapshot was released, so a second restore returns 0.
  EXPECT_EQ(savescreen(0), 0);
}

TEST(SysopShell, TheTimeInTheShellIsNoIdleTimeOfTheCaller) {
  CallHarness call;
  call.new_game();
  call.login("Tharnviks");
  call.remote(false);
  call.caller->stay_on_line();
  session.idle_seconds = 300;
  devices.run_shell = [&](const std::string&, int) {
    // Ten minutes pass in the shell against a 300-second idle limit; the activity noted after the
    // shell keeps the idle warning away, and run returns -1.
    call.clock.advance(600);
    return 0;
  };
  call.keyboard.press({platform::kKeyF5});
  call.caller->type("");
  call.caller->type("ok\r");
  EXPECT_EQ(call.run([] { getstring(); }), -1) << "the call goes on";
  EXPECT_STREQ(session.command_string, "ok");
  EXPECT_EQ(call.output().find("Are you still there"), std::string::npos);
}

}  // namespace
