// The machine's clock and the fake clock of tests.

#include "platform/clock.h"

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/signals.h"

namespace platform {
namespace {

using namespace std::chrono_literals;

// Example: 1000 plus sleep(5) is 1005, plus advance(60) is 1065; set replaces the time rather than
// adding to it.
TEST(FakeClockTest, MovesOnlyWhenToldOrSleptOn) {
  FakeClock clock(1000);
  EXPECT_EQ(clock.now(), 1000);
  clock.sleep(5);
  EXPECT_EQ(clock.now(), 1005);
  clock.advance(60);
  EXPECT_EQ(clock.now(), 1065);
  clock.set(42);
  EXPECT_EQ(clock.now(), 42);
}

TEST(FakeClockTest, CalendarIsUtc) {
  struct Case {
    int64_t seconds;
    int year, month, day, hour, minute, second, weekday, yearday;
  };
  // tm_wday counts from Sunday as 0 and tm_yday from 0, so epoch 0, a Thursday, gives 4 and 0;
  // 86399 is the first day's last second.
  const Case cases[] = {
      {0, 1970, 1, 1, 0, 0, 0, 4, 0},
      {86399, 1970, 1, 1, 23, 59, 59, 4, 0},
      {951782400, 2000, 2, 29, 0, 0, 0, 2, 59},
      {1700000000, 2023, 11, 14, 22, 13, 20, 2, 317},
      {4102444799, 2099, 12, 31, 23, 59, 59, 4, 364},
  };
  FakeClock clock(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    std::tm t = clock.local_time(c.seconds);
    // tm_year counts from 1900 and tm_mon from 0.
    EXPECT_EQ(t.tm_year + 1900, c.year);
    EXPECT_EQ(t.tm_mon + 1, c.month);
    EXPECT_EQ(t.tm_mday, c.day);
    EXPECT_EQ(t.tm_hour, c.hour);
    EXPECT_EQ(t.tm_min, c.minute);
    EXPECT_EQ(t.tm_sec, c.second);
    EXPECT_EQ(t.tm_wday, c.weekday);
    EXPECT_EQ(t.tm_yday, c.yearday);
  }
}

TEST(SystemClockTest, NowIsTheMachinesTime) {
  SystemClock clock;
  int64_t before = std::time(nullptr);
  int64_t now = clock.now();
  // now is read between two std::time calls, so it must fall between their values.
  EXPECT_GE(now, before);
  EXPECT_LE(now, static_cast<int64_t>(std::time(nullptr)));
}

// Sets TZ for one scope.
class TimeZone {
 public:
  explicit TimeZone(const char* zone) {
    // The old TZ, if any, is kept so the destructor can restore it or unset it; tzset makes the C
    // library reread TZ.
    if (const char* old = std::getenv("TZ")) old_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~TimeZone() {
    if (old_) {
      setenv("TZ", old_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  std::optional<std::string> old_;
};

TEST(SystemClockTest, CalendarFollowsTheLocalTimeZone) {
  // In POSIX TZ strings the offset's sign is reversed: -3 means UTC plus three hours, so epoch 0
  // reads 03:00 local.
  TimeZone zone("XYZ-3");  // three hours east of UTC
  SystemClock clock;
  std::tm t = clock.local_time(0);
  EXPECT_EQ(t.tm_year + 1900, 1970);
  EXPECT_EQ(t.tm_mday, 1);
  EXPECT_EQ(t.tm_hour, 3);
}

TEST(SystemClockTest, SleepWaitsTheSeconds) {
  SystemClock clock;
  auto start = std::chrono::steady_clock::now();
  clock.sleep(0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s) << "sleep(0) returns";
  clock.sleep(1);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 1s);
}

TEST(SystemClockTest, SleepEndsWhenTheCallerHangsUp) {
  // Installed handlers let SIGHUP end the sleep and be recorded instead of ending the process; the
  // reset clears any earlier flag.
  install_signal_handlers();
  reset_signals_for_testing();
  SystemClock clock;
  pthread_t sleeper = pthread_self();
  std::atomic<bool> awake{false};
  std::thread hang_up([&] {
    // Repeated, in case the first one comes before the sleep starts.
    while (!awake) {
      std::this_thread::sleep_for(100ms);
      // Targets the test's own thread, the one blocked in sleep(30).
      if (!awake) pthread_kill(sleeper, SIGHUP);
    }
  });
  auto start = std::chrono::steady_clock::now();
  clock.sleep(30);
  auto slept = std::chrono::steady_clock::now() - start;
  awake = true;
  hang_up.join();
  // Under 10 s against a 30 s sleep shows the hangup cut it short.
  EXPECT_LT(slept, 10s);
  EXPECT_TRUE(hangup_received());
  reset_signals_for_testing();
}

}  // namespace
}  // namespace platform
