// The real ORVEK on a socket: a caller goes from the town into the Magic Castle,
// walks the Corridor of Doom, kills a monster and leaves by the stairs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "data/gamefiles.h"
#include "data/records.h"
#include "tests/support/door_process.h"

namespace {

const std::string kDoor = built_program("game/ORVEK");

// CRLF-terminated drop-file lines in the order the door reads them; the 0 on the tenth line is the
// same field dorinfo(graphics) fills in the other end-to-end file.
std::string dorinfo() {
  return "Test BBS\r\nJane\r\nSysop\r\nCOM1\r\n38400 BAUD,N,8,1\r\n0\r\nJOHN\r\nSMITH\r\nTown\r\n"
         "0\r\n50\r\n45\r\n";
}

struct Game {
  Game() : dir(make_game_dir()) {}
  ~Game() { std::filesystem::remove_all(dir); }
  void load(character_rec (&table)[kSlots]) const {
    std::string bytes = read_whole_file(dir + "/charac.inf");
    // charac.inf must be exactly kSlots records long; the records are copied raw, so any change to
    // character_rec's layout fails here first.
    ASSERT_EQ(bytes.size(), sizeof table);
    std::memcpy(table, bytes.data(), sizeof table);
  }
  void save(const character_rec (&table)[kSlots]) const {
    write_whole_file(dir + "/charac.inf", std::string(reinterpret_cast<const char*>(table), sizeof table));
  }
  std::string dir;
};

// Reads up to the next fight menu prompt or "-More-", whichever comes first.
std::string next_stop(DoorProcess& door) {
  // Up to 200 polls 50 ms apart, about ten seconds. Whichever marker comes first in the unread
  // output decides what read_until consumes, so a round ending in the kill's -More- is not taken
  // for another menu. Times out with an empty string.
  for (int tries = 0; tries < 200; ++tries) {
    std::string so_far = door.received();
    size_t more = so_far.find("-More-");
    size_t menu = so_far.find("Make your move --> ");
    if (more != std::string::npos && (menu == std::string::npos || more < menu)) {
      return door.read_until("-More-");
    }
    if (menu != std::string::npos) return door.read_until("Make your move --> ");
    usleep(50 * 1000);
  }
  return "";
}

// Returns the number printed in `text` right after `label`, as printed.
std::string number_after(const std::string& text, const std::string& label) {
  size_t at = text.find(label);
  if (at == std::string::npos) return "";
  at += label.size();
  // With no space after the figure, find gives npos and substr takes the rest of the text.
  return text.substr(at, text.find(' ', at) - at);
}

TEST(CastleEndToEnd, FromTheTownThroughAFightToTheStairs) {
  Game game;
  constexpr int kSlot = 3;
  character_rec table[kSlots];
  game.load(table);
  character_rec& me = table[kSlot];
  set_text(me.username, "JOHN SMITH");
  set_text(me.name, "Gandalf");
  me.inuse = 1;
  me.gremlinmark = 0;
  me.level = 1;
  me.experience = 0;
  // Gold starts at 1000 so the found gold can be read afterwards as gold - 1000; the stats and
  // 5000 hit points are meant to win within the 50 rounds.
  me.gold = 1000;
  me.strength = 100;
  me.agility = 100;
  me.hitpoints = 5000;
  me.weapondice = 20;
  me.weaponplus = 0;
  me.weaponstrength = 0;
  me.weaponagility = 0;
  game.save(table);
  write_whole_file(game.dir + "/DORINFO1.DEF", dorinfo());

  DoorProcess door(kDoor, {"QBBS", game.dir + "/DORINFO1.DEF", "NO"}, game.dir, DoorProcess::Link::kSocket);
  ASSERT_NE(door.read_until("(Y/[N]) : "), "");
  door.type("N\r");
  ASSERT_NE(door.read_until("Cross Roads [H - Help ? - Menu] --> "), "");
  door.type("D\r");
  EXPECT_NE(door.read_until("[Fights Left (20)] --> ").find("T H E   M A G I C   C A S T L E"),
            std::string::npos);
  door.type("1\r");
  ASSERT_NE(door.read_until("Are you sure you want to continue (Y/N): "), "");
  door.type("Y\r");
  ASSERT_NE(door.read_until("Lord Where Do You Wish To Enter At (1 - 32000) --> "), "");
  door.type("4\r");
  EXPECT_NE(door.read_until("Make your move --> ").find("Corridor # 4\n\r"), std::string::npos);
  door.type("1\r");
  std::string fight = door.read_until("Make your move --> ");
  EXPECT_NE(fight.find("You are being attacked by a "), std::string::npos);
  std::string round;
  // Stops at the first -More-, which follows a kill, or after 50 attacks.
  for (int rounds = 0; rounds < 50 && round.find("-More-") == std::string::npos; ++rounds) {
    door.type("1\r");
    round = next_stop(door);
    fight += round;
  }
  ASSERT_NE(round.find("You just killed a "), std::string::npos) << fight;
  std::string gold = number_after(round, "You also found ");
  std::string experience = number_after(round, "You also gain ");
  door.type("\r");
  // Killing the monster in corridor 4 moves on to corridor 5, where the stairs are offered.
  EXPECT_NE(door.read_until("(Y/N) --> ").find("Corridor # 5\n\r\n\rThere are stairs"), std::string::npos);
  door.type("Y\r");
  EXPECT_NE(door.read_until("[Fights Left (0)] --> "), "");
  door.type("6\r");
  ASSERT_NE(door.read_until("Cross Roads [H - Help ? - Menu] --> "), "");
  door.type("*\r");
  EXPECT_EQ(door.wait(), 0);

  game.load(table);
  const character_rec& after = table[kSlot];
  char shown[64];
  // "%.0f" prints the figure without decimals, the same way the screen does, so the saved gold and
  // experience must match the printed numbers exactly.
  std::snprintf(shown, sizeof shown, "%.0f", after.gold - 1000);
  EXPECT_EQ(shown, gold);
  std::snprintf(shown, sizeof shown, "%.0f", after.experience);
  EXPECT_EQ(shown, experience);
  EXPECT_GT(double(after.experience), 0);
  EXPECT_EQ(after.level, 1);
}

}  // namespace
