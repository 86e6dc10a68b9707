// Runs a built program of the project as a child process whose standard input and
// output are one end of a socket pair or the slave of a pty, the way a BBS starts
// a door, and talks to it from the other end.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

class DoorProcess {
 public:
  // kPacket is a socket pair that keeps each write() of the door as one packet.
  enum class Link { kSocket, kPacket, kPty };

  // Starts `program` with `args` in `dir`. The pty starts cooked (echo, canonical
  // input), as a BBS leaves it. `env` entries ("NAME=value") are added.
  DoorProcess(const std::string& program, const std::vector<std::string>& args,
              const std::string& dir, Link link, const std::vector<std::string>& env = {});
  ~DoorProcess();
  DoorProcess(const DoorProcess&) = delete;
  DoorProcess& operator=(const DoorProcess&) = delete;

  // Reads until `text` has arrived (it and everything before it are returned and
  // consumed) or `timeout_ms` passes (then "" and nothing is consumed).
  std::string read_until(const std::string& text, int timeout_ms = 10000);
  // Everything received so far and not consumed.
  std::string received();
  // Sends bytes to the door.
  void type(const std::string& bytes);
  // Closes our end: the caller hangs up.
  void hang_up();
  // Waits for the program to end; returns its exit code, or -1 on timeout or a
  // signal.
  int wait(int timeout_ms = 10000);
  // The fd of the pty slave as the door sees it (kPty only), for reading its
  // settings after the door has ended.
  int slave_fd() const { return slave_; }
  // What the program wrote to standard error.
  std::string errors() const;
  pid_t pid() const { return pid_; }
  // Reads one chunk (one packet on kPacket) into `out`; false on timeout or end.
  bool read_chunk(std::string& out, int timeout_ms);
  // Peak resident memory of the ended program in KiB (after wait()).
  long peak_kib() const { return peak_kib_; }

 private:
  void pump(int timeout_ms);

  pid_t pid_ = -1;
  int ours_ = -1;
  int slave_ = -1;
  std::string buffer_;
  std::string error_file_;
  bool exited_ = false;
  long peak_kib_ = 0;
  int status_ = 0;
};

// Returns the path of a built program, e.g. built_program("door/ORVEK").
std::string built_program(const std::string& relative);

// Makes a temporary game directory prepared with newgame ("Sysop" as the sysop's
// name), monsters and a configuration; returns its path.
std::string make_game_dir();

// Reads a whole file, "" when missing.
std::string read_whole_file(const std::string& path);
void write_whole_file(const std::string& path, const std::string& bytes);
