/*
 * Tests the console that shows a Screen model on a terminal and turns typed bytes into keys, using
 * a pseudo-terminal in place of a real one. Each test writes to the Screen and calls refresh,
 * suspend, resume or close on the console, then reads what reached the master side. For input, it
 * types bytes into the master and waits for keys from the console's Keyboard. CursesConsoleTest
 * runs with TERM=xterm in a UTF-8 locale and expects escape-sequence drawing. PlainConsoleTest
 * runs under terminal types the console cannot drive (dumb, unknown, unset) and expects plain
 * lines.
 */
#include "platform/console.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// Sets an environment variable for the life of the object (unset when `value`
// is null), then puts back what was there.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied into a string before setenv runs, because the pointer getenv returns
    // may be overwritten by a later change of the environment.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  // A variable that did not exist before is unset again, even when the constructor gave it a
  // value.
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; every use here passes a
  // literal.
  const char* name_;
  std::optional<std::string> old_;
};

// A pseudo-terminal of 80 columns whose slave side plays the sysop's terminal.
struct Pty {
  // The default of 25 rows matches the Screen model's height; 24 makes a terminal one row short. A
  // failed openpty records a failure and leaves both descriptors at -1.
  explicit Pty(int rows = 25) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = 80;
    if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) ADD_FAILURE() << "openpty";
    // Settings are captured before any console touches the slave, so settings_restored can later
    // compare against the untouched state.
    tcgetattr(slave, &original);
  }
  ~Pty() {
    close(master);
    close(slave);
  }
  termios settings() const {
    termios now{};
    tcgetattr(slave, &now);
    return now;
  }
  // Only the four flag words are compared; control characters and line speeds are not checked.
  bool settings_restored() const {
    termios now = settings();
    return now.c_iflag == original.c_iflag && now.c_oflag == original.c_oflag &&
           now.c_lflag == original.c_lflag && now.c_cflag == original.c_cflag;
  }
  // The ASSERT returns only from this helper, not from the calling test; the failure is still
  // recorded.
  void type(std::string_view bytes) const {
    ASSERT_EQ(write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  // The console is given the slave; the test reads drawings from the master and types into it.
  int master = -1, slave = -1;
  termios original{};
};

// Reads from `fd` until `needle` has been seen or `timeout_ms` has passed.
// Returns all that was read.
std::string read_until(int fd, std::string_view needle, int timeout_ms = 10000) {
  std::string got;
  auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  // Polls in 20 ms slices so the deadline is checked often. The result may lack the needle, so
  // callers still search it.
  while (got.find(needle) == std::string::npos && Clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 20) <= 0) continue;
    char buffer[4096];
    ssize_t n = read(fd, buffer, sizeof buffer);
    // End of file or an error, such as a closed terminal, ends the read early.
    if (n <= 0) break;
    got.append(buffer, static_cast<size_t>(n));
  }
  return got;
}

// Reads from `fd` until nothing more arrives for `quiet_ms`; the first bytes may
// take up to `first_ms`.
std::string read_quiet(int fd, int quiet_ms = 100, int first_ms = 100) {
  std::string got;
  char buffer[4096];
  // Waits first_ms while nothing has arrived, then quiet_ms once bytes have come. For example,
  // read_drawn waits up to 10 s for the first bytes and stops after 300 ms of silence.
  for (pollfd p{fd, POLLIN, 0}; poll(&p, 1, got.empty() ? first_ms : quiet_ms) > 0;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    got.append(buffer, static_cast<size_t>(n));
  }
  return got;
}

// Reads what a console drew on `fd`: waits up to 10 s for its first bytes, then
// reads until nothing more arrives for a while.
std::string read_drawn(int fd) { return read_quiet(fd, 300, 10000); }

// Returns the next key, waiting on the keyboard's descriptor as the door does;
// -1 when none comes in time.
int wait_for_key(Keyboard& keyboard, int timeout_ms = 10000) {
  // key_waiting is checked before each poll, so keys the Keyboard has already buffered are
  // returned without waiting on the descriptor.
  auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  while (Clock::now() < deadline) {
    if (keyboard.key_waiting()) return keyboard.read_key();
    pollfd p{keyboard.input_fd(), POLLIN, 0};
    // The result is ignored; after a hang-up input_fd is -1, which poll skips, so each turn just
    // waits 50 ms.
    poll(&p, 1, 50);
  }
  return -1;
}

// One row of kTypedKeys: the bytes the terminal sends, and the key the Keyboard must report for
// them.
struct TypedKey {
  const char* bytes;
  int key;
};

