// `make install PREFIX=...` into a temporary prefix, then a game set up and
// played from there as the guide tells a sysop, and its nightly event.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "data/gamefiles.h"
#include "data/gamelock.h"
#include "tests/support/door_process.h"

namespace {

namespace fs = std::filesystem;

// Runs `command` with /bin/sh; returns its exit code, -1 when it did not exit.
int shell(const std::string& command) {
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string in_quotes(const std::string& path) { return "'" + path + "'"; }

class InstallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/orvek-install-XXXXXX";
    root_ = mkdtemp(pattern);
    prefix_ = root_ + "/prefix";
    game_ = root_ + "/game";
    fs::create_directories(game_);
  }
  void TearDown() override { fs::remove_all(root_); }

  std::string bin(const std::string& program) const { return prefix_ + "/bin/" + program; }

  // Installs, then sets up a game in game_ with the installed programs and screens.
  void install_and_set_up() {
    ASSERT_EQ(shell("make -s -C " + in_quotes(ORVEK_SOURCE_DIR) + " install PREFIX=" + in_quotes(prefix_) +
                    " BUILD=" + in_quotes(ORVEK_BINARY_DIR) + " JOBS=2 >/dev/null"),
              0);
    std::string in_game = "cd " + in_quotes(game_) + " && ";
    ASSERT_EQ(shell(in_game + "printf 'Sysop\\n' | " + in_quotes(bin("newgame")) + " >/dev/null"), 0);
    ASSERT_EQ(shell(in_game + in_quotes(bin("monsters")) + " >/dev/null"), 0);
    ASSERT_EQ(shell(in_game + in_quotes(bin("gameconfig")) + " --init >/dev/null"), 0);
    ASSERT_EQ(shell(in_game + "cp " + in_quotes(prefix_) + "/share/orvek/* ."), 0);
  }

  std::string root_, prefix_, game_;
};

TEST_F(InstallTest, PutsEverythingInPlaceAndAGameRunsFromThere) {
  install_and_set_up();
  for (const char* program : {"ORVEK", "newgame", "monsters", "gameconfig", "dailymaint", "reupdate",
                              "gamelocked", "orvek-nightly"}) {
    struct stat info {};
    ASSERT_EQ(stat(bin(program).c_str(), &info), 0) << program;
    EXPECT_TRUE(info.st_mode & S_IXUSR) << program;
  }
  for (const char* screen : {"orvekm.ans", "orvekm.asc", "tharnvik.doc"}) {
    EXPECT_EQ(read_whole_file(prefix_ + "/share/orvek/" + screen),
              read_whole_file(std::string(ORVEK_SOURCE_DIR) + "/assets/" + screen));
  }
  for (const char* guide : {"README.md", "sysop.md", "port-notes.md"}) {
    EXPECT_TRUE(fs::exists(prefix_ + "/share/doc/orvek/" + guide)) << guide;
  }

  write_whole_file(game_ + "/DORINFO1.DEF",
                   "BBS\r\nJane\r\nSysop\r\nCOM1\r\n38400 BAUD,N,8,1\r\n0\r\nJOHN\r\nSMITH\r\nTown\r\n"
                   "0\r\n50\r\n45\r\n");
  DoorProcess door(bin("ORVEK"), {"QBBS", "DORINFO1.DEF", "NO"}, game_, DoorProcess::Link::kSocket);
  ASSERT_NE(door.read_until("Character's Name --> "), "");
  door.type("Installed\r");
  ASSERT_NE(door.read_until("[Y/N]: "), "");
  door.type("Y\r");
  ASSERT_NE(door.read_until("(Y/[N]) : "), "");
  door.type("N\r");
  EXPECT_NE(door.read_until("[D] The Magic Castle"), "") << "the installed menu screen";
  ASSERT_NE(door.read_until("] --> "), "");
  door.type("*\r");
  EXPECT_EQ(door.wait(), 0);
  character_rec table[kSlots];
  std::string world = read_whole_file(game_ + "/charac.inf");
  ASSERT_EQ(world.size(), sizeof table);
  std::memcpy(table, world.data(), sizeof table);
  EXPECT_EQ(text_of(table[1].name), "Installed");

  ASSERT_EQ(shell("cd " + in_quotes(game_) + " && " + in_quotes(bin("gameconfig")) +
                  " --sysop-name=Jane >/dev/null"),
            0);
  EXPECT_EQ(shell(in_quotes(bin("orvek-nightly")) + " " + in_quotes(game_) + " >/dev/null"), 0);
  std::vector<fs::path> backups;
  for (const auto& entry : fs::directory_iterator(game_ + "/backups")) backups.push_back(entry.path());
  ASSERT_EQ(backups.size(), 1u);
  EXPECT_EQ(read_whole_file((backups[0] / "charac.inf").string()), world)
      << "the world as it was before dailymaint";
  for (const char* kept : {"bank.inf", "config.inf", "vote.rec", "monster.inf", "tharnvik.cfg",
                           "THARNVIK.GBL", "sysop.txt", "orvekm.ans", "orvekm.asc", "tharnvik.doc"}) {
    EXPECT_TRUE(fs::exists(backups[0] / kept)) << kept;
  }
  EXPECT_NE(read_whole_file(game_ + "/charac.inf"), world) << "dailymaint ran";
}

