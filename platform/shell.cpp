// Running the sysop's shell as a child process.

#include "platform/shell.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace platform {
namespace {

// Returns the value of environment variable `name`, or "" when unset.
std::string env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// In the child: gives the program the dispositions and mask of a fresh process,
// then runs `command`. On failure writes errno to `report_fd` and exits 127.
[[noreturn]] void exec_child(const std::string& command, int terminal_fd, int report_fd) {
  if (terminal_fd >= 0) {
    for (int fd : {0, 1, 2}) dup2(terminal_fd, fd);
  }
  for (int number : {SIGPIPE, SIGHUP, SIGTERM, SIGINT, SIGQUIT, SIGTSTP}) signal(number, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  execlp(command.c_str(), command.c_str(), static_cast<char*>(nullptr));
  int error = errno;
  [[maybe_unused]] ssize_t ignored = write(report_fd, &error, sizeof error);
  _exit(127);
}

// Returns true when the child reported on `report_fd` that exec failed.
bool exec_failed(int report_fd) {
  int error;
  ssize_t n;
  do {
    n = read(report_fd, &error, sizeof error);
  } while (n < 0 && errno == EINTR);
  return n > 0;
}

// Waits for `pid`. Returns its exit status, 128 + the signal that ended it, or -1.
int wait_for(pid_t pid) {
  int status;
  pid_t done;
  do {
    done = waitpid(pid, &status, 0);
  } while (done < 0 && errno == EINTR);
  if (done < 0) return -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

std::string shell_command() {
  for (const char* name : {"COMSPEC", "SHELL"}) {
    std::string value = env(name);
    if (!value.empty()) return value;
  }
  return "/bin/sh";
}

int run_and_wait(const std::string& command, int terminal_fd) {
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return -1;
  // As system() does: keys typed at the shell interrupt it, not the door.
  struct sigaction ignore {}, old_int, old_quit;
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, &old_int);
  sigaction(SIGQUIT, &ignore, &old_quit);
  pid_t pid = fork();
  if (pid == 0) exec_child(command, terminal_fd, report[1]);
  close(report[1]);
  int result = -1;
  if (pid > 0) {
    bool failed = exec_failed(report[0]);
    result = wait_for(pid);
    if (failed) result = -1;
  }
  close(report[0]);
  sigaction(SIGINT, &old_int, nullptr);
  sigaction(SIGQUIT, &old_quit, nullptr);
  return result;
}

}  // namespace platform