// What a terminal sends for the keys the door cares about.
const TypedKey kTypedKeys[] = {
    {"\e[15~", kKeyF5},  {"\e[21~", kKeyF10}, {"\ex", kKeyAltX}, {"\eX", kKeyAltX},
    {"\e", kKeyEscape}, {"\x7F", kKeyBackspace}, {"\b", kKeyBackspace}, {"\r", kKeyEnter},
    {"a", 'a'},          {"Z", 'Z'},
};

// Each sequence must give exactly one key with nothing left over. So "\e[15~" must not also yield
// Escape and characters, a lone "\e" must be Escape, and both "\ex" and "\eX" must be Alt-X.
void expect_typed_keys_arrive(const Pty& pty, Keyboard& keyboard) {
  for (const TypedKey& typed : kTypedKeys) {
    pty.type(typed.bytes);
    EXPECT_EQ(wait_for_key(keyboard), typed.key) << testing::PrintToString(typed.bytes);
    EXPECT_FALSE(keyboard.key_waiting()) << testing::PrintToString(typed.bytes);
  }
}

// Hangs the terminal up: the keyboard must stop offering its descriptor for
// polling (else a wait would spin), and the console must still close quietly.
void expect_hang_up_handled(Pty& pty, Console& console, Screen& screen) {
  // Closing the master is the hang-up. Setting master to -1 keeps the Pty destructor from closing
  // that descriptor again.
  close(pty.master);
  pty.master = -1;
  EXPECT_FALSE(console.keyboard().key_waiting());
  EXPECT_EQ(console.keyboard().input_fd(), -1);
  // Drawing and closing run against a hung-up terminal; the test only requires that they return.
  screen.write("after the hang-up");
  console.refresh();
  console.close();
}

TEST(ConsoleTest, NoConsoleWhenInputIsNotATerminal) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  Screen screen;
  // A pipe is not a terminal, so no console is made. A missing path and /dev/null are refused the
  // same way.
  EXPECT_EQ(open_console(screen, fds[0], fds[1]), nullptr);
  close(fds[0]);
  close(fds[1]);
  EXPECT_EQ(open_console_device(screen, "/nonexistent/tty"), nullptr);
  EXPECT_EQ(open_console_device(screen, "/dev/null"), nullptr);
}

// Members are built in order: TERM and LC_ALL are set before the Pty and Screen exist, and
// restored only after both are gone.
class CursesConsoleTest : public testing::Test {
 protected:
  ScopedEnv term_{"TERM", "xterm"};
  ScopedEnv locale_{"LC_ALL", "C.UTF-8"};
  Pty pty_;
  Screen screen_;
};

TEST_F(CursesConsoleTest, DrawsTheModelOnlyWhenItChanged) {
  // The colour escape and the CP437 bytes are interpreted by the Screen; each \xCD reaches the
  // UTF-8 terminal as U+2550.
  screen_.write("\e[1;33mHello \xCD\xCD\e[0m");
  auto console = open_console(screen_, pty_.slave, pty_.slave);
  ASSERT_NE(console, nullptr);
  console->refresh();
  std::string drawn = read_until(pty_.master, "Hello \u2550\u2550");
  EXPECT_NE(drawn.find("Hello \u2550\u2550"), std::string::npos) << drawn;

  console->refresh();
  // A refresh with no change of the Screen must send nothing within read_quiet's 100 ms.
  EXPECT_EQ(read_quiet(pty_.master), "");

  // "\e[5;10H" places the text at row 5, column 10; only this change is expected on the next
  // refresh.
  screen_.write("\e[5;10Hmore");
  console->refresh();
  EXPECT_NE(read_until(pty_.master, "more").find("more"), std::string::npos);
  console->close();
}

// Per the table's comments, the attribute's low nibble is the foreground, with bit 3 as intensity,
// and the high nibble is the background, with bit 7 as blink. For example, 0x1E is background 1
// (blue) and foreground 0xE, intensity over brown. It is sent as bold "1m", then yellow "\e[33m",
// then blue "\e[44m".
TEST_F(CursesConsoleTest, DrawsDosAttributesInColour) {
  struct Shown {
    uint8_t attribute;
    char ch;
    const char* before;  // what xterm must receive just before the character
  };
  const Shown shown[] = {
      {0x1E, 'Y', "1m\e[33m\e[44mY"},  // bright yellow (brown + intensity) on blue
      {0x04, 'R', "\e[31m\e[40mR"},    // red on black
      {0x87, 'B', "5m\e[39;49m\e[37m\e[40mB"},  // blinking grey on black
      {0x70, 'G', "\e[30m\e[47mG"},    // black on grey
      {0x03, 'C', "\e[36m\e[40mC"},    // cyan on black
  };
  for (const Shown& s : shown) {
    screen_.set_attribute(s.attribute);
    screen_.write_char(s.ch);
  }
  auto console = open_console(screen_, pty_.slave, pty_.slave);
  ASSERT_NE(console, nullptr);
  console->refresh();
  // Reads until the last cell's sequence appears; the other cells are looked for in what was read
  // by then.
  std::string drawn = read_until(pty_.master, "\e[40mC");
  for (const Shown& s : shown) {
    EXPECT_NE(drawn.find(s.before), std::string::npos) << testing::PrintToString(drawn);
  }
}

