// Several nodes at once: two real ORVEK calls in one game directory, taken in
// turns at their prompts as two callers would, and the nightly maintenance run
// in the middle of a call. Afterwards every character, balance and counter must
// hold what both sides did.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/gamefiles.h"
#include "data/gamelock.h"
#include "tests/support/door_process.h"

namespace {

const std::string kDoor = built_program("game/ORVEK");
const std::string kTown = "Cross Roads [H - Help ? - Menu] --> ";

struct Game {
  Game() : dir(make_game_dir()) {}
  ~Game() { std::filesystem::remove_all(dir); }

  void characters(character_rec (&table)[kSlots]) const {
    std::string bytes = read_whole_file(dir + "/charac.inf");
    ASSERT_EQ(bytes.size(), sizeof table);
    std::memcpy(table, bytes.data(), sizeof table);
  }
  void save(const character_rec (&table)[kSlots]) const {
    write_whole_file(dir + "/charac.inf", std::string(reinterpret_cast<const char*>(table), sizeof table));
  }
  void bank(double (&balances)[kSlots]) const {
    std::string bytes = read_whole_file(dir + "/bank.inf");
    ASSERT_EQ(bytes.size(), sizeof balances);
    std::memcpy(balances, bytes.data(), sizeof balances);
  }
  void save_bank(const double (&balances)[kSlots]) const {
    write_whole_file(dir + "/bank.inf", std::string(reinterpret_cast<const char*>(balances), sizeof balances));
  }
  // Gives `slot` to the caller "<first> <last>" with `gold` on hand and `balance`
  // in the bank; `change` sets up the rest of the record.
  void add_caller(int slot, const std::string& username, double gold, double balance,
                  void (*change)(character_rec&) = nullptr) const {
    character_rec table[kSlots];
    characters(table);
    character_rec& c = table[slot];
    set_text(c.username, username.c_str());
    set_text(c.name, username.substr(0, username.find(' ')).c_str());
    c.inuse = 1;
    c.gold = gold;
    c.gremlinmark = 0;
    if (change) change(c);
    save(table);
    double balances[kSlots];
    bank(balances);
    balances[slot] = balance;
    save_bank(balances);
  }
  // Returns the slot owned by `username`, or -1.
  int slot_of(const std::string& username) const {
    character_rec table[kSlots];
    characters(table);
    for (int slot = 1; slot < kSlots; ++slot) {
      if (table[slot].inuse == 1 && text_of(table[slot].username) == username) return slot;
    }
    return -1;
  }
  std::string dir;
};

// One caller on a node of its own: ORVEK on a socket with a DORINFO1.DEF (no
// colour) naming "<first> <last>".
class Node {
 public:
  Node(const Game& game, const std::string& first, const std::string& last) {
    std::string drop = game.dir + "/" + first + ".DEF";
    write_whole_file(drop, "Test BBS\r\nJane\r\nSysop\r\nCOM1\r\n38400 BAUD,N,8,1\r\n0\r\n" + first + "\r\n" +
                               last + "\r\nTown\r\n0\r\n50\r\n45\r\n");
    door_ = std::make_unique<DoorProcess>(kDoor, std::vector<std::string>{"QBBS", drop, "NO"}, game.dir,
                                          DoorProcess::Link::kSocket);
  }
  // Waits for `prompt`, then answers `answer` (with Enter); returns what came.
  std::string at(const std::string& prompt, const std::string& answer) {
    std::string got = door_->read_until(prompt);
    EXPECT_NE(got, "") << "waiting for " << prompt << "; received: " << door_->received();
    door_->type(answer + "\r");
    return got;
  }
  // A returning caller: past the lottery offer to the town prompt.
  void to_town() {
    at("(Y/[N]) : ", "N");
    door_->read_until(kTown);
  }
  // A new caller: names the character, then on to the town prompt.
  void create(const std::string& name) {
    at("Character's Name --> ", name);
    at("[Y/N]: ", "Y");
    to_town();
  }
  // At the town prompt: a deposit (positive) or a withdrawal (negative) at the
  // bank, back to the town prompt.
  void bank(int amount) {
    door_->type("$\r");
    at("Which Transaction Please --> ", amount > 0 ? "1" : "2");
    at(amount > 0 ? "Deposit ALL (y/[N]) -> " : "WithDraw ALL (y/[N]) -> ", "n");
    at(amount > 0 ? "deposit --> " : "withdraw --> ", std::to_string(std::abs(amount)));
    at("Which Transaction Please --> ", "3");
    door_->read_until(kTown);
  }
  // At the town prompt: quits, and returns the exit code.
  int quit() {
    door_->type("*\r");
    return door_->wait();
  }
  DoorProcess& door() { return *door_; }

