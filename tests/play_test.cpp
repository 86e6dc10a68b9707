// `make play` end to end: scripts/prepare-game.sh makes a game directory in a
// temporary folder, and ORVEK plays one local call there on a pseudo-terminal,
// as the person at the keyboard would: a new caller creates a character, turns
// down the lottery and leaves the Cross Roads with "*".
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "data/gamefiles.h"
#include "data/test_support.h"

namespace {

using test_support::GameDir;
using test_support::read_raw;
using test_support::write_raw;

const std::string kScript = std::string(ORVEK_SOURCE_DIR) + "/scripts/prepare-game.sh";
const std::string kDoor = std::string(ORVEK_BINARY_DIR) + "/door/ORVEK";

// The login name, as the script finds it.
std::string login_name() {
  if (passwd* entry = getpwuid(geteuid()); entry != nullptr) return entry->pw_name;
  const char* user = std::getenv("USER");
  return user != nullptr ? user : "sysop";
}

// Runs prepare-game.sh for `dir`. Returns its exit code, -1 when it did not exit.
int prepare_game(const std::string& dir) {
  pid_t pid = fork();
  if (pid == 0) {
    execl("/bin/sh", "sh", kScript.c_str(), ORVEK_BINARY_DIR, dir.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Removes escape sequences (CSI, OSC, character sets and two-byte escapes) and
// every blank and line end, so that text drawn by a terminal library with cursor
// moves in between still reads as it was written.
std::string visible_text(std::string_view raw) {
  std::string text;
  for (size_t i = 0; i < raw.size(); ++i) {
    char c = raw[i];
    if (c == '\x1b') {
      if (i + 1 >= raw.size()) break;  // the rest of it has not arrived yet
      char kind = raw[++i];
      if (kind == '[') {
        while (i + 1 < raw.size() && !(raw[i + 1] >= '@' && raw[i + 1] <= '~')) ++i;
        ++i;
      } else if (kind == ']') {
        while (i + 1 < raw.size() && raw[i + 1] != '\a' && raw[i + 1] != '\x1b') ++i;
        ++i;
      } else if (kind == '(' || kind == ')' || kind == '*' || kind == '+') {
        ++i;
      }
      continue;
    }
    if (c == ' ' || c == '\r' || c == '\n' || c == '\0') continue;
    text += c;
  }
  return text;
}

// ORVEK on the slave side of an 80 x 25 pseudo-terminal, TERM=xterm, in `dir`.
// Every wait is bounded, so a door that stops answering fails the test instead of
// hanging it.
class DoorSession {
 public:
  explicit DoorSession(const std::string& dir) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      if (chdir(dir.c_str()) != 0) _exit(126);
      setenv("TERM", "xterm", 1);
      std::string dropfile = dir + "/DORINFO1.DEF";
      execl(kDoor.c_str(), kDoor.c_str(), "QBBS", dropfile.c_str(), "NO",
            static_cast<char*>(nullptr));
      _exit(127);
    }
    if (pid_ < 0) throw std::runtime_error("forkpty failed");
  }
  ~DoorSession() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(master_);
  }

  // Reads until `text` (compared without blanks) shows after the last match.
  // Returns false after 10 s.
  bool expect(std::string_view text) {
    std::string wanted = visible_text(text);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
      std::string shown = visible_text(raw_);
      size_t at = shown.find(wanted, matched_);
      if (at != std::string::npos) {
        matched_ = at + wanted.size();
        return true;
      }
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0 || !read_some(static_cast<int>(left.count()))) return false;
    }
  }

  void type(std::string_view keys) {
    ASSERT_EQ(write(master_, keys.data(), keys.size()),
              static_cast<ssize_t>(keys.size()));
  }

  // Waits up to 10 s for the door to end. Returns its exit code, or -1.
  int exit_code() {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      if (!read_some(10)) usleep(10000);  // the pty may report hang-up at once
    }
    return -1;
  }

  // What the door drew so far, without escape sequences and blanks.
  std::string shown() const { return visible_text(raw_); }

 private:
  bool read_some(int timeout_ms) {
    pollfd fd{master_, POLLIN, 0};
    if (poll(&fd, 1, timeout_ms) <= 0) return false;
    char buffer[4096];
    ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) return false;
    raw_.append(buffer, n);
    return true;
  }

  int master_ = -1;
  pid_t pid_ = -1;
  std::string raw_;
  size_t matched_ = 0;
};

class PlayTest : public ::testing::Test {
 protected:
  std::string game() const { return dir.path().string(); }
  GameDir dir;
};

