// The machine's clock and the fake clock's calendar.

#include "platform/clock.h"

#include <errno.h>
#include <poll.h>

#include <chrono>
#include <vector>

#include "platform/signals.h"

namespace platform {

int64_t SystemClock::now() { return static_cast<int64_t>(std::time(nullptr)); }

std::tm SystemClock::local_time(int64_t seconds) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm result{};
  // localtime_r follows the process's TZ setting, so results depend on the machine's zone.
  localtime_r(&t, &result);
  return result;
}

void SystemClock::sleep(int seconds) {
  timespec left{seconds > 0 ? seconds : 0, 0};
  // After EINTR, left holds the unslept time, so only the remainder is slept again unless a hangup
  // or terminate arrived.
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    if (hangup_received() || terminate_received()) return;
  }
}

void SystemClock::sleep_watching(int seconds, std::span<const int> watched) {
  using namespace std::chrono;
  auto end = steady_clock::now() + std::chrono::seconds(seconds > 0 ? seconds : 0);
  std::vector<pollfd> fds;
  // Input waiting does not wake poll; only hangups do, plus POLLHUP, POLLERR and POLLNVAL, which
  // poll always reports.
  for (int fd : watched) fds.push_back(pollfd{fd, POLLRDHUP, 0});
  if (signal_fd() >= 0) fds.push_back(pollfd{signal_fd(), POLLIN, 0});
  for (;;) {
    if (hangup_received() || terminate_received()) return;
    auto left = duration_cast<milliseconds>(end - steady_clock::now()).count();
    if (left <= 0) return;
    int ready = poll(fds.data(), fds.size(), static_cast<int>(left));
    clear_signal_fd();
    if (ready <= 0) continue;  // the time is up, or a signal: look again
    // Only the caller's entries are checked; the signal descriptor after them merely wakes the
    // loop to recheck the flags.
    for (size_t i = 0; i < watched.size(); ++i) {
      if (fds[i].revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) return;
    }
  }
}

std::tm FakeClock::local_time(int64_t seconds) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm result{};
  // gmtime_r ignores TZ, so tests get the same calendar on any machine.
  gmtime_r(&t, &result);
  return result;
}

}  // namespace platform