 private:
  std::unique_ptr<DoorProcess> door_;
};

TEST(NodesEndToEnd, TwoNewCallersEachGetASlot) {
  Game game;
  Node ann(game, "ANN", "LEE"), bob(game, "BOB", "KING");
  // Both are asked for a name while slot 1 is free.
  ann.at("Character's Name --> ", "Ann");
  bob.at("Character's Name --> ", "Bob");
  ann.at("[Y/N]: ", "Y");
  bob.at("[Y/N]: ", "Y");
  ann.to_town();
  bob.to_town();
  EXPECT_EQ(bob.quit(), 0);
  EXPECT_EQ(ann.quit(), 0);

  int a = game.slot_of("ANN LEE"), b = game.slot_of("BOB KING");
  ASSERT_NE(a, -1);
  ASSERT_NE(b, -1);
  EXPECT_NE(a, b);
  EXPECT_EQ(std::min(a, b), 1);
  EXPECT_EQ(std::max(a, b), 2);
  character_rec table[kSlots];
  game.characters(table);
  EXPECT_EQ(text_of(table[a].name), "Ann");
  EXPECT_EQ(text_of(table[b].name), "Bob");
  double balances[kSlots];
  game.bank(balances);
  EXPECT_EQ(balances[a], 100);
  EXPECT_EQ(balances[b], 100);
}

TEST(NodesEndToEnd, AReturningAndANewCallerKeepBothCallsWork) {
  Game game;
  game.add_caller(3, "RON ROE", 5000, 100);
  double balances[kSlots];
  game.bank(balances);
  balances[1] = 777;  // slot 1's balance before a new caller takes it
  game.save_bank(balances);

  Node ron(game, "RON", "ROE"), nia(game, "NIA", "NOON");
  ron.to_town();
  nia.at("Character's Name --> ", "Nia");
  ron.bank(1000);
  nia.at("[Y/N]: ", "Y");  // Nia's character is made now
  nia.to_town();
  ron.bank(500);
  EXPECT_EQ(ron.quit(), 0);
  nia.bank(40);
  EXPECT_EQ(nia.quit(), 0);

  character_rec table[kSlots];
  game.characters(table);
  game.bank(balances);
  EXPECT_EQ(double(table[3].gold), 3500);
  EXPECT_EQ(balances[3], 1600);
  EXPECT_EQ(table[3].timestoday, 1);
  EXPECT_EQ(table[3].timesplayed, 1);
  ASSERT_EQ(game.slot_of("NIA NOON"), 1);
  EXPECT_EQ(text_of(table[1].name), "Nia");
  EXPECT_EQ(double(table[1].gold), 260);
  EXPECT_EQ(balances[1], 140);
}

TEST(NodesEndToEnd, TheSameCallerTwiceIsTurnedAwayOnTheSecondNode) {
  Game game;
  game.add_caller(2, "JOHN SMITH", 1000, 100);
  Node first(game, "JOHN", "SMITH");
  first.to_town();
  const std::string files[] = {"charac.inf", "bank.inf", "config.inf", "userlog.asc"};
  std::string before[4];
  for (int i = 0; i < 4; ++i) before[i] = read_whole_file(game.dir + "/" + files[i]);

  Node second(game, "JOHN", "SMITH");
  EXPECT_NE(second.door().read_until("Come back when that call has ended.\n\r\n\r"), "");
  EXPECT_EQ(second.door().wait(), 0);
  EXPECT_NE(second.door().transcript().find("Your character is in play on another node right now!"),
            std::string::npos);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(read_whole_file(game.dir + "/" + files[i]), before[i]) << files[i] << " untouched";
  }
  first.bank(300);
  EXPECT_EQ(first.quit(), 0);
  character_rec table[kSlots];
  game.characters(table);
  EXPECT_EQ(table[2].timestoday, 1) << "one call counted";
  EXPECT_EQ(double(table[2].gold), 700);

  // A killed door leaves no mark behind: the caller gets in again at once.
  Node killed(game, "JOHN", "SMITH");
  ASSERT_NE(killed.door().read_until("(Y/[N]) : "), "");
  kill(killed.door().pid(), SIGKILL);
  killed.door().wait();
  Node again(game, "JOHN", "SMITH");
  again.to_town();
  EXPECT_EQ(again.quit(), 0);
}

// Makes `c` a fighter no ordinary character outlasts in the arena.
void make_champion(character_rec& c) {
  c.strength = c.agility = c.wisdom = c.intelligence = 100;
  c.hitpoints = c.currenthp = 5000;
  c.weapondice = 20;
  c.weaponstrength = c.weaponagility = 0;
}