TEST_F(PlayTest, PreparesACompleteGameDirectory) {
  ASSERT_EQ(prepare_game(game()), 0);

  EXPECT_EQ(read_raw(kCharacterFile).size(), sizeof(character_rec) * kSlots);
  EXPECT_EQ(read_raw(kBankFile).size(), sizeof(double) * kSlots);
  EXPECT_EQ(read_raw(kConfigFile).size(), sizeof(config_rec));
  EXPECT_EQ(read_raw(kVoteFile).size(), sizeof(vote_rec));
  EXPECT_EQ(read_raw(kMonsterFile).size(), sizeof(monster_rec) * kMonsters);
  EXPECT_EQ(read_raw(kCfgFile).size(), sizeof(cfg_rec));
  EXPECT_EQ(read_raw(kGambleFile).size(), 4u);
  for (const char* log : {"jousts.asc", "jousts.ans", "userlog.asc", "userlog.ans",
                          "mystical.asc", "mystical.ans"}) {
    EXPECT_TRUE(test_support::file_exists(log)) << log;
  }
  for (const char* asset : {"orvekm.ans", "orvekm.asc", "tharnvik.doc"}) {
    EXPECT_EQ(read_raw(asset),
              read_raw(std::string(ORVEK_SOURCE_DIR) + "/assets/" + asset))
        << asset;
  }

  character_rec characters[kSlots] = {};
  ASSERT_TRUE(load_characters(characters));
  EXPECT_EQ(text_of(characters[0].name), "Lord " + login_name().substr(0, 24));
  EXPECT_EQ(characters[0].inuse, 89);

  const std::string login = login_name();
  EXPECT_EQ(read_raw("DORINFO1.DEF"), "ORVEK local game\r\n" + login +
                                          "\r\n\r\nCOM0\r\n0 BAUD,N,8,1\r\n0\r\n" +
                                          login + "\r\n\r\nLocal\r\n1\r\n100\r\n60\r\n");
}

TEST_F(PlayTest, PreparingAgainContinuesTheSameWorld) {
  ASSERT_EQ(prepare_game(game()), 0);
  character_rec characters[kSlots] = {};
  ASSERT_TRUE(load_characters(characters));
  set_text(characters[4].name, "Someone Who Played");
  characters[4].inuse = 1;
  ASSERT_TRUE(save_characters(characters));
  write_raw("orvekm.asc", "the sysop's own menu\r\n");
  write_raw("userlog.asc", "today's visitors\r\n");
  std::filesystem::remove("mystical.ans");
  auto kept = {kCharacterFile, kBankFile,   kConfigFile,  kVoteFile,    kMonsterFile,
               kCfgFile,       kGambleFile, "orvekm.asc", "userlog.asc"};
  std::vector<std::string> before;
  for (const char* name : kept) before.push_back(read_raw(name));

  ASSERT_EQ(prepare_game(game()), 0);
  size_t i = 0;
  for (const char* name : kept) EXPECT_EQ(read_raw(name), before[i++]) << name;
  EXPECT_TRUE(test_support::file_exists("mystical.ans")) << "a missing file comes back";
}

TEST_F(PlayTest, NewCallerCreatesACharacterAndQuitsFromTheTown) {
  ASSERT_EQ(prepare_game(game()), 0);
  DoorSession door(game());
  ASSERT_TRUE(door.expect("W  E  L  C  O  M  E")) << door.shown();
  ASSERT_TRUE(door.expect("Character's Name -->")) << door.shown();
  door.type("Sir Testalot\r");
  ASSERT_TRUE(door.expect("Your New Name Will Be:  Sir Testalot")) << door.shown();
  ASSERT_TRUE(door.expect("Is this Correct [Y/N]:")) << door.shown();
  door.type("Y\r");
  ASSERT_TRUE(door.expect("Days Until Re-Roll -> 60")) << door.shown();
  ASSERT_TRUE(door.expect("Games Left Today   -> 3")) << door.shown();
  ASSERT_TRUE(door.expect("(Y/[N]) :")) << door.shown();
  door.type("N\r");
  ASSERT_TRUE(door.expect("[D] The Magic Castle")) << door.shown();
  ASSERT_TRUE(door.expect("Cross Roads [H - Help ? - Menu] -->")) << door.shown();
  door.type("*\r");
  EXPECT_EQ(door.exit_code(), 0) << door.shown();

  character_rec characters[kSlots] = {};
  ASSERT_TRUE(load_characters(characters));
  EXPECT_EQ(text_of(characters[1].name), "Sir Testalot");
  EXPECT_EQ(text_of(characters[1].username), login_name());
  EXPECT_EQ(characters[1].inuse, 1);
  EXPECT_EQ(characters[1].level, 1);
  config_rec config{};
  ASSERT_TRUE(load_config(config));
  EXPECT_EQ(text_of(config.lastcharacter), "Sir Testalot");
  EXPECT_NE(read_raw("userlog.asc").find("Sir Testalot"), std::string::npos);
}

}  // namespace
