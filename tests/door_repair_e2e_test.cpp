// The real ORVEK in a game directory whose files are damaged: it tells the caller
// the game is closed for repair, names the file and the cause for the sysop, ends
// with exit code 1 and leaves every file as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "data/gamefiles.h"
#include "data/test_support.h"
#include "tests/support/door_process.h"
#include "tests/support/unprivileged.h"

namespace {

using Link = DoorProcess::Link;

const std::string kDoor = built_program("game/ORVEK");
const std::string kRepair = "closed for repair";

const std::string kDorinfo =
    "Test BBS\r\nJane\r\nSysop\r\nCOM1\r\n38400 BAUD,N,8,1\r\n0\r\nJOHN\r\nSMITH\r\nTown\r\n"
    "1\r\n50\r\n45\r\n";

// A game made by newgame and monsters in which JOHN SMITH owns slot 2, with money
// in the bank for everyone.
struct Game {
  Game() : dir(make_game_dir()) {
    std::string bytes = read_whole_file(dir + "/charac.inf");
    character_rec table[kSlots];
    std::memcpy(table, bytes.data(), sizeof table);
    set_text(table[2].username, "JOHN SMITH");
    table[2].inuse = 1;
    write_whole_file(dir + "/charac.inf", test_support::bytes_of(table));
    double bank[kSlots];
    for (int i = 0; i < kSlots; ++i) bank[i] = 1000.0 * (i + 1);
    write_whole_file(dir + "/bank.inf", test_support::bytes_of(bank));
    write_whole_file(dir + "/DORINFO1.DEF", kDorinfo);
  }
  ~Game() { std::filesystem::remove_all(dir); }

  // Every entry of the game directory with its bytes ("<not a regular file>" for
  // the rest).
  std::map<std::string, std::string> snapshot() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      files[entry.path().filename().string()] =
          entry.is_regular_file() ? read_whole_file(entry.path().string()) : "<not a regular file>";
    }
    return files;
  }

  std::string dir;
};

// Starts JOHN SMITH's call and waits for its end; checks the closed game and that
// nothing changed. `problem` is the start of what the sysop is told.
void expect_closed_for_repair(const Game& game, const std::string& problem,
                              DoorProcess::User user = DoorProcess::User::kSame) {
  auto before = game.snapshot();
  DoorProcess door(kDoor, {"QBBS", game.dir + "/DORINFO1.DEF", "NO"}, game.dir, Link::kSocket, {},
                   DoorProcess::Errors::kFile, user);
  int code = door.wait();
  if (code == DoorProcess::kNotUnprivileged) GTEST_SKIP() << "cannot switch to user nobody";
  EXPECT_EQ(code, 1);
  std::string caller = door.received();
  EXPECT_NE(caller.find(kRepair), std::string::npos) << caller;
  EXPECT_EQ(caller.find("Jousts Left Today"), std::string::npos) << "no login screen";
  EXPECT_NE(door.errors().find("Sysop --> " + problem), std::string::npos) << door.errors();
  EXPECT_EQ(game.snapshot(), before);
}

TEST(DoorRepair, ADamagedDataFileClosesTheGameAndChangesNothing) {
  for (const char* file : {"charac.inf", "config.inf", "tharnvik.cfg", "bank.inf"}) {
    for (const test_support::Damage& damage : test_support::damages()) {
      // A missing bank.inf is told to the caller and the call goes on, as ever.
      if (std::string(file) == "bank.inf" && std::string(damage.what) == "missing") continue;
      SCOPED_TRACE(std::string(file) + ": " + damage.what);
      Game game;
      damage.make(game.dir + "/" + file);
      expect_closed_for_repair(game, std::string(file) + ": " + damage.cause);
    }
  }
}

TEST(DoorRepair, AFileTheDoorMayNotReadIsNeverReplaced) {
  for (const char* file : {"bank.inf", "charac.inf", "config.inf"}) {
    SCOPED_TRACE(file);
    Game game;
    chmod((game.dir + "/" + file).c_str(), 0);
    test_support::open_to_everyone(game.dir);  // the door could replace any file
    expect_closed_for_repair(game, std::string(file) + ": cannot be read (Permission denied)",
                             DoorProcess::User::kUnprivileged);
  }
}

TEST(DoorRepair, SettingsThatMakeNoSenseAreReportedNotUsed) {
  struct Case {
    int16_t games, jousts, fights;
    const char* rankings;
    const char* fault;
  } cases[] = {
      {3, -20337, 20, "rankings", "tharnvik.cfg: jousts per call is -20337"},
      {-1, 3, 20, "rankings", "tharnvik.cfg: games per day is -1"},
      {3, 3, -5, "rankings", "tharnvik.cfg: fights per call is -5"},
      {3, 3, 20, "../../etc/rank", "tharnvik.cfg: the rankings name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    Game game;
    cfg_rec cfg{};
    cfg.gamesperday = c.games;
    cfg.joustspercall = c.jousts;
    cfg.fightspercall = c.fights;
    set_text(cfg.rankingsname, c.rankings);
    write_whole_file(game.dir + "/tharnvik.cfg", test_support::bytes_of(cfg));
    expect_closed_for_repair(game, c.fault);
  }
}

}  // namespace
