// The sysop's side of the real ORVEK: the local console on terminals of every
// kind, the sysop's keys, the chat, idle callers, a caller hanging up during a
// pause, and callers on UTF-8 terminals.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>

#include "data/gamefiles.h"
#include "tests/support/door_process.h"

namespace {

using Link = DoorProcess::Link;

const std::string kDoor = built_program("game/ORVEK");
// The prompt is matched exactly, trailing space included. Tests wait for it before typing a town
// command, and the first test counts how often it was shown.
const std::string kTownPrompt = "Cross Roads [H - Help ? - Menu] --> ";

// A game directory with the default screens, where slot 3 belongs to `caller`.
struct Game {
  // Copies the default screens from the source tree's assets. It then rewrites the charac.inf of
  // the fresh directory so that slot 3 is in use under `caller`'s name.
  explicit Game(const char* caller) : dir(make_game_dir()) {
    for (const char* screen : {"orvekm.ans", "orvekm.asc", "tharnvik.doc"}) {
      std::filesystem::copy_file(std::string(ORVEK_SOURCE_DIR) + "/assets/" + screen, dir + "/" + screen);
    }
    character_rec table[kSlots];
    load(table);
    set_text(table[3].username, caller);
    table[3].inuse = 1;
    // The mark is cleared in every slot, so a 1 found in slot 3 later was set by the door itself.
    for (character_rec& c : table) c.gremlinmark = 0;
    // The table is written back as exactly sizeof table raw bytes, the only size load() accepts.
    write_whole_file(dir + "/charac.inf", std::string(reinterpret_cast<const char*>(table), sizeof table));
  }
  ~Game() { std::filesystem::remove_all(dir); }
  void load(character_rec (&table)[kSlots]) const {
    std::string bytes = read_whole_file(dir + "/charac.inf");
    // A file of any other size fails the test instead of being copied in part.
    ASSERT_EQ(bytes.size(), sizeof table);
    std::memcpy(table, bytes.data(), sizeof table);
  }
  std::vector<std::string> args() const { return {"QBBS", dir + "/DORINFO1.DEF", "NO"}; }
  std::string dir;
};

// DORINFO1.DEF of the sysop at the console ("COM0") or of a caller on COM1.
std::string dorinfo(bool local, const char* graphics) {
  // Line four names the port: COM0 for the console and COM1 for a caller. `graphics` fills the
  // line after the town; the tests pass "1" for the console and the charset test, and "0"
  // elsewhere.
  return std::string("BBS\r\nJane\r\nSysop\r\n") + (local ? "COM0" : "COM1") +
         "\r\n38400 BAUD,N,8,1\r\n0\r\nJane\r\nSysop\r\nTown\r\n" + graphics + "\r\n50\r\n60\r\n";
}

size_t count(const std::string& text, const std::string& part) {
  size_t n = 0;
  // Counts non-overlapping matches by resuming past each one, so count("aaaa", "aa") is 2. `part`
  // must not be empty, or the search would never advance.
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// A local game on a pty whose terminal is `term`, at the town prompt.
DoorProcess start_local(const Game& game, const char* term, std::vector<std::string> env = {}) {
  // The drop file must exist before the door starts, since its path is one of the door's
  // arguments.
  write_whole_file(game.dir + "/DORINFO1.DEF", dorinfo(true, "1"));
  env.push_back(std::string("TERM=") + term);
  env.push_back("LC_ALL=C.UTF-8");
  return DoorProcess(kDoor, game.args(), game.dir, Link::kPty, env, DoorProcess::Errors::kLink);
}

void to_the_town(DoorProcess& door) {
  ASSERT_TRUE(door.expect_shown("(Y/[N]) :")) << door.transcript();
  door.type("N\r");
  ASSERT_TRUE(door.expect_shown(kTownPrompt)) << door.transcript();
}

TEST(SysopConsole, DumbTerminalShowsTheTownAsPlainLinesAndALongLineStaysInItsPrompt) {
  Game game("Jane Sysop");
  DoorProcess door = start_local(game, "dumb");
  to_the_town(door);
  // Sixty characters go against a line that, by the checks below, takes twenty. The other forty
  // are refused with one bell each, and the twenty taken run as a single unknown command.
  door.type(std::string(60, '~') + "\r");
  ASSERT_NE(door.read_until("Unknow command"), "");
  ASSERT_NE(door.read_until(kTownPrompt), "") << door.transcript();
  door.type("*\r");
  EXPECT_EQ(door.wait(), 0);

  std::string all = door.transcript();
  EXPECT_EQ(all.find('\x1b'), std::string::npos) << "no escape byte";
  // Every line feed must follow a carriage return, so a dumb terminal starts each line at the
  // left.
  for (size_t at = all.find('\n'); at != std::string::npos; at = all.find('\n', at + 1)) {
    ASSERT_TRUE(at > 0 && all[at - 1] == '\r') << "a bare line feed at " << at;
  }
  // With LC_ALL=C.UTF-8 the menu box reaches the console as UTF-8 box-drawing characters.
  EXPECT_NE(all.find("\u2554\u2550\u2550"), std::string::npos) << "the menu's box, readable";
  EXPECT_NE(all.find("\r\n" + std::string("[29] ") + kTownPrompt), std::string::npos);
  // Twenty tildes follow the prompt, then the bell of the first refused key; no run of 21 appears
  // anywhere.
  EXPECT_NE(all.find(kTownPrompt + std::string(20, '~') + "\a"), std::string::npos);
  EXPECT_EQ(all.find(std::string(21, '~')), std::string::npos);
  EXPECT_EQ(count(all, "\a"), 40u) << "each refused key beeps";
  EXPECT_EQ(count(all, "Unknow command"), 1u) << "the rest of the line ran no command";
  EXPECT_EQ(count(all, kTownPrompt), 2u);
}

TEST(SysopConsole, ThePromptComesBackAfterTheShellAndTheChat) {
  Game game("Jane Sysop");
  // COMSPEC=/bin/true makes the sysop's shell return at once.
  DoorProcess door = start_local(game, "dumb", {"COMSPEC=/bin/true"});
  to_the_town(door);
  // Half a command is typed, then F5 as an xterm sends it. The shell runs, and the prompt must be
  // redrawn with "ab" still in it.
  door.type("ab\x1b[15~");
  ASSERT_NE(door.read_until("Sysop is back from DOS"), "") << door.transcript();
  EXPECT_NE(door.read_until(kTownPrompt + "ab"), "") << door.received();
  // F10 opens the chat, and the bare ESC below ends it; the half-typed "ab" must survive that too.
  door.type("\x1b[21~");
  ASSERT_NE(door.read_until("ESC or F10 to Exit Chat Mode.."), "") << door.received();
  door.type("\x1b");
  ASSERT_NE(door.read_until("Ending Chat Mode..."), "") << door.received();
  EXPECT_NE(door.read_until(kTownPrompt + "ab"), "") << door.received();
  // Two backspaces erase "ab" so that "*" alone is the command, and the call ends with exit code
  // 0.
  door.type("\b\b*\r");
  EXPECT_EQ(door.wait(), 0) << door.received();
}

TEST(SysopConsole, TwentyFourRowsShowBothStatusLines) {
  Game game("Jane Sysop");
  DoorProcess door = start_local(game, "xterm");
  to_the_town(door);
  // Shrinks the pty to 24 rows; the door must then redraw both status lines.
  winsize smaller{24, 80, 0, 0};
  ASSERT_EQ(ioctl(door.slave_fd(), TIOCSWINSZ, &smaller), 0);  // the door gets SIGWINCH
  EXPECT_TRUE(door.expect_shown("(Local) - Jane Sysop")) << door.received();
  EXPECT_TRUE(door.expect_shown("Tharnviks 3.2.9.4")) << door.received();
  EXPECT_TRUE(door.expect_shown("F5 = SHELL   F10 = CHAT")) << door.received();
  EXPECT_TRUE(door.expect_shown("Alt-X = Exit Door Immediately")) << door.received();
  door.type("*\r");
  EXPECT_EQ(door.wait(), 0);
}

// Reads the sysop's console at `master` until `text` has come; returns all read.
std::string read_console(int master, const std::string& text, std::string& seen) {
  // Polls in 100 ms steps and appends to `seen`, so text read by an earlier call still counts.
  // After ten seconds it gives up without failing, and the caller checks the result.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (seen.find(text) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char chunk[4096];
    ssize_t n = read(master, chunk, sizeof chunk);
    if (n > 0) seen.append(chunk, static_cast<size_t>(n));
  }
  return seen;
}

TEST(SysopConsole, ALineTypedInChatInOneBurstArrivesWhole) {
  Game game("Jane Sysop");
  write_whole_file(game.dir + "/DORINFO1.DEF", dorinfo(false, "0"));
  // A second pty stands for the sysop's console. The door learns its slave's name from
  // ORVEK_CONSOLE, while the caller uses the door's own link.
  int master = -1, slave = -1;
  winsize size{25, 80, 0, 0};
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
  DoorProcess door(kDoor, game.args(), game.dir, Link::kPty,
                   {"ORVEK_CONSOLE=" + std::string(ptsname(master)), "TERM=dumb", "LC_ALL=C.UTF-8"});
  ASSERT_NE(door.read_until("(Y/[N]) : "), "");
  door.type("N\r");
  ASSERT_NE(door.read_until(kTownPrompt), "");
  std::string console;
  // Waits until the console too shows the town before the sysop presses F10 on it.
  read_console(master, kTownPrompt, console);
  ASSERT_EQ(write(master, "\x1b[21~", 5), 5);
  ASSERT_NE(door.read_until("Sysop Breaking In To Chat... "), "");
  // Both lines go in one write. The caller sees each echoed with "\n\r" and the console with
  // "\r\n", and neither line may be split.
  door.type("hello there, sysop\r\nsecond line\r");
  EXPECT_NE(door.read_until("hello there, sysop\n\rsecond line\n\r"), "") << door.received();
  read_console(master, "second line", console);
  EXPECT_NE(console.find("hello there, sysop\r\nsecond line"), std::string::npos) << console;
  ASSERT_EQ(write(master, "\x1b", 1), 1);
  // ESC on the console ends the chat, and the caller gets the town prompt back.
  EXPECT_NE(door.read_until("Ending Chat Mode...\n\r\n\r[29] " + kTownPrompt), "") << door.received();
  door.type("*\r");
  EXPECT_EQ(door.wait(), 0);
  close(master);
  close(slave);
}

TEST(IdleCaller, IsWarnedThenSavedAndSentBack) {
  Game game("Jane Sysop");
  write_whole_file(game.dir + "/DORINFO1.DEF", dorinfo(false, "0"));
  // 0.05 minutes makes an idle limit of three seconds.
  DoorProcess door(kDoor, game.args(), game.dir, Link::kSocket, {"ORVEK_IDLE_MINUTES=0.05"});
  ASSERT_NE(door.read_until("(Y/[N]) : "), "");
  door.type("N\r");
  ASSERT_NE(door.read_until(kTownPrompt), "");
  EXPECT_NE(door.read_until("Are you still there, Lord?"), "");
  EXPECT_NE(door.read_until(kTownPrompt), "") << "the prompt again";
  EXPECT_NE(door.read_until("You have been idle too long, Lord!!\n\r"), "");
  EXPECT_EQ(door.wait(), 0);
  character_rec table[kSlots];
  game.load(table);
  EXPECT_EQ(table[3].timestoday, 1) << "saved";
  // Unlike a hang-up, an idle time-out leaves gremlinmark at 0.
  EXPECT_EQ(table[3].gremlinmark, 0);
}

// The welcome is followed by a pause of two seconds: a hang-up during it ends the
// call as a carrier loss.
TEST(HangUp, DuringAPauseEndsTheCallAsACarrierLoss) {
  Game game("Jane Sysop");
  write_whole_file(game.dir + "/DORINFO1.DEF", dorinfo(false, "0"));
  DoorProcess door(kDoor, game.args(), game.dir, Link::kSocket);
  // The spaced title belongs to the welcome, so the hang-up comes during the pause after it.
  ASSERT_NE(door.read_until("T  H  A  R  N  V  I  K  S"), "");
  door.hang_up();
  EXPECT_EQ(door.wait(), 0);
  character_rec table[kSlots];
  game.load(table);
  // Game cleared this mark, so a 1 here records the carrier loss.
  EXPECT_EQ(table[3].gremlinmark, 1);
}

TEST(CallerCharset, Utf8SendsTheMenuBoxAsUtf8) {
  for (const char* charset : {"utf8", "cp437"}) {
    Game game("Jane Sysop");
    write_whole_file(game.dir + "/DORINFO1.DEF", dorinfo(false, "1"));
    DoorProcess door(kDoor, game.args(), game.dir, Link::kSocket,
                     {std::string("ORVEK_CHARSET=") + charset});
    ASSERT_NE(door.read_until("(Y/[N]) : "), "");
    door.type("N\r");
    std::string menu = door.read_until("] --> ");
    ASSERT_NE(menu, "");
    bool utf8 = std::string(charset) == "utf8";
    EXPECT_EQ(menu.find("\u2554\u2550\u2550") != std::string::npos, utf8) << charset;
    EXPECT_EQ(menu.find("\u2551") != std::string::npos, utf8) << charset;
    // With cp437 the same box comes as single raw bytes, and no UTF-8 box character appears.
    EXPECT_EQ(menu.find("\xC9\xCD\xCD") != std::string::npos, !utf8) << charset;
    door.type("*\r");
    EXPECT_EQ(door.wait(), 0);
  }
}

}  // namespace
