// gamelocked: runs a command while holding the game directory's lock, so that
// no call and no other program of the game writes a file meanwhile.
//
//   gamelocked COMMAND [ARGUMENT ...]
//
// In the game directory (the working directory) it waits for the lock as every
// program of the game does, runs COMMAND, and releases the lock when COMMAND
// has ended (COMMAND itself does not inherit it). Exit code: COMMAND's, 128 +
// the signal number when a signal ended it; 1 when the lock could not be had or
// COMMAND could not be started; 2 for the usage.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>

#include "data/gamelock.h"
#include "utils/arguments.h"

extern char** environ;

namespace {

constexpr const char* kUsage =
    "Usage: gamelocked COMMAND [ARGUMENT ...]\n"
    "Runs COMMAND in the game directory (the working directory) while holding the\n"
    "game's lock: callers' saves and the other programs wait until it has ended.\n";

// Runs argv[0] with its arguments and waits for it. Returns its exit code as a
// shell reports it.
int run(char** argv) {
  pid_t pid = 0;
  int error = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv, environ);
  if (error != 0) {
    std::cerr << "gamelocked: " << argv[0] << ": " << std::strerror(error) << "\n";
    return kExitFailed;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return kExitFailed;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h") {
    (argc < 2 ? std::cerr : std::cout) << kUsage;
    return kExitUsage;
  }
  GameLock lock;
  if (!lock.held()) {
    std::cerr << "gamelocked: " << lock_problem(lock.error()) << "; " << argv[1] << " was not run\n";
    return kExitFailed;
  }
  return run(argv + 1);
}
