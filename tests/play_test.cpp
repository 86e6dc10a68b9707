// `make play` end to end: scripts/prepare-game.sh makes a game directory in a
// temporary folder, and ORVEK plays one local call there on a pseudo-terminal,
// as the person at the keyboard would: the sysop plays their own character,
// turns down the lottery and leaves the Cross Roads with "*".
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "data/gamefiles.h"
#include "data/test_support.h"
#include "tests/support/door_process.h"

namespace {

using test_support::GameDir;
using test_support::read_raw;
using test_support::write_raw;

const std::string kScript = std::string(ORVEK_SOURCE_DIR) + "/scripts/prepare-game.sh";
const std::string kDoor = built_program("game/ORVEK");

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

// ORVEK on an 80 x 25 pseudo-terminal, TERM=xterm, in `dir`, as `make play` starts
// it; its standard error shows there too. Every wait is bounded, so a door that
// stops answering fails the test instead of hanging it.
DoorProcess start_door(const std::string& dir) {
  return DoorProcess(kDoor, {"QBBS", dir + "/DORINFO1.DEF", "NO"}, dir, DoorProcess::Link::kPty,
                     {"TERM=xterm"}, DoorProcess::Errors::kLink);
}

// What the door drew so far, without escape sequences and blanks.
std::string shown(DoorProcess& door) { return shown_text(door.transcript()); }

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
  EXPECT_EQ(read_raw(kSysopFile), login + "\r\n") << "the player is the sysop";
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
  write_raw(kSysopFile, "Someone Else\r\n");
  std::filesystem::remove("mystical.ans");
  auto kept = {kCharacterFile, kBankFile,   kConfigFile,  kVoteFile,    kMonsterFile,
               kCfgFile,       kGambleFile, "orvekm.asc", "userlog.asc", kSysopFile};
  std::vector<std::string> before;
  for (const char* name : kept) before.push_back(read_raw(name));

  ASSERT_EQ(prepare_game(game()), 0);
  size_t i = 0;
  for (const char* name : kept) EXPECT_EQ(read_raw(name), before[i++]) << name;
  EXPECT_TRUE(test_support::file_exists("mystical.ans")) << "a missing file comes back";
}

// The person at the keyboard is the game's sysop, as the README promises: the
// call plays "Lord <login>" in slot 0, with no character to create.
TEST_F(PlayTest, ThePlayerIsTheSysopAndQuitsFromTheTown) {
  ASSERT_EQ(prepare_game(game()), 0);
  const std::string lord = "Lord " + login_name().substr(0, 24);
  DoorProcess door = start_door(game());
  ASSERT_TRUE(door.expect_shown("W  E  L  C  O  M  E")) << shown(door);
  ASSERT_TRUE(door.expect_shown("Days Until Re-Roll -> 60")) << shown(door);
  ASSERT_TRUE(door.expect_shown("Games Left Today   -> 2")) << shown(door);
  ASSERT_TRUE(door.expect_shown("(Y/[N]) :")) << shown(door);
  EXPECT_EQ(shown(door).find("Character'sName"), std::string::npos) << "nothing to create";
  ASSERT_TRUE(door.type("N\r"));
  ASSERT_TRUE(door.expect_shown("[D] The Magic Castle")) << shown(door);
  ASSERT_TRUE(door.expect_shown("Cross Roads [H - Help ? - Menu] -->")) << shown(door);
  ASSERT_TRUE(door.type("*\r"));
  EXPECT_EQ(door.wait(), 0) << shown(door);

  character_rec characters[kSlots] = {};
  ASSERT_TRUE(load_characters(characters));
  EXPECT_EQ(text_of(characters[0].name), lord);
  EXPECT_EQ(characters[0].timestoday, 1);
  EXPECT_EQ(characters[1].inuse, 0) << "no slot was given away";
  config_rec config{};
  ASSERT_TRUE(load_config(config));
  EXPECT_EQ(text_of(config.lastcharacter), lord);
  EXPECT_NE(read_raw("userlog.asc").find(lord), std::string::npos);
}

}  // namespace
