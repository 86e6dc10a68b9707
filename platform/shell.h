// Running the sysop's command shell: COMSPEC if set and not empty, else SHELL,
// else /bin/sh. The caller waits while it runs.
#pragma once

#include <string>

namespace platform {

// Returns the shell to run, from the environment.
std::string shell_command();

// Runs the program `command` (a path, or a name looked up in PATH; no arguments)
// through fork and exec, and waits for it. Its standard input, output and error
// are `terminal_fd` when that is not -1, else the door's own. The child starts with default signal dispositions and no
// blocked signals; the door ignores SIGINT and SIGQUIT while it waits. Returns
// the child's exit status, 128 + the signal that ended it, or -1 when it could
// not be started (fork or exec failed).
int run_and_wait(const std::string& command, int terminal_fd = -1);

}  // namespace platform
