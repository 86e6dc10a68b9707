// The caller's line: a byte channel with a carrier. Output is collected and
// written in as few writes as possible when flushed (the door flushes before every
// wait and at exit); input is taken one byte at a time without blocking.
//
// A line on a device asks it for input whenever nothing read is left, but
// remembers what a look found of the caller (still there, or hung up; and input
// found waiting) until its next write or the next wait on its descriptor
// (after_wait()): asking for the carrier again in between costs nothing. A
// hang-up after the device was last asked is therefore seen at the latest after
// the line's next write or wait, which the door makes before every wait for input;
// a wait on input_fd() wakes for it at once.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class Line {
 public:
  virtual ~Line() = default;

  // Appends bytes to the pending output. Never blocks, never drops.
  virtual void send(std::string_view bytes) = 0;

  // Writes all pending output. Returns false when the carrier is gone; then the
  // rest of the output is dropped. A write makes the line ask its device afresh.
  virtual bool flush() = 0;

  // Returns the next byte the caller typed (0-255), or -1 when none is waiting.
  // Never blocks.
  virtual int receive() = 0;

  // True when receive() would return a byte.
  virtual bool input_waiting() = 0;

  // Drops what the caller has typed and the door has not yet taken. The device
  // is always asked, however recently it was: nothing typed before this stays.
  virtual void discard_input() = 0;

  // False once the caller is gone: end of file, EIO, hang-up or error on poll, a
  // failed write, SIGHUP (seen at once), or (on a serial device) DCD low. Stays
  // false.
  virtual bool carrier() = 0;

  // Descriptor to poll for input, or -1 for an in-memory line.
  virtual int input_fd() const = 0;

  // Tells the line that the door has waited (on input_fd() or otherwise, e.g. for
  // a shell): what it learned from its device before is out of date. `events`:
  // what a poll() for POLLIN | POLLRDHUP on input_fd() reported as the wait
  // ended, 0 when there was none.
  virtual void after_wait([[maybe_unused]] short events = 0) {}

  // In-memory lines: lets the scripted caller type its next piece. Returns false
  // when there is nothing more to come. Real lines return false.
  virtual bool feed_next() { return false; }

  // Flushes, restores the device's settings and releases it. Safe to call twice.
  virtual void close() = 0;
};

// The caller on standard input and output, as a BBS hands a native door its
// caller (a pty, usually cooked, or a socket). A terminal is put in raw mode (no
// echo, no CR/LF translation, no signals) and restored by close() and at exit.
std::unique_ptr<Line> open_stdio_line();

// The caller on a socket descriptor the door inherited from the BBS (the handle
// of DOOR32.SYS). Returns null, with the reason in `why` ("socket 5 is listening
// for connections, ..."), unless `fd` is an open, connected stream socket: a
// listening, datagram or unconnected socket carries no caller. The descriptor is
// marked close-on-exec, so that a shell run by the sysop does not hold the call.
std::unique_ptr<Line> open_socket_line(int fd, std::string& why);

// How a line on descriptors treats its device.
struct FdLineOptions {
  // When the input is a terminal: raw mode while open, its settings restored by
  // close() and by restore_line_settings().
  bool raw_mode = true;
  // close() closes the descriptors (otherwise they stay open for their owner).
  bool close_fds = false;
  // The carrier also needs the modem's DCD line (serial devices).
  bool carrier_detect = false;
};

// The line behind open_stdio_line() and open_serial_line(), on any descriptors:
// input from `in_fd`, output to `out_fd` (they may be the same, e.g. a pty or a
// socket). The descriptors' file status flags are left alone: input is read only
// after poll() reports it, so a description shared with the BBS stays blocking.
std::unique_ptr<Line> open_fd_line(int in_fd, int out_fd, const FdLineOptions& options = {});

// Restores the settings of the terminal the first open raw-mode line changed, for
// ways out that do not reach close(). Registered with atexit() by that line; safe
// to call more than once and from a signal handler.
void restore_line_settings();

// A serial device (e.g. /dev/ttyS0) opened at `baud`, 8N1, with DCD as the
// carrier. Returns null and sets `error` (an errno value, never 0) on failure;
// a speed termios cannot set (not 300 to 115200 and the like) gives EINVAL.
// close() restores the device's settings except HUPCL, which stays off so that
// giving the port back to the BBS never drops DTR and the call.
std::unique_ptr<Line> open_serial_line(const std::string& device, long baud, int& error);

// A scripted caller for tests. Each piece given to type() is typed only when the
// door waits for input with nothing left to read, as a caller answers a prompt;
// type_ahead() bytes are waiting at once. When the script is over and the door
// waits again, the caller hangs up, or with stay_on_line() stays there and types
// nothing more. Everything sent is kept in output().
class MemoryLine : public Line {
 public:
  void type(std::string_view piece);
  void type_ahead(std::string_view bytes);
  // Drops the carrier now.
  void hang_up() { carrier_ = false; }
  // The caller does not hang up when the script is over.
  void stay_on_line() { stays_ = true; }
  // Bytes the door has flushed to the caller.
  const std::string& output() const { return output_; }
  void clear_output() { output_.clear(); }
  // Number of flushes that carried bytes.
  int writes() const { return writes_; }

  void send(std::string_view bytes) override;
  bool flush() override;
  int receive() override;
  bool input_waiting() override;
  void discard_input() override;
  bool carrier() override { return carrier_; }
  int input_fd() const override { return -1; }
  bool feed_next() override;
  void close() override;

 private:
  std::string pending_out_;
  std::string output_;
  std::string received_;  // typed and not yet taken
  std::deque<std::string> pieces_;
  bool carrier_ = true;
  bool stays_ = false;
  int writes_ = 0;
};

}  // namespace platform
