#include "door/timelimit.h"

#include <gtest/gtest.h>

#include "door/devices.h"
#include "door/session.h"
#include "tests/support/call_harness.h"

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

TEST(TimeLimit, CurrentTimeText) {
  CallHarness call;
  call.remote(false);
  currenttime();
  EXPECT_EQ(call.output(), "\n\r\n\rCurrent Time Is Mon Jan 08 21:05:09 1990\n\n\r\n\r");
  EXPECT_EQ(date_text(CallHarness::kStart).size(), 25u);
}

}  // namespace
