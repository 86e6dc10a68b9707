// Finding and running the sysop's shell.

#include "platform/shell.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/signals.h"

namespace platform {
namespace {

// Sets or unsets environment variable `name` for one scope.
class EnvSetting {
 public:
  // Copies the old value before set() runs, because setenv may change or free the string that
  // getenv returned.
  EnvSetting(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    set(value);
  }
  // Puts back the old value, or unsets the variable when it was unset. Two settings in one scope
  // are undone in reverse order.
  ~EnvSetting() { set(old_ ? old_->c_str() : nullptr); }

 private:
  void set(const char* value) {
    if (value != nullptr) {
      setenv(name_, value, 1);
    } else {
      unsetenv(name_);
    }
  }
  const char* name_;
  std::optional<std::string> old_;
};

// Each case's settings are undone when its loop body ends, so every case starts from the
// environment the test began with.
TEST(ShellTest, ShellCommandComesFromTheEnvironment) {
  struct Case {
    const char* comspec;  // null: unset
    const char* shell;
    const char* expected;
  };
  // An empty COMSPEC counts as unset, so SHELL decides; when both are empty or unset, the fallback
  // is /bin/sh.
  const Case cases[] = {
      {"/usr/bin/zsh", "/bin/bash", "/usr/bin/zsh"},
      {"", "/bin/bash", "/bin/bash"},
      {nullptr, "/bin/bash", "/bin/bash"},
      {nullptr, "", "/bin/sh"},
      {nullptr, nullptr, "/bin/sh"},
      {"", "", "/bin/sh"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.comspec ? c.comspec : "(unset)") << " / "
                                    << (c.shell ? c.shell : "(unset)"));
    EnvSetting comspec("COMSPEC", c.comspec);
    EnvSetting shell("SHELL", c.shell);
    EXPECT_EQ(shell_command(), c.expected);
  }
}

// Writes an executable /bin/sh script with `body` and returns its path.
std::string script(const std::string& name, const std::string& body) {
  std::string path = testing::TempDir() + "orvek_shell_test_" + name;
  // The temporary stream closes at the end of this statement, so the script is complete before
  // chmod and exec. Calls with the same name overwrite the earlier script.
  std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
  chmod(path.c_str(), 0755);
  return path;
}

TEST(ShellTest, RunAndWaitReturnsTheExitStatus) {
  struct Case {
    std::string command;
    int expected;
  };
  // A missing program still makes the child exit 127, but the errno it writes to the report pipe
  // turns the result into -1. The killed script ends by signal 9, so the result is 128 + 9 = 137.
  const Case cases[] = {
      {"true", 0},
      {"false", 1},
      {script("exit3", "exit 3"), 3},
      {"/nonexistent/orvek-no-such-shell", -1},
      {"orvek-no-such-shell-on-path", -1},
      {script("killed", "kill -KILL $$"), 128 + SIGKILL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(run_and_wait(c.command), c.expected);
  }
}

TEST(ShellTest, ChildGetsDefaultSignalsWhateverTheDoorDoes) {
  // Ignored dispositions and the blocked mask both survive exec. Each script below exits 0 unless
  // exec_child has reset both; with SIGTERM (15) blocked here, for example, the child must still
  // end with 143.
  install_signal_handlers();  // the door ignores SIGPIPE and the keyboard's signals
  sigset_t blocked, old;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGHUP);
  sigaddset(&blocked, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &blocked, &old);
  for (int signal : {SIGPIPE, SIGHUP, SIGTERM, SIGINT, SIGQUIT}) {
    SCOPED_TRACE(signal);
    std::string path = script("signal", "kill -" + std::to_string(signal) + " $$\nexit 0");
    EXPECT_EQ(run_and_wait(path), 128 + signal);
  }
  // None of the signals the door ignores stays ignored in the shell's programs.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // The line reads "SigIgn:" followed by a tab and a hex mask; substr(7) skips the label and
  // stoull skips the tab. Bit signal - 1 is set when a signal is ignored, so SIGPIPE (13) is bit
  // 12, 0x1000.
  EXPECT_EQ(run_and_wait(script("ignored", "exec grep SigIgn /proc/self/status"), fds[1]), 0);
  close(fds[1]);
  char buffer[128] = {};
  ssize_t n = read(fds[0], buffer, sizeof buffer - 1);
  close(fds[0]);
  ASSERT_GT(n, 0);
  unsigned long long ignored = std::stoull(std::string(buffer).substr(7), nullptr, 16);
  for (int signal : {SIGPIPE, SIGINT, SIGQUIT, SIGTSTP}) {
    EXPECT_EQ(ignored & (1ULL << (signal - 1)), 0u) << signal;
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  // Clears the flags and drains the wake-up pipe for the tests that follow.
  reset_signals_for_testing();
}

// run_and_wait ignores SIGINT only while it waits, and must put back whatever action was there
// before.
TEST(ShellTest, DoorsInterruptHandlingIsBackAfterTheShell) {
  struct sigaction before {}, after {};
  sigaction(SIGINT, nullptr, &before);
  EXPECT_EQ(run_and_wait("true"), 0);
  sigaction(SIGINT, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
}

TEST(ShellTest, RunsOnTheGivenTerminal) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  std::string path = script("terminal", "echo on-the-console\nexit 0");
  EXPECT_EQ(run_and_wait(path, fds[1]), 0);
  close(fds[1]);
  char buffer[64] = {};
  ssize_t n = read(fds[0], buffer, sizeof buffer - 1);
  close(fds[0]);
  EXPECT_EQ(std::string(buffer, n > 0 ? n : 0), "on-the-console\n");
}

}  // namespace
}  // namespace platform
