// The caller's line on file descriptors: standard input and output as a BBS hands
// them to a native door, or any other pair (a serial device, a test's socket).

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/line.h"
#include "platform/signals.h"

namespace platform {
namespace {

// The settings of the first terminal put in raw mode, kept where an exit path can
// reach them without the line object.
struct SavedTerminal {
  volatile sig_atomic_t active = 0;
  int fd = -1;
  termios settings{};
};
SavedTerminal saved_terminal;
bool restore_registered = false;

// Applies `settings` to `fd` now. SIGTTOU is held so that a door in a background
// process group is not stopped for changing its terminal. Async-signal-safe.
bool set_terminal(int fd, const termios& settings) {
  sigset_t block, old;
  sigemptyset(&block);
  sigaddset(&block, SIGTTOU);
  pthread_sigmask(SIG_BLOCK, &block, &old);
  int result = tcsetattr(fd, TCSANOW, &settings);
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  return result == 0;
}

// Remembers `settings` of `fd` for restore_line_settings() unless another
// terminal is already remembered. Returns true when they were taken.
bool remember_terminal(int fd, const termios& settings) {
  if (saved_terminal.active) return false;
  saved_terminal.fd = fd;
  saved_terminal.settings = settings;
  saved_terminal.active = 1;
  if (!restore_registered) {
    restore_registered = true;
    std::atexit(restore_line_settings);
  }
  return true;
}

constexpr short kHangUpEvents = POLLHUP | POLLERR | POLLNVAL | POLLRDHUP;
constexpr size_t kReadChunk = 4096;

class FdLine : public Line {
 public:
  FdLine(int in_fd, int out_fd, const FdLineOptions& options)
      : in_fd_(in_fd), out_fd_(out_fd), options_(options), terminal_(isatty(in_fd) == 1) {
    if (options_.raw_mode) enter_raw_mode();
  }
  ~FdLine() override { close(); }

  void send(std::string_view bytes) override {
    if (!closed_ && !lost_) out_.append(bytes);
  }

  bool flush() override {
    if (closed_ || lost_ || hangup_received()) {
      lose_carrier();
      return false;
    }
    if (out_.empty()) return true;
    forget_device();
    if (!write_all()) {
      lose_carrier();
      return false;
    }
    out_.clear();
    return true;
  }

  int receive() override {
    if (!buffered()) fill();
    if (!buffered()) return -1;
    return static_cast<unsigned char>(in_[in_pos_++]);
  }

  bool input_waiting() override {
    if (!buffered()) fill();
    return buffered();
  }

  void discard_input() override {
    in_.clear();
    in_pos_ = 0;
    if (closed_ || lost_) return;
    if (terminal_) tcflush(in_fd_, TCIFLUSH);
    input_seen_ = false;  // the flush may have taken it
    while (fill()) {
      in_.clear();
      in_pos_ = 0;
    }
  }

  bool carrier() override {
    if (closed_ || lost_) return false;
    if (hangup_received()) {
      lose_carrier();
      return false;
    }
    if (!caller_seen_ && (look() & kHangUpEvents)) {
      lose_carrier();
      return false;
    }
    if (options_.carrier_detect && !dcd_seen_) {
      if (!dcd_high()) {
        lose_carrier();
        return false;
      }
      dcd_seen_ = true;
    }
    return true;
  }

  int input_fd() const override { return closed_ ? -1 : in_fd_; }

  void after_wait(short events = 0) override {
    forget_device();
    // Woken by input with the caller there: the read that follows needs no look.
    if ((events & POLLIN) && !(events & kHangUpEvents)) {
      input_seen_ = true;
      caller_seen_ = true;
    }
  }

  void close() override {
    if (closed_) return;
    flush();
    leave_raw_mode();
    if (options_.close_fds) {
      ::close(in_fd_);
      if (out_fd_ != in_fd_) ::close(out_fd_);
    }
    closed_ = true;
    lost_ = true;
  }

 private:
  bool buffered() const { return in_pos_ < in_.size(); }

  void lose_carrier() {
    lost_ = true;
    out_.clear();
  }

  // Forgets what the device told: the next question asks it again.
  void forget_device() {
    input_seen_ = false;
    caller_seen_ = false;
    dcd_seen_ = false;
  }

  // Asks the device, without waiting, whether input is waiting and whether the
  // caller's side hung up, in one poll, and remembers the answer. Returns the
  // events poll reported (0 when it failed).
  short look() {
    pollfd p{in_fd_, POLLIN | POLLRDHUP, 0};
    if (poll(&p, 1, 0) < 0) return 0;
    input_seen_ = p.revents & POLLIN;
    caller_seen_ = !(p.revents & kHangUpEvents);
    return p.revents;
  }

