// The interactive menu of the built `gameconfig`, driven on a pseudo-terminal as
// a sysop would use it.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <string_view>

#include "data/gamefiles.h"
#include "data/test_support.h"

namespace {

using test_support::GameDir;
using test_support::read_raw;

const char* const kProgram = ORVEK_BINARY_DIR "/utils/gameconfig";

// gameconfig with no arguments on the slave side of a pty, in the working
// directory. Every wait is bounded, so a test never hangs.
class MenuSession {
 public:
  MenuSession() {
    pid_ = forkpty(&master_, nullptr, nullptr, nullptr);
    if (pid_ == 0) {
      execl(kProgram, kProgram, static_cast<char*>(nullptr));
      _exit(127);
    }
    if (pid_ < 0) throw std::runtime_error("forkpty failed");
  }
  ~MenuSession() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(master_);
  }

  // Reads until `text` appears after the last match. Returns false after 10 s.
  bool expect(std::string_view text) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
      size_t at = output_.find(text, matched_);
      if (at != std::string::npos) {
        matched_ = at + text.size();
        return true;
      }
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0 || !read_some(static_cast<int>(left.count()))) return false;
    }
  }

  void send(std::string_view keys) {
    ASSERT_EQ(write(master_, keys.data(), keys.size()),
              static_cast<ssize_t>(keys.size()));
  }

  // Waits up to 10 s for the program to end. Returns its exit code, or -1.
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

  const std::string& output() const { return output_; }

 private:
  bool read_some(int timeout_ms) {
    pollfd fd{master_, POLLIN, 0};
    if (poll(&fd, 1, timeout_ms) <= 0) return false;
    char buffer[4096];
    ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) return false;
    output_.append(buffer, n);
    return true;
  }

  int master_ = -1;
  pid_t pid_ = -1;
  std::string output_;
  size_t matched_ = 0;
};

class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(save_cfg(initial_cfg()));
    ASSERT_TRUE(save_gamble_limit(500.0f));
  }

  static cfg_rec initial_cfg() {
    cfg_rec cfg{};
    cfg.gamesperday = 3;
    set_text(cfg.votequestion, "Old question?");
    return cfg;
  }

  GameDir dir;
};

TEST_F(MenuTest, ChangesAreSavedWithS) {
  MenuSession menu;
  ASSERT_TRUE(menu.expect(" 5  Games per day ")) << menu.output();
  ASSERT_TRUE(menu.expect("Choice: ")) << menu.output();
  menu.send("5\n");
  ASSERT_TRUE(menu.expect("New value (Enter keeps it): ")) << menu.output();
  menu.send("7\n");
  ASSERT_TRUE(menu.expect("Choice: ")) << menu.output();
  menu.send("9\n");
  ASSERT_TRUE(menu.expect("\"\" empties it): ")) << menu.output();
  menu.send("Which realm is best?\n");
  ASSERT_TRUE(menu.expect("\"Which realm is best?\"")) << menu.output();
  ASSERT_TRUE(menu.expect("Choice: ")) << menu.output();
  menu.send("2\n");  // the bulletin path
  ASSERT_TRUE(menu.expect("empties it): ")) << menu.output();
  menu.send("bull/\n");
  ASSERT_TRUE(menu.expect("Choice: ")) << menu.output();
  menu.send("S\n");
  ASSERT_TRUE(menu.expect("Saved tharnvik.cfg")) << menu.output();
  EXPECT_EQ(menu.exit_code(), 0);
  EXPECT_EQ(menu.output().find("Saved THARNVIK.GBL"), std::string::npos);

  cfg_rec cfg{};
  ASSERT_TRUE(load_cfg(cfg));
  EXPECT_EQ(cfg.gamesperday, 7);
  EXPECT_STREQ(cfg.votequestion, "Which realm is best?");
  EXPECT_STREQ(cfg.bulletinpath, "bull/");
  float limit = 0;
  ASSERT_TRUE(load_gamble_limit(limit));
  EXPECT_EQ(limit, 500.0f);
}