// Runs Pat's duel against slot 5 from the town prompt until one side is dead;
// returns what Pat was shown.
std::string duel_to_the_end(Node& pat) {
  pat.door().type("D\r");
  pat.at("What is your Desire [Fights Left (20)] --> ", "2");
  pat.at("What is your Desire [Fights Left (20)] --> ", "1");
  pat.at("Who do wish to Fight --> # ", "5");
  std::string duel;
  for (int round = 0; round < 100 && duel.find("-More-") == std::string::npos; ++round) {
    pat.door().read_until("Your Move Lord --> ");
    pat.door().type("1\r");
    for (int wait = 0; wait < 500; ++wait) {  // 10 s at most
      std::string so_far = pat.door().received();
      if (so_far.find("-More-") != std::string::npos || so_far.find("Your Move Lord --> ") != std::string::npos)
        break;
      usleep(20 * 1000);
    }
    duel = pat.door().received();
  }
  return duel;
}

TEST(NodesEndToEnd, ADuelAgainstAPlayerWhoIsOnline) {
  Game game;
  game.add_caller(4, "PAT POE", 1000, 100, make_champion);
  game.add_caller(5, "OLGA ORR", 1000, 500);
  Node pat(game, "PAT", "POE"), olga(game, "OLGA", "ORR");
  pat.to_town();
  olga.to_town();

  std::string duel = duel_to_the_end(pat);
  ASSERT_NE(duel.find("You have just killed OLGA..."), std::string::npos) << duel;
  EXPECT_NE(duel.find("You also found 1000 Gold Pieces!!!"), std::string::npos) << duel;
  pat.at("-More-", "");
  pat.at("What is your Desire [Fights Left (19)] --> ", "");
  pat.at("What is your Desire [Fights Left (19)] --> ", "6");
  pat.door().read_until(kTown);

  // Olga, still at the town, looks at her statistics; back at the town she
  // learns that she was beaten, and her call ends as a death in the arena ends it.
  olga.door().type("Y\r");
  olga.at("-More-", "");
  olga.at("-More-", "");
  EXPECT_NE(olga.door().transcript().find("PAT has just killed you..."), std::string::npos)
      << olga.door().transcript();
  EXPECT_TRUE(olga.door().expect_shown("Better luck next time OLGA"));
  EXPECT_EQ(olga.door().wait(), 0);
  EXPECT_EQ(pat.quit(), 0);

  character_rec table[kSlots];
  game.characters(table);
  double balances[kSlots];
  game.bank(balances);
  EXPECT_EQ(table[5].dead, 'Y') << "Olga's save kept the duel's result";
  EXPECT_EQ(double(table[5].gold), 0) << "the duel took her 1000";
  EXPECT_EQ(balances[5], 500);
  EXPECT_EQ(table[5].timestoday, 1);
  EXPECT_EQ(double(table[4].gold), 2000);
  EXPECT_GT(double(table[4].experience), 0);
  EXPECT_EQ(table[4].timestoday, 1);
  EXPECT_NE(read_whole_file(game.dir + "/mystical.asc").find("PAT vs. OLGA"), std::string::npos);
}

// Olga puts all her gold in the bank while Pat, on another node, is about to
// beat her duplicate: Pat finds no gold on her, and no gold is made.
TEST(NodesEndToEnd, ADuelPaysOnlyTheGoldTheLoserStillHolds) {
  Game game;
  game.add_caller(4, "PAT POE", 1000, 0, make_champion);
  game.add_caller(5, "OLGA ORR", 10000, 0);
  Node pat(game, "PAT", "POE"), olga(game, "OLGA", "ORR");
  pat.to_town();
  olga.to_town();

  olga.door().type("$\r");
  olga.at("Which Transaction Please --> ", "1");
  olga.at("Deposit ALL (y/[N]) -> ", "Y");
  olga.door().read_until("Which Transaction Please --> ");
  character_rec table[kSlots];
  double balances[kSlots];
  game.characters(table);
  game.bank(balances);
  EXPECT_EQ(double(table[5].gold), 0) << "the deposit is on disk whole at once";
  EXPECT_EQ(balances[5], 10000);

  std::string duel = duel_to_the_end(pat);
  ASSERT_NE(duel.find("You have just killed OLGA..."), std::string::npos) << duel;
  EXPECT_EQ(duel.find("You also found"), std::string::npos) << duel;
  pat.at("-More-", "");
  pat.at("What is your Desire [Fights Left (19)] --> ", "");
  pat.at("What is your Desire [Fights Left (19)] --> ", "6");
  pat.door().read_until(kTown);
  EXPECT_EQ(pat.quit(), 0);

  olga.door().type("3\r");  // leaves the bank: the town tells her
  olga.at("-More-", "");
  EXPECT_EQ(olga.door().wait(), 0);

  game.characters(table);
  game.bank(balances);
  EXPECT_EQ(double(table[4].gold), 1000) << "Pat found nothing on her";
  EXPECT_EQ(double(table[5].gold), 0);
  EXPECT_EQ(balances[5], 10000);
  EXPECT_EQ(double(table[4].gold) + double(table[5].gold) + balances[4] + balances[5], 11000)
      << "no gold made";
}

