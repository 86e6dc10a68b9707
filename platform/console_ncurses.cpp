// The ncurses console: draws the screen model on the sysop's terminal and reads
// its keys through ncurses' keypad. Also holds the choice between it and the
// plain console.
#include "platform/console.h"
#include "platform/console_internal.h"
#include "platform/key_sequences.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <string>

// Last: term.h defines capability names such as `tab`, `lines` and `columns`
// as macros, which would break any declaration after it that uses them.
#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS 1
#include <curses.h>
#include <term.h>

namespace platform {
namespace {

// How long ncurses waits for the rest of a key sequence after an ESC.
constexpr int kEscapeDelayMs = 50;

// Curses colour of each DOS colour number (black blue green cyan red magenta
// brown grey).
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// Returns the colour pair of DOS colours `foreground` and `background`. Grey on
// black, the DOS default, is pair 0.
short colour_pair(int foreground, int background) {
  return static_cast<short>(background * 8 + (7 - foreground));
}

// Returns the BIOS key word of an ncurses key code, or 0 for keys we ignore.
int bios_key(int code) {
  if (code >= KEY_F(1) && code <= KEY_F(10)) return (0x3B + code - KEY_F(1)) * 256;
  switch (code) {
    case KEY_BACKSPACE:
      return kKeyBackspace;
    case KEY_ENTER:
      return kKeyEnter;
    case KEY_UP:
      return 0x4800;
    case KEY_DOWN:
      return 0x5000;
    case KEY_LEFT:
      return 0x4B00;
    case KEY_RIGHT:
      return 0x4D00;
    case KEY_HOME:
      return 0x4700;
    case KEY_END:
      return 0x4F00;
    case KEY_PPAGE:
      return 0x4900;
    case KEY_NPAGE:
      return 0x5100;
    case KEY_IC:
      return 0x5200;
    case KEY_DC:
      return 0x5300;
    default:
      return 0;
  }
}

// True when the terminal `name` is one ncurses can draw a full screen on.
bool can_drive(const char* name, int fd) {
  if (name == nullptr || *name == '\0' || std::strcmp(name, "dumb") == 0) return false;
  int error = 0;
  if (setupterm(name, fd, &error) != OK) return false;
  char* address = tigetstr("cup");
  bool addressable = address != nullptr && address != reinterpret_cast<char*>(-1);
  del_curterm(cur_term);
  return addressable;
}

// A capability string of the current terminal, "" when it has none.
std::string capability(const char* name) {
  char* value = tigetstr(name);
  return value != nullptr && value != reinterpret_cast<char*>(-1) ? value : "";
}

class CursesConsole : public Console, public Keyboard, public ScreenListener {
 public:
  CursesConsole(Screen& screen, int in_fd, int out_fd, int owned_fd)
      : model_(screen), in_fd_(in_fd), out_fd_(out_fd), owned_fd_(owned_fd) {}
  ~CursesConsole() override { close(); }