  // Reads what the device has ready without blocking. Returns true when bytes
  // arrived; end of file, a read error or a hang-up drop the carrier. Input the
  // last look found is read without asking again; no input is never remembered.
  bool fill() {
    if (closed_ || lost_) return false;
    if (!input_seen_) {
      short events = look();
      if (!input_seen_) {
        if (events & kHangUpEvents) lose_carrier();
        return false;
      }
    }
    input_seen_ = false;  // the read may not take all there is
    if (in_pos_ == in_.size()) {
      in_.clear();
      in_pos_ = 0;
    }
    size_t old_size = in_.size();
    in_.resize(old_size + kReadChunk);
    ssize_t n = read(in_fd_, in_.data() + old_size, kReadChunk);
    int read_error = errno;
    in_.resize(old_size + (n > 0 ? n : 0));
    if (n > 0) return true;
    bool retry = n < 0 && (read_error == EINTR || read_error == EAGAIN || read_error == EWOULDBLOCK);
    if (!retry) lose_carrier();
    return false;
  }

  // Returns false only when the modem reports DCD low; a device without modem
  // lines counts as high.
  bool dcd_high() const {
    int bits = 0;
    if (ioctl(in_fd_, TIOCMGET, &bits) != 0) return errno != EIO;
    return bits & TIOCM_CD;
  }

  // Writes all of out_, looping on partial writes. Returns false when the device
  // fails or SIGHUP interrupts.
  bool write_all() {
    size_t done = 0;
    while (done < out_.size()) {
      ssize_t n = write(out_fd_, out_.data() + done, out_.size() - done);
      if (n > 0) {
        done += n;
      } else if (n < 0 && errno == EINTR) {
        if (hangup_received()) return false;
      } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        if (!wait_writable()) return false;
      } else {
        return false;
      }
    }
    return true;
  }

  // Blocks until out_fd_ takes more bytes. Returns false on hang-up or error.
  bool wait_writable() const {
    for (;;) {
      pollfd p{out_fd_, POLLOUT, 0};
      int r = poll(&p, 1, -1);
      if (r < 0 && errno == EINTR) {
        if (hangup_received()) return false;
        continue;
      }
      if (r < 0 || (p.revents & (POLLHUP | POLLERR | POLLNVAL))) return false;
      if (p.revents & POLLOUT) return true;
    }
  }

  void enter_raw_mode() {
    if (!terminal_ || tcgetattr(in_fd_, &saved_) != 0) return;
    termios raw = saved_;
    cfmakeraw(&raw);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (!set_terminal(in_fd_, raw)) return;
    raw_ = true;
    remembered_ = remember_terminal(in_fd_, saved_);
  }

  void leave_raw_mode() {
    if (!raw_) return;
    if (remembered_) saved_terminal.active = 0;
    set_terminal(in_fd_, saved_);
    raw_ = false;
  }

  int in_fd_;
  int out_fd_;
  FdLineOptions options_;
  std::string in_;  // read from the device, taken from in_pos_ on
  size_t in_pos_ = 0;
  std::string out_;  // sent and not yet flushed
  bool terminal_;  // in_fd_ is a terminal
  // What the device told since the line's last write or wait (forget_device()).
  bool input_seen_ = false;   // the last look found input, not read since
  bool caller_seen_ = false;  // the last look found no hang-up
  bool dcd_seen_ = false;     // DCD was high when last asked
  bool lost_ = false;
  bool closed_ = false;
  bool raw_ = false;         // the terminal is in raw mode; saved_ holds its settings
  bool remembered_ = false;  // saved_ is also in saved_terminal
  termios saved_{};
};

// Returns why `fd` cannot carry a caller, or "" when it is an open, connected
// stream socket.
std::string socket_problem(int fd) {
  const std::string number = std::to_string(fd);
  struct stat st {};
  if (fd < 0 || fstat(fd, &st) != 0) return "descriptor " + number + " is not open";
  if (!S_ISSOCK(st.st_mode)) return "descriptor " + number + " is not a socket";
  int type = 0;
  socklen_t length = sizeof type;
  if (getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) != 0 || type != SOCK_STREAM) {
    return "socket " + number + " is not a stream socket (a datagram socket, perhaps)";
  }
  int listening = 0;
  length = sizeof listening;
  if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &length) == 0 && listening != 0) {
    return "socket " + number + " is listening for connections, not connected to a caller";
  }
  sockaddr_storage peer {};
  length = sizeof peer;
  if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0) {
    return "socket " + number + " is not connected";
  }
  return "";
}

}  // namespace

void restore_line_settings() {
  if (!saved_terminal.active) return;
  saved_terminal.active = 0;
  set_terminal(saved_terminal.fd, saved_terminal.settings);
}

std::unique_ptr<Line> open_fd_line(int in_fd, int out_fd, const FdLineOptions& options) {
  return std::make_unique<FdLine>(in_fd, out_fd, options);
}

std::unique_ptr<Line> open_stdio_line() {
  return open_fd_line(STDIN_FILENO, STDOUT_FILENO);
}

std::unique_ptr<Line> open_socket_line(int fd, std::string& why) {
  why = socket_problem(fd);
  if (!why.empty()) return nullptr;
  int flags = fcntl(fd, F_GETFD);
  if (flags >= 0) fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
  return open_fd_line(fd, fd, FdLineOptions{.raw_mode = false});
}

}  // namespace platform