// The nightly script beside a stand-in dailymaint that records its run and
// exits with `code`.
struct NightlyCase {
  const char* name;
  int dailymaint_code;
  bool backup_fails;
  bool game_locked;  // another program holds the game directory's lock throughout
  int exit_code;
  bool dailymaint_ran;
};

TEST_F(InstallTest, NightlyScriptPassesOnDailymaintsExitCodeAndKeepsTheNewestBackups) {
  const NightlyCase cases[] = {
      {"dailymaint succeeds", 0, false, false, 0, true},
      {"dailymaint fails", 3, false, false, 3, true},
      {"the backup fails: the world is left alone", 0, true, false, 1, false},
      {"the lock is never free: no copy, the world is left alone", 0, false, true, 1, false},
      {"a third backup: the oldest goes", 0, false, false, 0, true},
  };
  std::string tools = root_ + "/tools";
  fs::create_directories(tools);
  fs::copy_file(std::string(ORVEK_SOURCE_DIR) + "/scripts/orvek-nightly", tools + "/orvek-nightly");
  fs::copy_file(built_program("utils/gamelocked"), tools + "/gamelocked");
  write_whole_file(game_ + "/CHARAC.INF", "the world");
  std::string backups_made = root_ + "/backups";
  fs::path first_backup;
  for (const NightlyCase& c : cases) {
    write_whole_file(tools + "/dailymaint",
                     "#!/bin/sh\necho ran >> ran.txt\nexit " + std::to_string(c.dailymaint_code) + "\n");
    fs::permissions(tools + "/dailymaint", fs::perms::owner_all);
    fs::remove(game_ + "/ran.txt");
    std::string backups = c.backup_fails ? game_ + "/CHARAC.INF/nowhere" : backups_made;
    std::unique_ptr<GameLock> other_program;
    if (c.game_locked) {
      fs::path here = fs::current_path();
      fs::current_path(game_);
      other_program = std::make_unique<GameLock>(0);
      fs::current_path(here);
      ASSERT_TRUE(other_program->held());
    }
    std::ptrdiff_t backups_before =
        c.game_locked ? std::distance(fs::directory_iterator(backups_made), {}) : 0;
    int code = shell("sh " + in_quotes(tools + "/orvek-nightly") + " " + in_quotes(game_) + " " + in_quotes(backups) +
                     " 2 2>/dev/null");
    EXPECT_EQ(code, c.exit_code) << c.name;
    EXPECT_EQ(fs::exists(game_ + "/ran.txt"), c.dailymaint_ran) << c.name;
    if (c.game_locked) {
      other_program.reset();
      EXPECT_EQ(std::distance(fs::directory_iterator(backups_made), {}), backups_before) << c.name;
    }
    if (first_backup.empty()) first_backup = fs::directory_iterator(backups_made)->path();
  }
  int kept = 0;
  for (const auto& entry : fs::directory_iterator(backups_made)) {
    ++kept;
    EXPECT_EQ(read_whole_file((entry.path() / "CHARAC.INF").string()), "the world");
  }
  EXPECT_EQ(kept, 2) << "three backups made, two kept";
  EXPECT_FALSE(fs::exists(first_backup));
}

}  // namespace
