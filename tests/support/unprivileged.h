// Running a piece of a test as an unprivileged user, so that file permissions
// hold: root reads a file of mode 000 as if it were open to all. When the tests
// run as root they switch to the user "nobody" in a child process; when they run
// as another user they are unprivileged already.
#pragma once

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace test_support {

// Exit code of a child that could not give up root.
inline constexpr int kCannotDropPrivileges = 125;

// In a child process: gives up root for the user "nobody" (uid 65534 when the
// user database has no such entry). Returns false when root could not be given
// up. Does nothing, successfully, when not root.
inline bool drop_privileges() {
  if (geteuid() != 0) return true;
  uid_t uid = 65534;
  gid_t gid = 65534;
  if (const passwd* pw = getpwnam("nobody")) {
    uid = pw->pw_uid;
    gid = pw->pw_gid;
  }
  if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0) return false;
  return geteuid() != 0 && setuid(0) != 0;
}

// Runs `body` in a child process without root. Returns its result (0-124), or
// nothing, with the reason in `why`, when root could not be given up.
inline std::optional<int> run_unprivileged(const std::function<int()>& body,
                                           std::string& why) {
  pid_t pid = fork();
  if (pid < 0) {
    why = "fork failed";
    return std::nullopt;
  }
  if (pid == 0) {
    if (!drop_privileges()) _exit(kCannotDropPrivileges);
    _exit(body());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status)) {
    why = "the unprivileged child did not exit normally";
    return std::nullopt;
  }
  if (WEXITSTATUS(status) == kCannotDropPrivileges) {
    why = "this machine does not let the tests switch from root to the user nobody";
    return std::nullopt;
  }
  return WEXITSTATUS(status);
}

// Lets every user enter and write the directory `dir` (a test's game directory),
// so that only the permissions of the file under test stand in the way.
inline void open_to_everyone(const std::filesystem::path& dir) {
  chmod(dir.c_str(), 0777);
}

}  // namespace test_support