// A 24-row terminal cannot show all 25 rows of the model. With the cursor at home, row 24 is shown
// and row 25 is not. Moving the cursor to row 25 makes the console bring that row into view.
TEST_F(CursesConsoleTest, ShortTerminalShowsTheRowsDownToTheCursor) {
  Pty short_pty(24);
  // "row 24" is written at row 24, "\n\r" moves down to row 25, and "\e[H" returns the cursor to
  // row 1.
  screen_.write("\e[24;1Hrow 24\n\rrow 25\e[H");
  auto console = open_console(screen_, short_pty.slave, short_pty.slave);
  ASSERT_NE(console, nullptr);
  console->refresh();
  std::string drawn = read_drawn(short_pty.master);
  EXPECT_NE(drawn.find("row 24"), std::string::npos);
  EXPECT_EQ(drawn.find("row 25"), std::string::npos);
  screen_.move_cursor(1, 25);
  console->refresh();
  EXPECT_NE(read_until(short_pty.master, "row 25").find("row 25"), std::string::npos);
}

// The door's layout: the game's window on rows 1-23, the status bar on 24-25.
void draw_game_screen(Screen& screen, int cursor_row) {
  // The bar is written inside a window over rows 24-25. The game window over rows 1-23 is set last
  // and receives the rest. The cursor is left in column 1 of cursor_row.
  screen.set_window({1, 24, 80, 25});
  screen.write("bar line one\n\rbar line two");
  screen.set_window({1, 1, 80, 23});
  screen.write("top row\e[23;1Hbottom row");
  screen.move_cursor(1, cursor_row);
}

// On 24 rows, both bar lines must stay, so only 22 of the game window's 23 rows fit. The lost row
// is the one far from the cursor: with the cursor on row 1, "bottom row" (row 23) goes; with it on
// row 23, "top row" goes.
TEST_F(CursesConsoleTest, TwentyFourRowsKeepTheStatusBar) {
  struct Case {
    int cursor_row;
    const char* shown;   // the window's row the terminal shows
    const char* hidden;  // and the one it loses
  } cases[] = {{1, "top row", "bottom row"}, {23, "bottom row", "top row"}};
  for (const Case& c : cases) {
    // Each case gets its own Pty and Screen, so nothing drawn in the first case shows up in the
    // second.
    Pty short_pty(24);
    Screen screen;
    draw_game_screen(screen, c.cursor_row);
    auto console = open_console(screen, short_pty.slave, short_pty.slave);
    ASSERT_NE(console, nullptr);
    console->refresh();
    std::string drawn = read_drawn(short_pty.master);
    EXPECT_NE(drawn.find("bar line one"), std::string::npos) << c.cursor_row;
    EXPECT_NE(drawn.find("bar line two"), std::string::npos) << c.cursor_row;
    EXPECT_NE(drawn.find(c.shown), std::string::npos) << c.cursor_row;
    EXPECT_EQ(drawn.find(c.hidden), std::string::npos) << c.cursor_row;
    console->close();
  }
}

TEST_F(CursesConsoleTest, ResizedTerminalIsDrawnAgain) {
  draw_game_screen(screen_, 1);
  auto console = open_console(screen_, pty_.slave, pty_.slave);
  ASSERT_NE(console, nullptr);
  console->refresh();
  EXPECT_NE(read_drawn(pty_.master).find("bottom row"), std::string::npos) << "25 rows show all";
  winsize smaller{24, 80, 0, 0};
  // Shrinking the window through the master changes the size the slave reports. The next refresh
  // must redraw for 24 rows even though the Screen did not change.
  ASSERT_EQ(ioctl(pty_.master, TIOCSWINSZ, &smaller), 0);
  console->refresh();
  std::string drawn = read_drawn(pty_.master);
  EXPECT_NE(drawn.find("top row"), std::string::npos) << "drawn again without a change of the screen";
  EXPECT_NE(drawn.find("bar line two"), std::string::npos);
  console->close();
}