  // Takes the terminal `name`. Returns false when ncurses cannot.
  bool open(const char* name) {
    utf8_ = locale_is_utf8();
    in_ = fdopen(dup(in_fd_), "r");
    out_ = fdopen(dup(out_fd_), "w");
    if (in_ != nullptr && out_ != nullptr) terminal_ = newterm_keeping_signals(name);
    if (terminal_ == nullptr) {
      release_files();
      return false;
    }
    alternate_screen_ = !capability("smcup").empty();
    clear_sequence_ = capability("clear");
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    meta(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    intrflush(stdscr, FALSE);
    typeahead(-1);
    set_escdelay(kEscapeDelayMs);
    set_up_colours();
    model_.set_listener(this);
    return true;
  }

  void refresh() override {
    if (closed_ || suspended_) return;
    follow_terminal_size();
    if (bell_) {
      set_term(terminal_);
      beep();
      bell_ = false;
    }
    if (drawn_ && model_.version() == drawn_version_) return;
    draw();
  }

  void line_feed() override {}
  void jump() override {}
  void ring_bell() override { bell_ = true; }

  Keyboard& keyboard() override { return *this; }
  int terminal_fd() const override { return out_fd_; }

  void suspend() override {
    if (closed_ || suspended_) return;
    set_term(terminal_);
    draw();
    def_prog_mode();
    endwin();
    // The shell starts on a clean screen under what the door showed last (the
    // shell's notice).
    write_all(out_fd_, clear_sequence_.empty() ? "\r\n" : clear_sequence_);
    write_all(out_fd_, last_screen_text());
    suspended_ = true;
  }

  void resume() override {
    if (closed_ || !suspended_) return;
    set_term(terminal_);
    reset_prog_mode();
    suspended_ = false;
    clearok(curscr, TRUE);
    draw();
  }

  void close() override {
    if (closed_ || terminal_ == nullptr) return;
    model_.set_listener(nullptr);
    set_term(terminal_);
    if (!suspended_) draw();
    closed_ = true;
    endwin();
    if (alternate_screen_) write_all(out_fd_, last_screen_text());
    delscreen(terminal_);
    terminal_ = nullptr;
    release_files();
    if (owned_fd_ >= 0) ::close(owned_fd_);
  }

  bool key_waiting() override {
    if (!closed_ && !suspended_ && !gone_) take_keys();
    return !keys_.empty();
  }

  int read_key() override {
    int key = keys_.front();
    keys_.pop_front();
    return key;
  }

  // -1 once the terminal has hung up, so that nobody waits on it any more.
  int input_fd() const override { return gone_ ? -1 : in_fd_; }

 private:
  // newterm() catches SIGINT and SIGTERM to end the program itself when they are
  // at their default; the door decides what they do, so they are put back.
  SCREEN* newterm_keeping_signals(const char* name) {
    struct sigaction interrupt, terminate;
    sigaction(SIGINT, nullptr, &interrupt);
    sigaction(SIGTERM, nullptr, &terminate);
    SCREEN* opened = newterm(name, out_, in_);
    sigaction(SIGINT, &interrupt, nullptr);
    sigaction(SIGTERM, &terminate, nullptr);
    return opened;
  }

  void set_up_colours() {
    colours_ = has_colors() && start_color() == OK && COLOR_PAIRS >= 64;
    if (!colours_) return;
    assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    for (int background = 0; background < 8; ++background) {
      for (int foreground = 0; foreground < 8; ++foreground) {
        short pair = colour_pair(foreground, background);
        if (pair != 0) init_pair(pair, kCursesColour[foreground], kCursesColour[background]);
      }
    }
  }

  // Follows a change of the terminal's size: ncurses learns the new size and
  // the next draw starts from a blank terminal.
  void follow_terminal_size() {
    winsize size{};
    if (ioctl(out_fd_, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return;
    set_term(terminal_);
    if (size.ws_row == LINES && size.ws_col == COLS) return;
    resize_term(size.ws_row, size.ws_col);
    resized();
  }

  void resized() {
    werase(stdscr);
    clearok(curscr, TRUE);
    drawn_ = false;
  }

  // Draws the model in the terminal's top-left corner and places the cursor.
  // A terminal of fewer than 25 lines keeps the rows under the window (the
  // status bar) at its foot and shows the window's rows around the cursor.
  void draw() {
    set_term(terminal_);
    ShownRows shown = shown_rows(std::min(LINES, Screen::kRows));
    int shown_columns = std::min(COLS, Screen::kColumns);
    for (int row = 0; row < shown.count; ++row) {
      for (int column = 0; column < shown_columns; ++column) {
        draw_cell(row, column, model_.cell(shown.model_row(row), column + 1));
      }
    }
    wmove(stdscr, shown.terminal_row(model_.cursor_row()),
          std::min(model_.cursor_column(), shown_columns) - 1);
    wnoutrefresh(stdscr);
    doupdate();
    drawn_ = true;
    drawn_version_ = model_.version();
  }

  // Which rows of the model a terminal of `count` rows shows: the first
  // `scrolled` of them from the model's row `first` on, the rest from `fixed`
  // on (the rows under the window).
  struct ShownRows {
    int count, scrolled, first, fixed;
    int model_row(int terminal_row) const {
      return terminal_row < scrolled ? first + terminal_row : fixed + terminal_row - scrolled;
    }
    int terminal_row(int model_row) const {
      if (model_row >= fixed && count > scrolled) return std::min(scrolled + model_row - fixed, count - 1);
      return std::clamp(model_row - first, 0, count - 1);
    }
  };

  ShownRows shown_rows(int count) const {
    int under_window = Screen::kRows - model_.window().bottom;
    if (count >= Screen::kRows || under_window >= count) under_window = 0;
    int scrolled = count - under_window;
    int scrolled_rows = Screen::kRows - under_window;  // model rows 1 to this scroll
    int cursor = std::min(model_.cursor_row(), scrolled_rows);
    int first = std::clamp(cursor - scrolled + 1, 1, scrolled_rows - scrolled + 1);
    return ShownRows{count, scrolled, first, scrolled_rows + 1};
  }

  void draw_cell(int row, int column, Cell cell) {
    int foreground = cell.attr & 0x07;
    int background = (cell.attr >> 4) & 0x07;
    attr_t attributes = A_NORMAL;
    if (cell.attr & 0x08) attributes |= A_BOLD;
    if (cell.attr & 0x80) attributes |= A_BLINK;
    short pair = 0;
    if (colours_) {
      pair = colour_pair(foreground, background);
    } else if (background != 0) {
      attributes |= A_REVERSE;
    }
    wchar_t text[2] = {glyph(cell.ch), L'\0'};
    cchar_t shown;
    setcchar(&shown, text, attributes, pair, nullptr);
    mvwadd_wch(stdscr, row, column, &shown);
  }

  wchar_t glyph(uint8_t ch) const {
    return utf8_ ? static_cast<wchar_t>(cp437_to_unicode(ch))
                 : static_cast<wchar_t>(cp437_to_ascii(ch));
  }

  // Reads every key ncurses has, without waiting beyond its escape delay.
  void take_keys() {
    set_term(terminal_);
    for (int code = wgetch(stdscr); code != ERR; code = wgetch(stdscr)) {
      if (code < KEY_MIN) {
        bytes_ += static_cast<char>(code);
        continue;
      }
      translate_bytes();
      if (code == KEY_RESIZE) {
        resized();
      } else if (int key = bios_key(code); key != 0) {
        keys_.push_back(key);
      }
    }
    translate_bytes();
    pollfd p{in_fd_, POLLIN, 0};
    if (poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) gone_ = true;
  }

  // Turns the bytes keypad did not recognise into keys. ncurses has already
  // waited for the rest of any sequence.
  void translate_bytes() {
    while (!bytes_.empty()) {
      KeyMatch match = match_key(bytes_, false);
      if (match.key != 0) keys_.push_back(match.key);
      bytes_.erase(0, match.length);
    }
  }

  // The rows of the model down to the last one with text, for the terminal's
  // normal screen once the alternate one is gone.
  std::string last_screen_text() const {
    std::string text;
    int last = Screen::kRows;
    while (last > 0 && model_.text(last).empty()) --last;
    for (int row = 1; row <= last; ++row) {
      for (char ch : model_.text(row)) {
        uint8_t byte = static_cast<uint8_t>(ch);
        text += utf8_ ? cp437_to_utf8(byte) : std::string(1, cp437_to_ascii(byte));
      }
      text += "\r\n";
    }
    return text;
  }

  void release_files() {
    if (in_ != nullptr) std::fclose(in_);
    if (out_ != nullptr) std::fclose(out_);
    in_ = out_ = nullptr;
  }

  Screen& model_;
  int in_fd_, out_fd_, owned_fd_;
  FILE* in_ = nullptr;
  FILE* out_ = nullptr;
  SCREEN* terminal_ = nullptr;
  bool utf8_ = false;
  bool colours_ = false;
  bool alternate_screen_ = false;
  std::string clear_sequence_;
  bool bell_ = false;
  bool drawn_ = false;
  uint64_t drawn_version_ = 0;
  bool suspended_ = false;
  bool closed_ = false;
  bool gone_ = false;  // the terminal hung up
  std::string bytes_;
  std::deque<int> keys_;
};

std::unique_ptr<Console> open_on(Screen& screen, int in_fd, int out_fd, int owned_fd) {
  const char* name = std::getenv("TERM");
  if (isatty(out_fd) && can_drive(name, out_fd)) {
    auto console = std::make_unique<CursesConsole>(screen, in_fd, out_fd, owned_fd);
    if (console->open(name)) return console;
  }
  return open_plain_console(screen, in_fd, out_fd, owned_fd);
}

}  // namespace

bool locale_is_utf8() {
  std::setlocale(LC_CTYPE, "");
  return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

std::unique_ptr<Console> open_console(Screen& screen, int in_fd, int out_fd) {
  if (!isatty(in_fd)) return nullptr;
  return open_on(screen, in_fd, out_fd, -1);
}

std::unique_ptr<Console> open_console_device(Screen& screen, const std::string& path) {
  int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  if (!isatty(fd)) {
    ::close(fd);
    return nullptr;
  }
  return open_on(screen, fd, fd, fd);
}

}  // namespace platform
