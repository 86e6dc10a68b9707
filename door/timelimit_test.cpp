/*
 * Tests the time limit, the idle limit and pause_seconds with a CallHarness whose fake clock
 * starts at CallHarness::kStart. The time-limit tests move the clock and call findendtime and
 * calctimeleft directly. The idle tests make a game, log in, script the caller's lines, keep the
 * line open and run a body under call.run, which returns the call's exit code and leaves the
 * output and the saved files to check.
 */
#include "door/timelimit.h"

#include <gtest/gtest.h>

#include "data/gamefiles.h"
#include "data/world.h"
#include "door/devices.h"
#include "door/input.h"
#include "door/session.h"
#include "door/terminal.h"
#include "platform/wait.h"
#include "tests/support/call_harness.h"

namespace {

TEST(TimeLimit, CapAtThirtyMinutesAndCountDown) {
  CallHarness call;
  session.timeleft = 45;
  findendtime();
  EXPECT_EQ(session.timeleft, 30);
  // 30 minutes × 60 gives 1800 seconds after the start.
  EXPECT_EQ(session.endtime, CallHarness::kStart + 1800);
  call.clock.advance(1);
  calctimeleft();
  // One second has gone, leaving 1799 seconds, which is 29 whole minutes.
  EXPECT_EQ(session.timeleft, 29);
  // The clock now stands 59 seconds before the end: 0 minutes, and the call goes on.
  call.clock.advance(1800 - 1 - 59);
  calctimeleft();
  EXPECT_EQ(session.timeleft, 0);
}

TEST(TimeLimit, CountsDownAcrossTheYear2038) {
  // The end of the call is kept in 32 bits (adventur.inf has it so); the time
  // left is its distance from now in those 32 bits, past 2038-01-19 too.
  for (int64_t start : {int64_t{2147483647} - 1000, int64_t{2147483647} + 600, int64_t{4000000000}}) {
    CallHarness call;
    call.clock.set(start);
    session.timeleft = 30;
    findendtime();
    call.clock.advance(601);
    calctimeleft();
    EXPECT_EQ(session.timeleft, 19) << start;
  }
}

TEST(TimeLimit, CurrentTimeText) {
  CallHarness call;
  call.remote(false);
  currenttime();
  EXPECT_EQ(call.output(), "\n\r\n\rCurrent Time Is Mon Jan 08 21:05:09 1990\n\n\r\n\r");
  // 24 characters plus the newline.
  EXPECT_EQ(date_text(CallHarness::kStart).size(), 25u);
}

const std::string kIdleEnd =
    "\n\r\n\rYou have been idle too long, Lord!!\n\r"
    "One moment while I update your information!!\n\r";

// A remote caller who answers `lines` ("\r" ends each) and then sits at the line.
void silent_after(CallHarness& call, const std::string& lines) {
  call.new_game();
  call.login(CallHarness::kSysop);
  call.remote(false);
  call.answer(lines);
  call.caller->stay_on_line();
  session.idle_seconds = 300;
  // Cleared so the idle end, which leaves it at 0, can be told apart from a lost carrier, which
  // sets it.
  world.character[world.location].gremlinmark = 0;
}

// Plural only: the tests never warn with one second left.
std::string warning(int seconds) {
  return "\n\r\n\rAre you still there, Lord?  Press a key, or your call ends in " +
         std::to_string(seconds) + " seconds!!\n\r";
}

void prompt_and_read() {
  pwhite("\n\r--> ");
  getstring();
}

TEST(IdleLimit, AClockSetBackStartsTheIdleCountAgain) {
  CallHarness call;
  silent_after(call, "");
  call.clock.set(CallHarness::kStart + 1000);
  // The idle count starts at this first call, because idle_since is 0: 300 - 60 = 240 seconds
  // until the warning.
  EXPECT_EQ(idle_seconds_left(), 240);  // the warning comes a minute before the end
  call.clock.set(CallHarness::kStart - 1000000000);
  // With the clock set a billion seconds back, the count starts again from the new now and gives
  // 240 again.
  EXPECT_EQ(idle_seconds_left(), 240);
}

TEST(IdleLimit, WarnsAMinuteBeforeThenSavesAndEndsWithoutTheGremlinMark) {
  CallHarness call;
  silent_after(call, "");
  world.character[world.location].gold = 777;
  // Nothing is typed: the wait ends at 240 with the warning and the reprinted prompt, and at 300
  // with the idle end.
  int code = call.run([] {
    pwhite("Your choice --> ");
    getstring();
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(call.clock.now(), CallHarness::kStart + 300);
  EXPECT_EQ(call.output(), "Your choice --> " + warning(60) + "\n\rYour choice --> " + kIdleEnd);
  // Without its three line ends the warning must fit in 79 columns.
  EXPECT_LE(warning(60).size() - std::string("\n\r\n\r\n\r").size(), 79u)
      << "the warning fits on an 80-column screen without wrapping";
  character_rec saved[kSlots];
  ASSERT_TRUE(load_characters(saved));
  // The gold set before the call is in the file, so the idle end saved the character.
  EXPECT_EQ(double(saved[world.location].gold), 777);
  EXPECT_EQ(saved[world.location].gremlinmark, 0);
}

TEST(IdleLimit, TypingStartsTheIdleTimeAgain) {
  CallHarness call;
  silent_after(call, "a\rb\r");
  int code = call.run([&] {
    prompt_and_read();  // "a", at once
    call.clock.advance(250);
    prompt_and_read();  // warned at once; "b" is typed then
    EXPECT_STREQ(session.command_string, "b");
    prompt_and_read();
  });
  EXPECT_EQ(code, 0);
  // "b", typed at 250, restarts the count, so the call ends 300 seconds later.
  EXPECT_EQ(call.clock.now(), CallHarness::kStart + 250 + 300);
  // At 250 the warning is already due and shows 50 seconds; after "b" a full 60-second warning
  // comes before the end.
  EXPECT_EQ(call.output(), "\n\r--> a" "\n\r--> " + warning(50) + "\n\r--> b" "\n\r--> " + warning(60) +
                               "\n\r--> " + kIdleEnd);
}

// Without a limit getstring waits on the script with no timeout, so the empty script runs out
// (ScriptExhausted) and the clock never moves.
TEST(IdleLimit, NoneForALocalSessionOrWhenTurnedOff) {
  for (bool local : {true, false}) {
    CallHarness call;
    if (local) {
      call.local(false);
      session.idle_seconds = 300;
    } else {
      call.remote(false);
      call.caller->stay_on_line();
      session.idle_seconds = 0;
    }
    EXPECT_THROW(call.run([] { getstring(); }), platform::ScriptExhausted) << local;
    EXPECT_EQ(call.clock.now(), CallHarness::kStart) << local;
  }
}

// A hang-up during the pause ends the call at once with code 0 and sets the gremlin mark, unlike
// the idle end.
TEST(Pause, AHangUpEndsTheCallAtOnce) {
  CallHarness call;
  call.new_game();
  call.login(CallHarness::kSysop);
  call.remote(false);
  call.caller->hang_up();
  EXPECT_EQ(call.run([] { pause_seconds(2); }), 0);
  EXPECT_EQ(world.character[world.location].gremlinmark, 1);
}

}  // namespace