TEST_F(CursesConsoleTest, LeavesInterruptAndTerminateToTheDoor) {
  for (int signal : {SIGTERM, SIGINT}) {
    struct sigaction before {}, after {};
    // The handler for each signal is read before and after opening; opening must leave both
    // SIGTERM and SIGINT as they were.
    sigaction(signal, nullptr, &before);
    auto console = open_console(screen_, pty_.slave, pty_.slave);
    ASSERT_NE(console, nullptr);
    sigaction(signal, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler) << signal;
  }
}

TEST_F(CursesConsoleTest, ShowsAsciiWhenTheLocaleIsNotUtf8) {
  // This test's LC_ALL overrides the fixture's and is restored first. Without UTF-8, the
  // box-drawing bytes fall back to ASCII, so C9, CD, BB become "+=+".
  ScopedEnv c_locale("LC_ALL", "C");
  screen_.write("Box \xC9\xCD\xBB");
  auto console = open_console(screen_, pty_.slave, pty_.slave);
  ASSERT_NE(console, nullptr);
  console->refresh();
  std::string drawn = read_until(pty_.master, "Box +=+");
  EXPECT_NE(drawn.find("Box +=+"), std::string::npos) << drawn;
}

TEST_F(CursesConsoleTest, TranslatesKeys) {
  auto console = open_console(screen_, pty_.slave, pty_.slave);
  ASSERT_NE(console, nullptr);
  // The Keyboard reads from the descriptor given as input, which here is the slave.
  EXPECT_EQ(console->keyboard().input_fd(), pty_.slave);
  EXPECT_FALSE(console->keyboard().key_waiting());
  expect_typed_keys_arrive(pty_, console->keyboard());
}

TEST_F(CursesConsoleTest, BellWrittenToTheScreenRings) {
  auto console = open_console(screen_, pty_.slave, pty_.slave);
  ASSERT_NE(console, nullptr);
  console->refresh();
  // Drains the first drawing, so the next read holds only what the bell caused.
  read_drawn(pty_.master);
  screen_.write("\a");
  console->refresh();
  // A bell written to the Screen must reach the terminal as BEL on the next refresh.
  EXPECT_NE(read_drawn(pty_.master).find('\a'), std::string::npos);
  console->close();
  screen_.write("\a");  // the closed console no longer listens
}

TEST_F(CursesConsoleTest, LastScreenStaysReadableAfterClose) {
  auto console = open_console(screen_, pty_.slave, pty_.slave);
  ASSERT_NE(console, nullptr);
  // While the console is open, the slave runs without canonical line input, so keys arrive one at
  // a time.
  EXPECT_FALSE(pty_.settings().c_lflag & ICANON);
  screen_.write("Missing file!\n\r\n\rReturning to BBS....");
  console->close();
  std::string after = read_drawn(pty_.master);
  // xterm has an alternate screen: the text must follow the switch back to the
  // normal one.
  size_t left_alternate = after.rfind("\e[?1049l");
  ASSERT_NE(left_alternate, std::string::npos) << after;
  // The search starts after the last switch back from the alternate screen. The two lines must be
  // there, in order, on the normal screen.
  size_t first = after.find("Missing file!", left_alternate);
  size_t last = after.find("Returning to BBS....", left_alternate);
  EXPECT_NE(first, std::string::npos) << after;
  EXPECT_NE(last, std::string::npos) << after;
  EXPECT_LT(first, last);
  EXPECT_TRUE(pty_.settings_restored());
  console->close();  // a second close does nothing
  EXPECT_EQ(read_quiet(pty_.master), "");
}

TEST_F(CursesConsoleTest, HangUpStopsThePolling) {
  auto console = open_console(screen_, pty_.slave, pty_.slave);
  ASSERT_NE(console, nullptr);
  expect_hang_up_handled(pty_, *console, screen_);
}

