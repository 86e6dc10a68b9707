// Helpers for tests of the data files and the utilities: a temporary game
// directory that is the working directory while it lives, raw file access that
// bypasses the code under test, and running a built program in a directory.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/gamelock.h"
#include "platform/files.h"
#include "tests/support/unprivileged.h"

namespace test_support {

// A fresh empty directory, made the working directory; the previous working
// directory is restored and the directory removed on destruction.
class GameDir {
 public:
  GameDir() : old_(std::filesystem::current_path()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "orvek-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    std::filesystem::current_path(path_);
  }
  ~GameDir() {
    std::filesystem::current_path(old_);
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  GameDir(const GameDir&) = delete;
  GameDir& operator=(const GameDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path old_;
  std::filesystem::path path_;
};

// How a step run by crash_at_every_operation ended.
enum class Crash { killed, completed };

// Runs `step` again and again, each time in a child process that is killed
// (SIGKILL) as it is about to do its n-th operation that changes a file, for
// n = 1, 2, ... until a run completes. Before each run `prepare` lays out the
// directory; after it, the next program (another child) takes the game
// directory's lock, which finishes whatever the killed one left unfinished and
// removes its temporary files, and this process runs `check` with n and how the
// run ended. Returns the number of runs.
inline int crash_at_every_operation(const std::function<void()>& prepare,
                                    const std::function<void()>& step,
                                    const std::function<void(int, Crash)>& check) {
  for (int n = 1; n < 1000; ++n) {
    prepare();
    pid_t pid = fork();
    if (pid == 0) {
      platform::crash_at_operation_for_testing(n);
      step();
      _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    const bool completed = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!killed && !completed) throw std::runtime_error("the step ended otherwise");
    pid_t next = fork();
    if (next == 0) _exit(GameLock().held() ? 0 : 1);
    int next_status = 0;
    waitpid(next, &next_status, 0);
    if (!WIFEXITED(next_status) || WEXITSTATUS(next_status) != 0) {
      GameLock lock;
      throw std::runtime_error("after the crash: " + lock.problem());
    }
    check(n, killed ? Crash::killed : Crash::completed);
    if (completed) return n;
  }
  throw std::runtime_error("the step never completed");
}

// The id of a process that has ended.
inline pid_t ended_process() {
  pid_t pid = fork();
  if (pid == 0) _exit(0);
  waitpid(pid, nullptr, 0);
  return pid;
}

// Returns the names of the temporary files of saves in the working directory.
inline std::vector<std::string> temporary_files() {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    std::string name = entry.path().filename().string();
    if (name.find(".tmp.") != std::string::npos) found.push_back(name);
  }
  return found;
}

// Writes `bytes` to `name` as they are, replacing it.
inline void write_raw(const std::string& name, const std::string& bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Returns the bytes of `name`, or an empty text when it cannot be read.
inline std::string read_raw(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool file_exists(const std::string& name) { return std::filesystem::exists(name); }

// Returns the bytes of a record as a text, for writing fixtures.
template <typename T>
std::string bytes_of(const T& record) {
  return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

// Little-endian encodings, written out independently of the record structs.
inline std::string le16(int16_t v) {
  uint16_t u = static_cast<uint16_t>(v);
  return std::string{static_cast<char>(u & 0xff), static_cast<char>(u >> 8)};
}

inline std::string le_double(double v) {
  uint64_t u;
  std::memcpy(&u, &v, sizeof u);
  std::string out;
  for (int i = 0; i < 8; ++i) out += static_cast<char>((u >> (8 * i)) & 0xff);
  return out;
}

struct ProgramResult {
  int exit_code = -1;  // -1 when the program did not exit normally
  std::string output;  // everything written to standard output
  std::string errors;  // everything written to standard error
};

// How run_program starts the program.
struct RunOptions {
  std::string input;              // fed to standard input (a pipe)
  std::vector<std::string> args;  // its arguments
  bool unprivileged = false;      // as the user nobody when the tests run as root
};

// Exit code of run_program's child when it could not give up root.
inline constexpr int kProgramNotStarted = 126;

// Runs `program` in directory `dir`, feeding `options.input` to its standard input
// and collecting its standard output and standard error (pipes).
inline ProgramResult run_program(const std::string& program, const std::string& dir,
                                 const RunOptions& options) {
  int in_pipe[2], out_pipe[2], err_pipe[2];
  if (pipe(in_pipe) != 0 || pipe(out_pipe) != 0 || pipe(err_pipe) != 0) {
    throw std::runtime_error("pipe failed");
  }
  pid_t pid = fork();
  if (pid == 0) {
    dup2(in_pipe[0], 0);
    dup2(out_pipe[1], 1);
    dup2(err_pipe[1], 2);
    for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]}) {
      close(fd);
    }
    if (chdir(dir.c_str()) != 0) _exit(kProgramNotStarted);
    if (options.unprivileged && !drop_privileges()) _exit(kProgramNotStarted);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& arg : options.args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(kProgramNotStarted);
  }
  close(in_pipe[0]);
  close(out_pipe[1]);
  close(err_pipe[1]);
  // The inputs of these tests are far smaller than a pipe's buffer; a program that
  // has already ended without reading leaves the write failing with EPIPE.
  signal(SIGPIPE, SIG_IGN);
  ssize_t written = write(in_pipe[1], options.input.data(), options.input.size());
  (void)written;
  close(in_pipe[1]);
  ProgramResult result;
  pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&result.output, &result.errors};
  int open_pipes = 2;
  while (open_pipes > 0 && poll(fds, 2, 20000) > 0) {
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, n);
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open_pipes;
      }
    }
  }
  for (const pollfd& p : fds) {
    if (p.fd >= 0) close(p.fd);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  return result;
}

