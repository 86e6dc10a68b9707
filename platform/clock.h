// The clock: wall-clock seconds, local date and time, and sleeping. Everything in
// the game that reads the time or waits goes through one Clock, so tests can run a
// whole call on a fake clock whose sleeps cost nothing.
#pragma once

#include <cstdint>
#include <ctime>
#include <span>

namespace platform {

class Clock {
 public:
  virtual ~Clock() = default;
  // Returns seconds since 1970-01-01 00:00 UTC.
  virtual int64_t now() = 0;
  // Returns the local calendar time of `seconds` (seconds since 1970).
  virtual std::tm local_time(int64_t seconds) = 0;
  // Waits `seconds` seconds.
  virtual void sleep(int seconds) = 0;
  // Waits `seconds` seconds, or less when one of the descriptors `watched`
  // hangs up (input waiting on them does not end it).
  virtual void sleep_watching(int seconds, std::span<const int> watched) {
    (void)watched;
    sleep(seconds);
  }
};

// The machine's clock and time zone. Its sleeps end early when SIGHUP or SIGTERM
// arrives, so a caller hanging up is noticed at once.
class SystemClock : public Clock {
 public:
  int64_t now() override;
  std::tm local_time(int64_t seconds) override;
  void sleep(int seconds) override;
  void sleep_watching(int seconds, std::span<const int> watched) override;
};

// A clock for tests: starts at `start`, moves only when told or when slept on,
// and gives calendar times in UTC so results do not depend on the machine.
class FakeClock : public Clock {
 public:
  explicit FakeClock(int64_t start) : now_(start) {}
  int64_t now() override { return now_; }
  std::tm local_time(int64_t seconds) override;
  void sleep(int seconds) override { now_ += seconds; }
  void advance(int64_t seconds) { now_ += seconds; }
  void set(int64_t seconds) { now_ = seconds; }

 private:
  int64_t now_;
};

}  // namespace platform