TEST(NodesEndToEnd, NightlyMaintenanceBetweenTwoSavesOfALiveCall) {
  Game game;
  game.add_caller(6, "AMY ASH", 1000, 1000, [](character_rec& c) {
    c.timestoday = 2;
    c.gremlinmark = 1;  // she hung up last time
    c.spells[0] = 9;  // the most the shops sell
  });
  game.add_caller(7, "BEN BAY", 10, 10, [](character_rec& c) { c.timestoday = 3; });
  Node amy(game, "AMY", "ASH");
  amy.to_town();
  amy.bank(-100);  // charac.inf and bank.inf saved: 1100 on hand, 900 in the bank

  std::string run = "cd '" + game.dir + "' && '" + built_program("utils/dailymaint") + "' >/dev/null";
  ASSERT_EQ(std::system(run.c_str()), 0);
  character_rec night[kSlots];
  game.characters(night);
  ASSERT_EQ(double(night[6].gold), 0) << "the gremlins took the gold on hand";
  ASSERT_EQ(night[6].timestoday, 0);

  amy.bank(-50);  // saved again: 850 in the bank
  EXPECT_EQ(amy.quit(), 0);  // charac.inf saved

  character_rec table[kSlots];
  game.characters(table);
  double balances[kSlots];
  game.bank(balances);
  EXPECT_EQ(double(table[6].gold), 50)
      << "the night's 0 (the gremlins took the first withdrawal too, on disk with it) plus the second";
  EXPECT_EQ(balances[6], 850);
  EXPECT_EQ(table[6].timestoday, 0)
      << "her call was on disk (with the first withdrawal) before the night started the day afresh";
  EXPECT_EQ(table[6].timesplayed, 1);
  EXPECT_EQ(table[6].gremlinmark, 0);
  EXPECT_EQ(table[6].spells[0], night[6].spells[0]) << "the gremlins' work stays";
  EXPECT_EQ(table[7].timestoday, 0) << "another character's reset stays";
  std::string config = read_whole_file(game.dir + "/config.inf");
  ASSERT_EQ(config.size(), 37u);
  EXPECT_EQ(static_cast<unsigned char>(config[0]), 59) << "the night's countdown stays";
}

// The sysop's programs take the game directory's lock for their work: while a
// call is saving they wait, and write only once it is done.
TEST(NodesEndToEnd, TheUtilitiesWaitForASaveInProgress) {
  struct Case {
    const char* program;
    std::vector<std::string> args;
    const char* input;
    const char* file;  // a file the program rewrites
  } cases[] = {
      {"utils/dailymaint", {}, "", "charac.inf"},
      {"utils/reupdate", {}, "", "charac.inf"},
      {"utils/newgame", {"--yes"}, "Arthur\n", "config.inf"},
      {"utils/gameconfig", {"--games-per-day=5"}, "", "tharnvik.cfg"},
  };
  for (const Case& c : cases) {
    Game game;
    game.add_caller(3, "ANN LEE", 10, 10, [](character_rec& ch) { ch.dead = 'Y'; });
    std::string config = read_whole_file(game.dir + "/config.inf");
    config[2] = 'X';  // the last character on, which a new game writes again
    write_whole_file(game.dir + "/config.inf", config);
    std::string before = read_whole_file(game.dir + "/" + c.file);

    std::filesystem::path old = std::filesystem::current_path();
    std::filesystem::current_path(game.dir);
    auto save_in_progress = std::make_unique<GameLock>(0);
    std::filesystem::current_path(old);
    ASSERT_TRUE(save_in_progress->held());
    DoorProcess program(built_program(c.program), c.args, game.dir, DoorProcess::Link::kSocket);
    program.type(c.input);
    usleep(300 * 1000);
    EXPECT_EQ(read_whole_file(game.dir + "/" + c.file), before) << c.program << " waits";
    save_in_progress.reset();
    EXPECT_EQ(program.wait(), 0) << c.program;
    EXPECT_NE(read_whole_file(game.dir + "/" + c.file), before) << c.program << " did its work";
  }
}

}  // namespace