// Runs `program` with no arguments in `dir`, feeding `input` to its standard input.
inline ProgramResult run_program(const std::string& program, const std::string& dir,
                                 const std::string& input = "") {
  return run_program(program, dir, RunOptions{input, {}, false});
}

// Every file of the working directory with its bytes (a directory, FIFO or other
// file that is no regular file stands as "<not a regular file>"), except the
// lock file, which holds no data.
inline std::map<std::string, std::string> snapshot() {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    std::string name = entry.path().filename().string();
    if (name == kLockFile) continue;
    files[name] = entry.is_regular_file() ? read_raw(name) : "<not a regular file>";
  }
  return files;
}

// One way a data file can be damaged, applied to an existing file by `make`.
struct Damage {
  const char* what;
  std::function<void(const std::string& file)> make;
  const char* cause;  // the start of what the programs report
};

// Every damage a program must report rather than use: a missing file, an empty or
// short one, and a directory, a FIFO or a device in its place.
inline std::vector<Damage> damages() {
  auto replace = [](const std::string& file) { std::filesystem::remove_all(file); };
  return {
      {"missing", replace, "missing"},
      {"empty", [](const std::string& f) { write_raw(f, ""); }, "damaged: 0 of "},
      {"one byte short",
       [](const std::string& f) {
         std::string bytes = read_raw(f);
         write_raw(f, bytes.substr(0, bytes.empty() ? 0 : bytes.size() - 1));
       },
       "damaged: "},
      {"a directory",
       [replace](const std::string& f) {
         replace(f);
         std::filesystem::create_directories(f + "/x");
       },
       "not a regular file"},
      {"a FIFO",
       [replace](const std::string& f) {
         replace(f);
         if (mkfifo(f.c_str(), 0666) != 0) throw std::runtime_error("mkfifo failed");
       },
       "not a regular file"},
      {"a link to /dev/zero",
       [replace](const std::string& f) {
         replace(f);
         std::filesystem::create_symlink("/dev/zero", f);
       },
       "not a regular file"},
  };
}

}  // namespace test_support
