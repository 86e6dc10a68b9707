// Signal flags and the pipe that wakes poll().

#include "platform/signals.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>

#include <gtest/gtest.h>

namespace platform {
namespace {

// A timeout of 0 makes poll answer at once without waiting.
bool readable(int fd) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, 0) > 0;
}

class SignalsTest : public ::testing::Test {
 protected:
  // Handlers go in first so that the pipe exists. The reset then clears the process-wide flags and
  // drains any bytes an earlier test left behind.
  void SetUp() override {
    install_signal_handlers();
    reset_signals_for_testing();
  }
  void TearDown() override { reset_signals_for_testing(); }
};

TEST_F(SignalsTest, EachSignalSetsItsOwnFlagAndWakesThePipe) {
  struct Case {
    int signal;
    bool hangup;
    bool terminate;
  };
  for (const Case& c : {Case{SIGHUP, true, false}, Case{SIGTERM, false, true}}) {
    SCOPED_TRACE(c.signal);
    reset_signals_for_testing();
    EXPECT_FALSE(readable(signal_fd()));
    // raise returns only after the handler has run, so the flags and the pipe can be checked
    // straight away.
    raise(c.signal);
    EXPECT_EQ(hangup_received(), c.hangup);
    EXPECT_EQ(terminate_received(), c.terminate);
    EXPECT_TRUE(readable(signal_fd()));
    reset_signals_for_testing();
    EXPECT_FALSE(hangup_received());
    EXPECT_FALSE(terminate_received());
    EXPECT_FALSE(readable(signal_fd()));
  }
}

TEST_F(SignalsTest, SigpipeAndTheKeyboardsSignalsAreIgnored) {
  for (int signal : {SIGPIPE, SIGINT, SIGQUIT, SIGTSTP}) {
    raise(signal);  // would end or stop the test process if not ignored
    struct sigaction action {};
    sigaction(signal, nullptr, &action);
    EXPECT_EQ(action.sa_handler, SIG_IGN) << signal;
  }
}

TEST_F(SignalsTest, HandlersInterruptBlockingCalls) {
  for (int signal : {SIGHUP, SIGTERM}) {
    struct sigaction action {};
    sigaction(signal, nullptr, &action);
    // Without SA_RESTART, a blocking read, write or poll returns EINTR, so the line can check
    // hangup_received() instead of staying blocked.
    EXPECT_FALSE(action.sa_flags & SA_RESTART) << signal;
  }
}

TEST_F(SignalsTest, PipeIsNonBlockingCloseOnExecAndKeptAcrossInstalls) {
  int fd = signal_fd();
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(fcntl(fd, F_GETFL) & O_NONBLOCK);
  EXPECT_TRUE(fcntl(fd, F_GETFD) & FD_CLOEXEC);
  // A second install keeps the existing pipe, so anything polling signal_fd() keeps waiting on the
  // right descriptor.
  install_signal_handlers();
  EXPECT_EQ(signal_fd(), fd);
}

}  // namespace
}  // namespace platform
