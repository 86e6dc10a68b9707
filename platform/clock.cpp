// The machine's clock and the fake clock's calendar.

#include "platform/clock.h"

#include <errno.h>

#include "platform/signals.h"

namespace platform {

int64_t SystemClock::now() { return static_cast<int64_t>(std::time(nullptr)); }

std::tm SystemClock::local_time(int64_t seconds) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm result{};
  localtime_r(&t, &result);
  return result;
}

void SystemClock::sleep(int seconds) {
  timespec left{seconds > 0 ? seconds : 0, 0};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    if (hangup_received() || terminate_received()) return;
  }
}

std::tm FakeClock::local_time(int64_t seconds) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm result{};
  gmtime_r(&t, &result);
  return result;
}

}  // namespace platform
