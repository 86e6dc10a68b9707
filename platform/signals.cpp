// Signal handlers of the door: flags plus a self-pipe that wakes poll().

#include "platform/signals.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <initializer_list>

namespace platform {
namespace {

volatile sig_atomic_t hangup_flag = 0;
volatile sig_atomic_t terminate_flag = 0;
int pipe_read = -1;
int pipe_write = -1;
SignalHook signal_hook = nullptr;

// Wakes a poll() on the pipe's read end. A full pipe is already awake.
void wake() {
  char byte = 1;
  [[maybe_unused]] ssize_t ignored = write(pipe_write, &byte, 1);
}

void on_hangup(int) {
  int saved_errno = errno;
  hangup_flag = 1;
  wake();
  errno = saved_errno;
}

void on_terminate(int) {
  int saved_errno = errno;
  terminate_flag = 1;
  wake();
  errno = saved_errno;
}

void on_window_change(int) {
  int saved_errno = errno;
  wake();
  errno = saved_errno;
}

// Installs `handler` for `signal`, without SA_RESTART so that a blocking call
// returns EINTR.
void handle(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  sigaction(signal, &action, nullptr);
}

}  // namespace

void install_signal_handlers() {
  if (pipe_read < 0) {
    int fds[2];
    if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
      pipe_read = fds[0];
      pipe_write = fds[1];
    }
  }
  handle(SIGHUP, on_hangup);
  handle(SIGTERM, on_terminate);
  handle(SIGWINCH, on_window_change);
  for (int keyboard_signal : {SIGPIPE, SIGINT, SIGQUIT, SIGTSTP}) handle(keyboard_signal, SIG_IGN);
}

bool hangup_received() {
  return signal_hook ? signal_hook(SignalFlag::hangup, hangup_flag != 0) : hangup_flag != 0;
}

bool terminate_received() {
  return signal_hook ? signal_hook(SignalFlag::terminate, terminate_flag != 0)
                     : terminate_flag != 0;
}

void set_signal_hook(SignalHook hook) { signal_hook = hook; }

int signal_fd() { return pipe_read; }

void clear_signal_fd() {
  char buffer[64];
  if (pipe_read >= 0) {
    while (read(pipe_read, buffer, sizeof buffer) > 0) {
    }
  }
}

void reset_signals_for_testing() {
  hangup_flag = 0;
  terminate_flag = 0;
  clear_signal_fd();
}

}  // namespace platform