TEST_F(MenuTest, RefusedValuesAreNotTakenAndEnterKeepsTheValue) {
  MenuSession menu;
  ASSERT_TRUE(menu.expect("Choice: ")) << menu.output();
  menu.send("15\n");
  ASSERT_TRUE(menu.expect("New value")) << menu.output();
  menu.send("plenty\n");
  ASSERT_TRUE(menu.expect("max-bet: \"plenty\" is not a number; not changed"))
      << menu.output();
  ASSERT_TRUE(menu.expect("Choice: ")) << menu.output();
  menu.send("3\n");
  ASSERT_TRUE(menu.expect("New value")) << menu.output();
  menu.send("far_too_long_name\n");
  ASSERT_TRUE(menu.expect("at most 12 fit; not changed")) << menu.output();
  ASSERT_TRUE(menu.expect("Choice: ")) << menu.output();
  menu.send("5\n");
  ASSERT_TRUE(menu.expect("Games per day [3]")) << menu.output();
  menu.send("\n");
  ASSERT_TRUE(menu.expect("Choice: ")) << menu.output();
  menu.send("42\n");
  ASSERT_TRUE(menu.expect("Choose a number from 1 to 15, S or Q.")) << menu.output();
  ASSERT_TRUE(menu.expect("Choice: ")) << menu.output();
  menu.send("s\n");
  ASSERT_TRUE(menu.expect("Nothing changed.")) << menu.output();
  EXPECT_EQ(menu.exit_code(), 0);
  float limit = 0;
  ASSERT_TRUE(load_gamble_limit(limit));
  EXPECT_EQ(limit, 500.0f);
}

TEST_F(MenuTest, QuitAndEndOfInputWriteNothing) {
  for (const char* leave : {"Q\n", "\x04"}) {
    std::string cfg_before = read_raw(kCfgFile);
    std::string gamble_before = read_raw(kGambleFile);
    MenuSession menu;
    ASSERT_TRUE(menu.expect("Choice: ")) << menu.output();
    menu.send("4\n");
    ASSERT_TRUE(menu.expect("New value")) << menu.output();
    menu.send("1\n");
    ASSERT_TRUE(menu.expect("Choice: ")) << menu.output();
    menu.send("15\n");
    ASSERT_TRUE(menu.expect("New value")) << menu.output();
    menu.send("0\n");
    ASSERT_TRUE(menu.expect("0 (no maximum)")) << menu.output();
    ASSERT_TRUE(menu.expect("Choice: ")) << menu.output();
    menu.send(leave);
    ASSERT_TRUE(menu.expect("Changes discarded.")) << menu.output();
    EXPECT_EQ(menu.exit_code(), 0);
    EXPECT_EQ(read_raw(kCfgFile), cfg_before);
    EXPECT_EQ(read_raw(kGambleFile), gamble_before);
  }
}

TEST(MenuMissingFilesTest, StartsFromTheDefaultsAndCreatesWhatWasChanged) {
  GameDir dir;
  MenuSession menu;
  ASSERT_TRUE(menu.expect("(tharnvik.cfg is missing: showing the defaults)"))
      << menu.output();
  ASSERT_TRUE(menu.expect("Choice: ")) << menu.output();
  menu.send("15\n");
  ASSERT_TRUE(menu.expect("[10000]")) << menu.output();
  menu.send("2.5e4\n");
  ASSERT_TRUE(menu.expect("Choice: ")) << menu.output();
  menu.send("S\n");
  ASSERT_TRUE(menu.expect("Saved THARNVIK.GBL")) << menu.output();
  EXPECT_EQ(menu.exit_code(), 0);
  float limit = 0;
  ASSERT_TRUE(load_gamble_limit(limit));
  EXPECT_EQ(limit, 25000.0f);
  EXPECT_FALSE(test_support::file_exists(kCfgFile));
}

}  // namespace
