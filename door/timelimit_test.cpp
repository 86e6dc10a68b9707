#include "door/timelimit.h"

#include <gtest/gtest.h>

#include "data/gamefiles.h"
#include "door/devices.h"
#include "door/session.h"
#include "door/world.h"
#include "tests/support/call_harness.h"
#include "town/command.h"

namespace {

TEST(TimeLimit, CapAtThirtyMinutesAndCountDown) {
  CallHarness call;
  session.timeleft = 45;
  findendtime();
  EXPECT_EQ(session.timeleft, 30);
  EXPECT_EQ(session.endtime, CallHarness::kStart + 1800);
  call.clock.advance(1);
  calctimeleft();
  EXPECT_EQ(session.timeleft, 29);
  call.clock.advance(1800 - 1 - 59);
  calctimeleft();
  EXPECT_EQ(session.timeleft, 0);
}

TEST(TimeLimit, TimeUpAtATownPromptEndsTheCallAndSaves) {
  CallHarness call;
  call.new_game();
  call.login("Tharnviks");
  call.remote(false);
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
  call.login("Tharnviks");
  call.remote(false);
  session.timeleft = 30;
  findendtime();
  call.caller->type("c\r");
  call.caller->type("*\r");
  call.clock.advance(125);
  call.run([&] { command(); });
  EXPECT_NE(call.output().find("\n\r[27] Cross Roads"), std::string::npos);
}

TEST(TimeLimit, CurrentTimeText) {
  CallHarness call;
  call.remote(false);
  currenttime();
  EXPECT_EQ(call.output(), "\n\r\n\rCurrent Time Is Mon Jan 08 21:05:09 1990\n\n\r\n\r");
  EXPECT_EQ(date_text(CallHarness::kStart).size(), 25u);
}

}  // namespace