TEST_F(CursesConsoleTest, SuspendGivesTheTerminalBack) {
  auto console = open_console(screen_, pty_.slave, pty_.slave);
  ASSERT_NE(console, nullptr);
  screen_.write("before the shell");
  console->refresh();
  // Waits for the first drawing, so the read after suspend holds only what suspend sent.
  read_until(pty_.master, "before the shell");
  screen_.clear_screen();
  screen_.write("Type EXIT");
  // Suspend must clear the screen and print the Screen's current text below the clear, restoring
  // the terminal settings for a shell.
  console->suspend();
  std::string shown = read_drawn(pty_.master);
  // rfind picks the last clear, so the text found must come after it.
  size_t cleared = shown.rfind("\e[H\e[2J");
  ASSERT_NE(cleared, std::string::npos) << "the shell starts on a clean screen";
  EXPECT_NE(shown.find("Type EXIT", cleared), std::string::npos) << "under the door's last text";
  EXPECT_TRUE(pty_.settings_restored());
  // The Screen is changed back before resume, so the redraw seen afterwards comes from resume
  // itself.
  screen_.clear_screen();
  screen_.write("before the shell");
  console->resume();
  EXPECT_FALSE(pty_.settings().c_lflag & ICANON);
  EXPECT_NE(read_until(pty_.master, "before the shell").find("before the shell"),
            std::string::npos);
  pty_.type("\e[21~");
  // Keys must still be translated after a suspend and resume.
  EXPECT_EQ(wait_for_key(console->keyboard()), kKeyF10);
}

TEST_F(CursesConsoleTest, OpensATerminalDevice) {
  screen_.write("on the device");
  // ptsname gives the slave's path, so the console opens its own descriptor on the same terminal.
  auto console = open_console_device(screen_, ptsname(pty_.master));
  ASSERT_NE(console, nullptr);
  console->refresh();
  EXPECT_NE(read_until(pty_.master, "on the device").find("on the device"), std::string::npos);
  pty_.type("\e[15~");
  EXPECT_EQ(wait_for_key(console->keyboard()), kKeyF5);
  console->close();
  // Closing restores the settings seen on the fixture's slave, which shares the terminal with the
  // console's descriptor.
  EXPECT_TRUE(pty_.settings_restored());
}

class PlainConsoleTest : public testing::TestWithParam<const char*> {
 protected:
  // The parameter becomes TERM; nullptr unsets it through ScopedEnv.
  ScopedEnv term_{"TERM", GetParam()};
  ScopedEnv locale_{"LC_ALL", "C.UTF-8"};
  Pty pty_;
  Screen screen_;
};

TEST_P(PlainConsoleTest, ShowsTheScreenAsPlainLines) {
  auto console = open_console(screen_, pty_.slave, pty_.slave);
  ASSERT_NE(console, nullptr);
  EXPECT_FALSE(pty_.settings().c_lflag & ICANON);
  screen_.write("\e[31mRed\n\r\xCD");
  console->refresh();
  // Exact equality means nothing besides the text is sent: the colour escape is dropped, "\n\r"
  // becomes "\r\n", and \xCD becomes U+2550.
  EXPECT_EQ(read_drawn(pty_.master), "Red\r\n\u2550");
  screen_.write("\n\rReturning to BBS....");
  console->close();
  // Close sends the text written since the last refresh and ends its last line.
  EXPECT_EQ(read_drawn(pty_.master), "\r\nReturning to BBS....\r\n") << "the last line is ended";
  EXPECT_TRUE(pty_.settings_restored());
  // A second close of a plain console must also be accepted.
  console->close();
}

TEST_P(PlainConsoleTest, TranslatesKeys) {
  auto console = open_console(screen_, pty_.slave, pty_.slave);
  ASSERT_NE(console, nullptr);
  EXPECT_FALSE(console->keyboard().key_waiting());
  expect_typed_keys_arrive(pty_, console->keyboard());
}

TEST_P(PlainConsoleTest, HangUpStopsThePolling) {
  auto console = open_console(screen_, pty_.slave, pty_.slave);
  ASSERT_NE(console, nullptr);
  expect_hang_up_handled(pty_, *console, screen_);
}

TEST_P(PlainConsoleTest, SuspendGivesTheTerminalBack) {
  auto console = open_console(screen_, pty_.slave, pty_.slave);
  ASSERT_NE(console, nullptr);
  screen_.write("Type EXIT");
  console->suspend();
  // Suspend sends the pending text and ends its line, so the shell's output starts on a new line.
  EXPECT_EQ(read_drawn(pty_.master), "Type EXIT\r\n") << "the shell starts on a line of its own";
  EXPECT_TRUE(pty_.settings_restored());
  console->resume();
  EXPECT_FALSE(pty_.settings().c_lflag & ICANON);
}

INSTANTIATE_TEST_SUITE_P(TerminalsNcursesCannotDrive, PlainConsoleTest,
                         testing::Values("dumb", "no-such-terminal-here", nullptr),
                         [](const testing::TestParamInfo<const char*>& info) {
                           // Names the three instances by index, because "no-such-terminal-here"
                           // and nullptr cannot form test names.
                           return info.index == 0   ? std::string("Dumb")
                                  : info.index == 1 ? std::string("Unknown")
                                                    : std::string("Unset");
                         });

}  // namespace
}  // namespace platform
