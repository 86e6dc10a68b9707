// Helpers for tests of the data files and the utilities: a temporary game
// directory that is the working directory while it lives, raw file access that
// bypasses the code under test, and running a built program in a directory.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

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
};

// Runs `program` with no arguments in directory `dir`, feeding `input` to its
// standard input (a pipe) and collecting its standard output (a pipe).
inline ProgramResult run_program(const std::string& program, const std::string& dir,
                                 const std::string& input = "") {
  int in_pipe[2], out_pipe[2];
  if (pipe(in_pipe) != 0 || pipe(out_pipe) != 0) throw std::runtime_error("pipe failed");
  pid_t pid = fork();
  if (pid == 0) {
    dup2(in_pipe[0], 0);
    dup2(out_pipe[1], 1);
    for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1]}) close(fd);
    if (chdir(dir.c_str()) != 0) _exit(127);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(in_pipe[0]);
  close(out_pipe[1]);
  // The inputs of these tests are far smaller than a pipe's buffer; a program that
  // has already ended without reading leaves the write failing with EPIPE.
  signal(SIGPIPE, SIG_IGN);
  ssize_t written = write(in_pipe[1], input.data(), input.size());
  (void)written;
  close(in_pipe[1]);
  ProgramResult result;
  char buffer[4096];
  ssize_t n;
  while ((n = read(out_pipe[0], buffer, sizeof buffer)) > 0) result.output.append(buffer, n);
  close(out_pipe[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  return result;
}

}  // namespace test_support
