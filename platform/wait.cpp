// One wait for the caller or the sysop.

#include "platform/wait.h"

#include <errno.h>
#include <poll.h>

#include <algorithm>
#include <climits>
#include <span>

#include "platform/signals.h"

namespace platform {
namespace {

// Returns true when the door has something to act on without waiting.
bool ready(Line* line, Keyboard& keyboard) {
  if (hangup_received() || terminate_received()) return true;
  if (line != nullptr && (line->input_waiting() || !line->carrier())) return true;
  return keyboard.key_waiting();
}

// Lets the in-memory devices release their next scripted input. Returns true when
// one did.
bool feed_scripts(Line* line, Keyboard& keyboard) {
  bool fed = false;
  if (keyboard.input_fd() < 0) fed = keyboard.feed_next();
  if (line != nullptr && line->input_fd() < 0) fed = line->feed_next() || fed;
  return fed;
}

// Blocks in poll() on the descriptors that are not negative, for at most
// `timeout_ms` (negative: no limit). Empties the signal descriptor when it woke
// the wait (or may have: an interrupted poll). Returns what poll() reported for
// `line_fd` (asked for POLLIN and POLLRDHUP), 0 when nothing.
short poll_until_ready(int line_fd, int keyboard_fd, int timeout_ms) {
  pollfd fds[3];
  nfds_t count = 0;
  int line_at = -1;
  int signal_at = -1;
  if (line_fd >= 0) {
    line_at = static_cast<int>(count);
    fds[count++] = pollfd{line_fd, POLLIN | POLLRDHUP, 0};
  }
  if (keyboard_fd >= 0) fds[count++] = pollfd{keyboard_fd, POLLIN, 0};
  if (signal_fd() >= 0) {
    signal_at = static_cast<int>(count);
    fds[count++] = pollfd{signal_fd(), POLLIN, 0};
  }
  // EINTR and errors return too: the caller looks again.
  int woken = poll(fds, count, timeout_ms);
  if (woken < 0 || (signal_at >= 0 && fds[signal_at].revents != 0)) clear_signal_fd();
  return woken > 0 && line_at >= 0 ? fds[line_at].revents : 0;
}

// `clock` null: no time limit.
void wait(Line* line, Keyboard& keyboard, Clock* clock, int seconds) {
  if (line != nullptr) line->flush();
  if (ready(line, keyboard)) return;
  if (feed_scripts(line, keyboard)) return;
  // An in-memory caller whose script is over has hung up meanwhile; a real line
  // was asked just now.
  bool line_scripted = line != nullptr && line->input_fd() < 0;
  if (line_scripted && ready(line, keyboard)) return;
  int line_fd = line != nullptr ? line->input_fd() : -1;
  int keyboard_fd = keyboard.input_fd();
  if (line_fd >= 0 || keyboard_fd >= 0) {
    // The longest wait poll() takes in milliseconds is some 24 days.
    int timeout_ms = clock != nullptr ? std::clamp(seconds, 0, INT_MAX / 1000) * 1000 : -1;
    short line_events = poll_until_ready(line_fd, keyboard_fd, timeout_ms);
    if (line != nullptr) line->after_wait(line_events);
    return;
  }
  if (clock == nullptr) throw ScriptExhausted();
  clock->sleep(seconds);
}

}  // namespace

void wait_for_input(Line* line, Keyboard& keyboard) { wait(line, keyboard, nullptr, 0); }

void wait_for_input(Line* line, Keyboard& keyboard, Clock& clock, int seconds) {
  wait(line, keyboard, &clock, seconds);
}

void pause_watching(Line* line, Keyboard& keyboard, Clock& clock, int seconds) {
  if (line != nullptr) line->flush();
  int fds[2];
  size_t count = 0;
  for (int fd : {line != nullptr ? line->input_fd() : -1, keyboard.input_fd()}) {
    if (fd >= 0) fds[count++] = fd;
  }
  clock.sleep_watching(seconds, std::span<const int>(fds, count));
  if (line != nullptr) line->after_wait();
}

}  // namespace platform
