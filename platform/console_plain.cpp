// The plain console: for terminals ncurses cannot drive. The screen is shown
// line by line as plain text (Teletype); keys are read in raw mode and
// translated by match_key().
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <memory>
#include <string>

#include "platform/console.h"
#include "platform/console_internal.h"
#include "platform/key_sequences.h"
#include "platform/teletype.h"

namespace platform {
namespace {

// How long the rest of an escape sequence may take to arrive after its ESC.
constexpr int kEscapeDelayMs = 50;

class PlainKeyboard : public Keyboard {
 public:
  explicit PlainKeyboard(int fd) : fd_(fd) {}

  bool key_waiting() override {
    read_available(0);
    translate();
    return !keys_.empty();
  }

  int read_key() override {
    int key = keys_.front();
    keys_.pop_front();
    return key;
  }

  // -1 once the terminal has hung up, so that nobody waits on it any more.
  int input_fd() const override { return gone_ ? -1 : fd_; }

 private:
  // Appends what can be read within `timeout_ms`. Returns true when bytes came.
  bool read_available(int timeout_ms) {
    bool got = false;
    while (!gone_) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, got ? 0 : timeout_ms) <= 0) break;
      if (!(p.revents & POLLIN)) {
        gone_ = true;  // hung up or broken
        break;
      }
      char buffer[256];
      ssize_t n = read(fd_, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        gone_ = true;
        break;
      }
      pending_.append(buffer, static_cast<size_t>(n));
      got = true;
    }
    return got;
  }

  void translate() {
    while (!pending_.empty()) {
      KeyMatch match = match_key(pending_, true);
      if (match.length == 0) {
        // The start of a sequence: give the rest a moment to arrive.
        if (read_available(kEscapeDelayMs)) continue;
        match = match_key(pending_, false);
      }
      if (match.key != 0) keys_.push_back(match.key);
      pending_.erase(0, match.length);
    }
  }

  int fd_;
  bool gone_ = false;
  std::string pending_;
  std::deque<int> keys_;
};

class PlainConsole : public Console {
 public:
  PlainConsole(Screen& screen, int in_fd, int out_fd, int owned_fd)
      : in_fd_(in_fd),
        out_fd_(out_fd),
        owned_fd_(owned_fd),
        keyboard_(in_fd),
        teletype_(std::make_unique<Teletype>(screen, locale_is_utf8())) {
    have_settings_ = tcgetattr(in_fd_, &saved_) == 0;
    take_terminal();
  }
  ~PlainConsole() override { close(); }

  void refresh() override {
    if (!closed_ && !suspended_) write_all(out_fd_, teletype_->take_output());
  }
  Keyboard& keyboard() override { return keyboard_; }
  int terminal_fd() const override { return out_fd_; }

  void suspend() override {
    if (closed_ || suspended_) return;
    finish_page();
    give_terminal();
    suspended_ = true;
  }

  void resume() override {
    if (closed_ || !suspended_) return;
    take_terminal();
    suspended_ = false;
  }

  void close() override {
    if (closed_) return;
    if (!suspended_) finish_page();
    closed_ = true;
    teletype_.reset();
    give_terminal();
    if (owned_fd_ >= 0) ::close(owned_fd_);
  }

 private:
  void take_terminal() {
    if (!have_settings_) return;
    termios raw = saved_;
    cfmakeraw(&raw);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(in_fd_, TCSADRAIN, &raw);
  }

  void give_terminal() {
    if (have_settings_) tcsetattr(in_fd_, TCSADRAIN, &saved_);
  }

  // Writes what is left and ends the line, for what the terminal shows next.
  void finish_page() { write_all(out_fd_, teletype_->end_line()); }

  int in_fd_, out_fd_, owned_fd_;
  PlainKeyboard keyboard_;
  std::unique_ptr<Teletype> teletype_;
  bool suspended_ = false;
  termios saved_{};
  bool have_settings_ = false;
  bool closed_ = false;
};

}  // namespace

void write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

std::unique_ptr<Console> open_plain_console(Screen& screen, int in_fd, int out_fd, int owned_fd) {
  return std::make_unique<PlainConsole>(screen, in_fd, out_fd, owned_fd);
}

}  // namespace platform
