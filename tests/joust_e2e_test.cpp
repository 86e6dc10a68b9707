// Two callers of the real ORVEK in turn: the first jousts the second's stored
// character from the town, the second reads the result in the fight outcomes.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>

#include "data/gamefiles.h"
#include "tests/support/door_process.h"

namespace {

// The door is started from the built program; every call in this file runs that same binary
// against a game directory of its own.
const std::string kDoor = built_program("game/ORVEK");

// A DORINFO1.DEF for the caller `first` `last`.
std::string dorinfo(const std::string& first, const std::string& last, const std::string& graphics) {
  return "Test BBS\r\nJane\r\nSysop\r\nCOM1\r\n38400 BAUD,N,8,1\r\n0\r\n" + first + "\r\n" + last +
         "\r\nTown\r\n" + graphics + "\r\n50\r\n45\r\n";
}

// Owns a fresh game directory for one test and removes it with all its files when the test ends,
// so runs never see each other's characters.
struct Game {
  Game() : dir(make_game_dir()) {}
  ~Game() { std::filesystem::remove_all(dir); }

  void characters(character_rec (&table)[kSlots]) const {
    std::string bytes = read_whole_file(dir + "/charac.inf");
    ASSERT_EQ(bytes.size(), sizeof table);
    std::memcpy(table, bytes.data(), sizeof table);
  }
  // Reads the whole character table, fills in one slot and writes every slot back, so the other
  // slots keep what make_game_dir put there.
  void give(int slot, const char* username, const char* name) const {
    character_rec table[kSlots];
    characters(table);
    set_text(table[slot].username, username);
    set_text(table[slot].name, name);
    table[slot].inuse = 1;
    write_whole_file(dir + "/charac.inf",
                     std::string(reinterpret_cast<const char*>(table), sizeof table));
  }
  // Starts a call by `first` `last` and answers the lottery offer: the town prompt
  // is next.
  std::unique_ptr<DoorProcess> call(const std::string& first, const std::string& last,
                                    const std::string& graphics) const {
    // Each call rewrites the same DORINFO1.DEF, so calls made through one Game run one after
    // another, never at once.
    write_whole_file(dir + "/DORINFO1.DEF", dorinfo(first, last, graphics));
    auto door = std::make_unique<DoorProcess>(
        kDoor, std::vector<std::string>{"QBBS", dir + "/DORINFO1.DEF", "NO"}, dir,
        DoorProcess::Link::kSocket);
    // EXPECT is used here instead of ASSERT because gtest's ASSERT cannot return from a function
    // that returns a value; an empty read means the prompt never came.
    EXPECT_NE(door->read_until("(Y/[N]) : "), "");
    door->type("n\r");
    EXPECT_NE(door->read_until("] --> "), "");  // the town prompt
    return door;
  }
  std::string dir;
};

// The size check comes first so the compare offset never underflows when `text` is shorter than
// `end`.
bool ends_with(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(JoustEndToEnd, AJoustFromTheTownIsSeenByTheOpponentsOwner) {
  Game game;
  game.give(2, "JOHN SMITH", "Ann");
  game.give(5, "MARY JONES", "Bob");

  auto ann = game.call("JOHN", "SMITH", "1");
  ann->type("J\r");
  ASSERT_NE(ann->read_until("-More-"), "");
  ann->type("\r");
  ASSERT_NE(ann->read_until("What do you want to do --> "), "");
  ann->type("2\r");
  ASSERT_NE(ann->read_until("Who do you wish to joust # --> "), "");
  ann->type("5\r");
  ASSERT_NE(ann->read_until("What's Your Decision --> "), "");
  // Passes ridden within one second end alike, so a second of misses takes many.
  std::string joust;
  // Each "J" rides one pass; reading up to every "--> " continues until either the decision prompt
  // (the pass was even, ride again) or the menu prompt (the joust is over). The 60-second deadline
  // bounds the retries.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!ends_with(joust, "What do you want to do --> ") &&
         std::chrono::steady_clock::now() < deadline) {
    ann->type("J\r");
    std::string piece;
    do {
      piece = ann->read_until("--> ");
      ASSERT_NE(piece, "");
      joust += piece;
    } while (!ends_with(joust, "What's Your Decision --> ") &&
             !ends_with(joust, "What do you want to do --> "));
  }
  const bool won = joust.find("Congratulations...You won the Joust...") != std::string::npos;
  ASSERT_TRUE(won || joust.find("You Lost The Joust...") != std::string::npos)
      << joust.substr(joust.size() - std::min<size_t>(joust.size(), 600));
  // "4" leaves the joust menu; the town prompt follows.
  ann->type("4\r");
  ASSERT_NE(ann->read_until("] --> "), "");
  ann->type("*\r");
  EXPECT_EQ(ann->wait(), 0);

  character_rec table[kSlots];
  game.characters(table);
  // Exactly one win and one loss are recorded, mirrored between slot 2 (Ann) and slot 5 (Bob).
  EXPECT_EQ(table[2].joustwins, won ? 1 : 0);
  EXPECT_EQ(table[2].joustlosses, won ? 0 : 1);
  EXPECT_EQ(table[5].joustwins, won ? 0 : 1);
  EXPECT_EQ(table[5].joustlosses, won ? 1 : 0);
  EXPECT_EQ(double(table[2].experience) > 0, won);

  auto bob = game.call("MARY", "JONES", "0");
  // "#" then "1" opens the fight outcomes for Bob, whose call has graphics "0", so the log is
  // plain text with its lines indented by spaces.
  bob->type("#\r");
  ASSERT_NE(bob->read_until("Which key --> "), "");
  bob->type("1\r");
  std::string log = bob->read_until("Which key --> ");
  EXPECT_NE(log.find(std::string(34, ' ') + "Ann vs. Bob\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find(std::string(38, ' ') + (won ? "Ann" : "Bob") + "\r\n"), std::string::npos)
      << log;
  bob->type("\r");
  ASSERT_NE(bob->read_until("] --> "), "");
  bob->type("*\r");
  EXPECT_EQ(bob->wait(), 0);
}

}  // namespace
