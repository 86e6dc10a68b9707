// Runs a built program of the project as a child process whose standard input and
// output are one end of a socket pair or the slave of a pty, the way a BBS starts
// a door, and talks to it from the other end.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class DoorProcess {
 public:
  // kPacket is a socket pair that keeps each write() of the door as one packet.
  // kPty is a pseudo-terminal with an 80 x 25 window, so that a terminal library
  // sees 25 rows of 80 columns. kInheritedSocket is a socket pair whose door end
  // the program inherits as descriptor `inherited_fd`, with standard input and
  // output on /dev/null, as a BBS hands a DOOR32.SYS door its caller.
  enum class Link { kSocket, kPacket, kPty, kInheritedSocket };
  // Where the program's standard error goes: a file that errors() reads, or the
  // link, where it arrives mixed with standard output as on a terminal.
  enum class Errors { kFile, kLink };
  // Who runs the program: the tests' own user, or the user nobody when the tests
  // run as root (so that file permissions hold). A program that could not be
  // started as nobody exits with kNotUnprivileged.
  enum class User { kSame, kUnprivileged };
  static constexpr int kNotUnprivileged = 125;

  // Starts `program` with `args` in `dir`. The pty starts cooked (echo, canonical
  // input), as a BBS leaves it. `env` entries ("NAME=value") are added to the
  // environment the program inherits.
  // REQUIRES: `inherited_fd` > 2 with kInheritedSocket.
  DoorProcess(const std::string& program, const std::vector<std::string>& args,
              const std::string& dir, Link link, const std::vector<std::string>& env = {},
              Errors errors = Errors::kFile, User user = User::kSame, int inherited_fd = -1);
  ~DoorProcess();
  DoorProcess(const DoorProcess&) = delete;
  DoorProcess& operator=(const DoorProcess&) = delete;

  // Received bytes are kept in order; read_until and expect_shown look only at
  // those not consumed yet and consume up to the end of what they matched, so
  // each match starts after the previous one.

  // Reads until `text` has arrived (it and everything before it are returned and
  // consumed) or `timeout_ms` passes (then "" and nothing is consumed).
  std::string read_until(const std::string& text, int timeout_ms = 10000);
  // Reads until `text` shows as a terminal would show it: both are compared as
  // shown_text(), so escape sequences, blanks and line ends on either side do not
  // matter. On a match, consumes through the last byte of it and returns true; on
  // timeout returns false and consumes nothing. A `text` with nothing shown
  // matches at once.
  bool expect_shown(std::string_view text, int timeout_ms = 10000);
  // Everything received so far and not consumed.
  std::string received();
  // Everything received so far, consumed or not (read_chunk's excepted).
  std::string transcript();
  // Sends bytes to the door; true when all of them were written (false, never a
  // SIGPIPE, when the door's end is closed).
  bool type(std::string_view bytes);
  // Closes our end: the caller hangs up.
  void hang_up();
  // Waits for the program to end, reading what it sends meanwhile; returns its
  // exit code, or -1 on timeout or a signal.
  int wait(int timeout_ms = 10000);
  // The fd of the pty slave as the door sees it (kPty only), for reading its
  // settings after the door has ended.
  int slave_fd() const { return slave_; }
  // What the program wrote to standard error (Errors::kFile; "" with kLink).
  std::string errors() const;
  pid_t pid() const { return pid_; }
  // Reads one chunk (one packet on kPacket) into `out`, straight from the link:
  // the other readers never see it. False on timeout or end.
  bool read_chunk(std::string& out, int timeout_ms);
  // Peak resident memory of the ended program in KiB (after wait()).
  long peak_kib() const { return peak_kib_; }

 private:
  // Waits up to `timeout_ms` for bytes and keeps one read of them; true when some
  // arrived.
  bool pump(int timeout_ms);
  // Keeps everything that has already arrived, without waiting.
  void drain();

  pid_t pid_ = -1;
  Link link_;
  int ours_ = -1;
  int slave_ = -1;
  std::string transcript_;
  size_t consumed_ = 0;  // bytes of transcript_ consumed by the matches so far
  std::string error_file_;
  bool exited_ = false;
  long peak_kib_ = 0;
  int status_ = 0;
};

// What a terminal shows of `raw`: without escape sequences (CSI, OSC, character
// set choices and two-byte escapes), blanks, NULs and line ends, so that text a
// terminal library drew with cursor moves in between still reads as written. An
// escape sequence cut off at the end is left out.
std::string shown_text(std::string_view raw);

// Returns the path of a built program, e.g. built_program("game/ORVEK").
std::string built_program(const std::string& relative);

// Makes a temporary game directory prepared with newgame ("Sysop" as the sysop's
// name), monsters and a configuration; returns its path.
std::string make_game_dir();

// Reads a whole file, "" when missing.
std::string read_whole_file(const std::string& path);
void write_whole_file(const std::string& path, const std::string& bytes);
