/*
 * Tests gamecheck end to end in a temporary game directory. World builds a sound set of game
 * files, and each test damages it, writes it, and runs gamecheck through run() in this process or
 * as the built program. The tests compare exact output, exit codes and snapshots of the directory,
 * which shows that the check never writes and that a refused change alters nothing. Other
 * processes play the callers: Playing holds an in-play mark, forked children take the game lock as
 * the next program would, and saves and steps are published through the save chain under an ended
 * process. A small JSON reader checks that the --json output parses and carries the findings.
 */
#include "utils/gamecheck/gamecheck.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <variant>

#include "data/character_reset.h"
#include "data/gamefiles.h"
#include "data/gamelock.h"
#include "data/save_chain.h"
#include "data/journal.h"
#include "data/test_support.h"
#include "tests/support/door_process.h"

namespace {

using test_support::bytes_of;
using test_support::GameDir;
using test_support::read_raw;
using test_support::write_raw;

// The built binary, used where a test runs gamecheck as its own process via run_program rather
// than through run() here.
const std::string kProgram = ORVEK_BINARY_DIR "/utils/gamecheck";

// A sound game: slots 1-3 played by ANN, BOB and CAROL, the sysop SYSOP on slot 0.
struct World {
  // Written byte for byte as charac.inf, so the file is exactly these records; the file-problems
  // test expects 7640 bytes for them.
  character_rec characters[kSlots];
  // One balance per slot, written as bank.inf; every slot starts at 100, which --set reports as
  // "balance was 100".
  double bank[kSlots];
  config_rec config{};
  cfg_rec cfg{};
  monster_rec monsters[kMonsters] = {};
  vote_rec votes{};

  // Slots 1-3 are in use and owned by callers, and slot 0 carries kSysopSlotInUse, the only inuse
  // the check accepts there ("play gives 89"). Slots 4 and up stay "Nobody Yet", which the tests
  // show as owned by nobody.
  World() {
    const char* names[] = {"Lord Sysop", "Anvil", "Bramble", "Cinder"};
    const char* callers[] = {"Tharnviks", "ANN", "BOB", "CAROL"};
    for (int slot = 0; slot < kSlots; ++slot) {
      characters[slot] = new_game_character(slot < 4 ? names[slot] : "Nobody Yet");
      if (slot > 0 && slot < 4) {
        set_text(characters[slot].username, callers[slot]);
        characters[slot].inuse = 1;
      }
      bank[slot] = 100.0;
    }
    characters[0].inuse = kSysopSlotInUse;
    // 60 is the top of the range the check accepts for rerolldays (0 to 60), and the repair sets
    // -1 back to this value.
    config.rerolldays = 60;
    set_text(config.lastcharacter, "Anvil");
    set_text(cfg.rankingsname, "RANK");
    cfg.gamesperday = 3;
    for (int n = 0; n < kMonsters; ++n) {
      set_text(monsters[n].name, "Orc");
      monsters[n].hitpoints = 10 + n;
    }
  }

  // Writes every game file. The sysop file names SYSOP, which the check compares with caller
  // owners ("slot 0 has the same owner") and which --show SYSOP finds.
  void write() const {
    write_raw(kCharacterFile, bytes_of(characters));
    write_raw(kBankFile, bytes_of(bank));
    write_raw(kConfigFile, bytes_of(config));
    write_raw(kCfgFile, bytes_of(cfg));
    write_raw(kMonsterFile, bytes_of(monsters));
    write_raw(kVoteFile, bytes_of(votes));
    write_raw(kSysopFile, "SYSOP\r\n");
  }
};

struct Outcome {
  int code;
  std::string out;
  std::string err;
};

// Runs the program in this process with fresh streams. The files the test wrote under relative
// names are the ones gamecheck reads.
Outcome gamecheck(std::vector<std::string> args = {}) {
  std::ostringstream out, err;
  int code = gamecheck::run(args, out, err);
  return {code, out.str(), err.str()};
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

using test_support::ended_process;

// One kind of damage: planted in a sound world, found by the check as `found`,
// mended by the repair as `mended`.
struct Damage {
  const char* what;
  std::function<void(World&)> plant;
  std::string found;
  std::string mended;
};

// Each entry plants one damage, so the check's summary must read "1 problem (1 value no play can
// produce)". The mends take the nearest allowed value: weaponnumber 70 becomes 60 (top of 1-60), 0
// becomes 1, and armornumber 90 becomes 100 (10 away, against 54 down to 36). A 30-byte name
// without NUL loses its last byte (30 Z to 29), ESC becomes '?', and a slot with a duplicate or
// empty owner is freed with inuse 0.
std::vector<Damage> damages() {
  const double nan = std::nan("");
  return {
      {"NaN gold", [nan](World& w) { w.characters[2].gold = nan; },
       "charac.inf: slot 2 (Bramble): gold is nan: not a finite number",
       "charac.inf: slot 2 (Bramble): gold was nan, now 0"},
      {"negative gold", [](World& w) { w.characters[2].gold = -1e9; },
       "charac.inf: slot 2 (Bramble): gold is -1000000000: play gives 0 or more",
       "charac.inf: slot 2 (Bramble): gold was -1000000000, now 0"},
      {"infinite hit points", [](World& w) { w.characters[3].hitpoints = HUGE_VAL; },
       "charac.inf: slot 3 (Cinder): hitpoints is inf: not a finite number",
       "charac.inf: slot 3 (Cinder): hitpoints was inf, now 10"},
      {"NaN current hit points", [nan](World& w) { w.characters[3].currenthp = -nan; },
       "charac.inf: slot 3 (Cinder): currenthp is nan: not a finite number",
       "charac.inf: slot 3 (Cinder): currenthp was nan, now 10"},
      {"infinite experience", [](World& w) { w.characters[1].experience = -HUGE_VAL; },
       "charac.inf: slot 1 (Anvil): experience is -inf: not a finite number",
       "charac.inf: slot 1 (Anvil): experience was -inf, now 0"},
      {"NaN in the unused double", [nan](World& w) { w.characters[5].reserved94 = nan; },
       "charac.inf: slot 5 (Nobody Yet): reserved94 is nan: not a finite number",
       "charac.inf: slot 5 (Nobody Yet): reserved94 was nan, now 500"},
      {"level below 1", [](World& w) { w.characters[1].level = -5; },
       "charac.inf: slot 1 (Anvil): level is -5: play gives 1 to 32767",
       "charac.inf: slot 1 (Anvil): level was -5, now 1"},
      {"spell count below 0", [](World& w) { w.characters[1].spells[2] = -32768; },
       "charac.inf: slot 1 (Anvil): spell3 is -32768: play gives 0 to 9",
       "charac.inf: slot 1 (Anvil): spell3 was -32768, now 0"},
      {"more of a spell than the shops sell", [](World& w) { w.characters[1].spells[0] = 12; },
       "charac.inf: slot 1 (Anvil): spell1 is 12: play gives 0 to 9",
       "charac.inf: slot 1 (Anvil): spell1 was 12, now 9"},
      {"a spell nobody sells or finds", [](World& w) { w.characters[1].spells[21] = 4; },
       "charac.inf: slot 1 (Anvil): spell22 is 4: play gives 0",
       "charac.inf: slot 1 (Anvil): spell22 was 4, now 0"},
      {"found spell below 0", [](World& w) { w.characters[1].cloudsmist = -1; },
       "charac.inf: slot 1 (Anvil): cloudsmist is -1: play gives 0 to 32767",
       "charac.inf: slot 1 (Anvil): cloudsmist was -1, now 0"},
      {"weapon number past the shops", [](World& w) { w.characters[2].weaponnumber = 70; },
       "charac.inf: slot 2 (Bramble): weaponnumber is 70: play gives 1 to 60 or 100 to 104",
       "charac.inf: slot 2 (Bramble): weaponnumber was 70, now 60"},
      {"weapon number 0", [](World& w) { w.characters[2].weaponnumber = 0; },
       "charac.inf: slot 2 (Bramble): weaponnumber is 0: play gives 1 to 60 or 100 to 104",
       "charac.inf: slot 2 (Bramble): weaponnumber was 0, now 1"},
      {"armour number between shop and room", [](World& w) { w.characters[2].armornumber = 90; },
       "charac.inf: slot 2 (Bramble): armornumber is 90: play gives 0 to 36 or 100 to 104",
       "charac.inf: slot 2 (Bramble): armornumber was 90, now 100"},
      {"inuse other than 0 or 1", [](World& w) { w.characters[3].inuse = 7; },
       "charac.inf: slot 3 (Cinder): inuse is 7: play gives 0 to 1",
       "charac.inf: slot 3 (Cinder): inuse was 7, now 1"},
      {"the sysop's slot not marked", [](World& w) { w.characters[0].inuse = 1; },
       "charac.inf: slot 0 (Lord Sysop): inuse is 1: play gives 89",
       "charac.inf: slot 0 (Lord Sysop): inuse was 1, now 89"},
      {"dead other than Y or N", [](World& w) { w.characters[1].dead = 'x'; },
       "charac.inf: slot 1 (Anvil): dead is 'x': play gives 'N' or 'Y'",
       "charac.inf: slot 1 (Anvil): dead was 'x', now 'N'"},
      {"a name without its NUL", [](World& w) { std::memset(w.characters[4].name, 'Z', 30); },
       "charac.inf: slot 4 (ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ): name is "
       "\"ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ\": no NUL ends it within its 30 bytes",
       "name was \"ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ\", now \"ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ\""},
      {"a control character in a name",
       [](World& w) { set_text(w.characters[2].weapon, "Club\x1b[2J"); },
       "charac.inf: slot 2 (Bramble): weapon is \"Club\\x1b[2J\": it holds control characters",
       "charac.inf: slot 2 (Bramble): weapon was \"Club\\x1b[2J\", now \"Club?[2J\""},
      {"two slots with one owner", [](World& w) { set_text(w.characters[3].username, "ANN"); },
       "charac.inf: slot 3 (Cinder): username is \"ANN\": slot 1 has the same owner, and only "
       "that one is played",
       "charac.inf: slot 3 (Cinder): username was \"ANN\", now the slot is free (inuse 0)"},
      {"the sysop's name on a caller's slot",
       [](World& w) { set_text(w.characters[2].username, "SYSOP"); },
       "charac.inf: slot 2 (Bramble): username is \"SYSOP\": slot 0 has the same owner",
       "charac.inf: slot 2 (Bramble): username was \"SYSOP\", now the slot is free (inuse 0)"},
      {"a slot in use owned by nobody", [](World& w) { set_text(w.characters[2].username, ""); },
       "charac.inf: slot 2 (Bramble): username is \"\": the slot is in use but owned by nobody",
       "charac.inf: slot 2 (Bramble): username was \"\", now the slot is free (inuse 0)"},
      {"NaN balance", [nan](World& w) { w.bank[3] = nan; },
       "bank.inf: slot 3 (Cinder): balance is nan: not a finite number",
       "bank.inf: slot 3 (Cinder): balance was nan, now 0"},
      {"negative balance", [](World& w) { w.bank[1] = -0.5; },
       "bank.inf: slot 1 (Anvil): balance is -0.5: play gives 0 or more",
       "bank.inf: slot 1 (Anvil): balance was -0.5, now 0"},
      {"a countdown past its start", [](World& w) { w.config.rerolldays = -1; },
       "config.inf: rerolldays is -1: play gives 0 to 60", "config.inf: rerolldays was -1, now 60"},
      {"a last character without its NUL",
       [](World& w) { std::memset(w.config.lastcharacter, 'L', 35); },
       "config.inf: lastcharacter is \"LLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLL\": no NUL ends it",
       "config.inf: lastcharacter was \"LLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLL\", now "
       "\"LLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLL\""},
      {"negative votes", [](World& w) { w.votes.votes[4] = -3; },
       "vote.rec: vote5 is -3: play gives 0 to 32767", "vote.rec: vote5 was -3, now 0"},
  };
}

// Statistics take any 16-bit value; range rules hold only for fields such as level (up to 32767)
// and weaponnumber (104 is in 100 to 104).
TEST(Gamecheck, ASoundWorldIsSoundAndItsStatisticsMayHoldAnyValue) {
  GameDir dir;
  World world;
  // The stat exchange of worlds from the original game ran backwards, with the
  // 16-bit wrap-around: every statistic is one play can give.
  world.characters[1].strength = -32768;
  world.characters[1].agility = 32767;
  world.characters[2].level = 32767;
  world.characters[2].spells[15] = 3000;  // Dragon Breath, found in its room
  world.characters[3].weaponnumber = 104;
  world.write();
  Outcome check = gamecheck();
  EXPECT_EQ(check.code, 0) << check.out;
  EXPECT_EQ(check.out, "gamecheck: the world is sound\n");
  EXPECT_EQ(check.err, "");
}

// Every damage gets a fresh directory. The snapshot around the check shows it wrote nothing, and
// the third run shows the repair left nothing behind.
TEST(Gamecheck, EachDamageIsFoundRepairedWithABackupAndGone) {
  for (const Damage& damage : damages()) {
    SCOPED_TRACE(damage.what);
    GameDir dir;
    World world;
    damage.plant(world);
    world.write();
    auto before = test_support::snapshot();

    Outcome check = gamecheck();
    EXPECT_EQ(check.code, 1);
    EXPECT_TRUE(contains(check.out, damage.found)) << check.out;
    EXPECT_TRUE(contains(check.out, "gamecheck: 1 problem (1 value no play can produce)\n"))
        << check.out;
    EXPECT_EQ(test_support::snapshot(), before) << "the check never writes";

    Outcome repair = gamecheck({"--repair"});
    EXPECT_EQ(repair.code, 0) << repair.out << repair.err;
    EXPECT_TRUE(contains(repair.out, damage.mended)) << repair.out;
    EXPECT_TRUE(repair.out.ends_with("gamecheck: the world is sound\n")) << repair.out;

    Outcome again = gamecheck();
    EXPECT_EQ(again.code, 0) << again.out;
    EXPECT_EQ(again.out, "gamecheck: the world is sound\n");
  }
}

// Returns the one backup folder in the working directory, or "".
std::string backup_folder() {
  std::string found;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    std::string name = entry.path().filename().string();
    if (entry.is_directory() && name.starts_with("gamecheck-backup-")) {
      EXPECT_EQ(found, "") << "one backup folder";
      found = name;
    }
  }
  return found;
}

// The backup must hold exactly the files the repair changed (charac.inf, bank.inf and the removed
// stale file), not the untouched ones.
TEST(Gamecheck, TheBackupHoldsTheChangedFilesAsTheyWereAndASecondRunChangesNothing) {
  GameDir dir;
  World world;
  world.characters[2].gold = std::nan("");
  world.bank[2] = -5;
  world.write();
  std::string characters = read_raw(kCharacterFile);
  std::string bank = read_raw(kBankFile);
  pid_t dead = ended_process();
  // A temporary save's name is "." + file + ".tmp." + the process id of its program, here a
  // process that has ended.
  std::string stale = "." + std::string(kCharacterFile) + ".tmp." + std::to_string(dead);
  write_raw(stale, "half a save");

  Outcome repair = gamecheck({"--repair"});
  EXPECT_EQ(repair.code, 0) << repair.out << repair.err;
  EXPECT_TRUE(contains(repair.out, stale + ": removed\n")) << repair.out;
  std::string backup = backup_folder();
  ASSERT_NE(backup, "");
  EXPECT_TRUE(contains(repair.out, "The files as they were are in " + backup + "/\n"));
  std::map<std::string, std::string> saved;
  for (const auto& entry : std::filesystem::directory_iterator(backup)) {
    saved[entry.path().filename().string()] = read_raw(entry.path().string());
  }
  EXPECT_EQ(saved, (std::map<std::string, std::string>{
                       {kCharacterFile, characters}, {kBankFile, bank}, {stale, "half a save"}}));
  EXPECT_FALSE(test_support::file_exists(stale));
  EXPECT_NE(read_raw(kCharacterFile), characters);

  auto after = test_support::snapshot();
  // A sound world makes --repair print one line and leave the directory as it was.
  Outcome second = gamecheck({"--repair"});
  EXPECT_EQ(second.code, 0);
  EXPECT_EQ(second.out, "gamecheck: the world is sound; nothing to repair\n");
  EXPECT_EQ(test_support::snapshot(), after);
}

TEST(Gamecheck, FileProblemsAreNamedAndOnlyTheMendableMended) {
  GameDir dir;
  World world;
  world.write();
  // 7640 bytes of records plus 40 padding bytes gives the 7680 that the check reports.
  write_raw(kCharacterFile,
            read_raw(kCharacterFile) + std::string(40, '\x1a'));  // XMODEM's padding
  // Two bytes where vote.rec needs 10; the repair cannot mend it, so it stays "ab" and shows under
  // "Still to be done".
  write_raw(kVoteFile, "ab");
  std::filesystem::create_directory("jousts.asc");
  // This live process has saved no game, so the check still calls its temporary file a killed save
  // and says so in the message.
  pid_t saving = getpid();  // a process of the tests, no save of the game
  std::string temporary = ".bank.inf.tmp." + std::to_string(saving);
  write_raw(temporary, "x");

  Outcome check = gamecheck();
  EXPECT_EQ(check.code, 1);
  EXPECT_EQ(check.out,
            "charac.inf: 7680 bytes where 7640 belong; no program reads the rest\n"
            "vote.rec: damaged: 2 of 10 bytes; restore it from your backup, or start a new game "
            "with newgame\n"
            "jousts.asc: not a regular file\n" +
                temporary + ": a temporary file of a save that was killed (process " +
                std::to_string(saving) +
                " is no save of the game)\n"
                "gamecheck: 4 problems (0 values no play can produce)\n");

  Outcome repair = gamecheck({"--repair"});
  // Exit 1, because vote.rec and the directory named jousts.asc remain after the mends.
  EXPECT_EQ(repair.code, 1);
  EXPECT_TRUE(contains(repair.out, "charac.inf: cut to 7640 bytes\n")) << repair.out;
  EXPECT_TRUE(contains(repair.out, temporary + ": removed\n")) << repair.out;
  EXPECT_TRUE(
      repair.out.ends_with("Still to be done:\n"
                           "vote.rec: damaged: 2 of 10 bytes; restore it from your backup, "
                           "or start a new game with newgame\n"
                           "jousts.asc: not a regular file\n"
                           "gamecheck: 2 problems (0 values no play can produce)\n"))
      << repair.out;
  EXPECT_EQ(read_raw(kCharacterFile).size(), 7640u);
  EXPECT_EQ(read_raw(kVoteFile), "ab");
  EXPECT_FALSE(test_support::file_exists(temporary));
}

// Publishes `characters` as a save of charac.inf whose program ended before it
// put it in place. Returns the name of its file.
std::string publish_save_of_ended_program(const character_rec (&characters)[kSlots]) {
  const std::string published =
      "." + std::string(kCharacterFile) + ".tmp." + std::to_string(ended_process());
  {
    GameLock lock;
    SaveChain chain;
    chain.usable = true;
    chain.latest = 1;
    chain.owner = 1;
    chain.file = published;
    EXPECT_TRUE(write_save_chain(held_lock_file(), chain));
  }
  write_raw(published, test_support::bytes_of(characters));
  return published;
}

// A caller's save published and not yet put in place, its program ended: the
// latest charac.inf, which the next program puts in place, never a stale file.
TEST(Gamecheck, ASavePublishedAndNotYetInPlaceIsNoStaleFile) {
  GameDir dir;
  World world;
  world.write();
  world.characters[1].gold = 4321;
  const std::string published = publish_save_of_ended_program(world.characters);
  Outcome repair = gamecheck({"--repair"});
  EXPECT_EQ(repair.code, 0) << repair.out << repair.err;
  EXPECT_EQ(repair.out, "gamecheck: the world is sound; nothing to repair\n");
  EXPECT_TRUE(test_support::file_exists(published));
  // The forked child plays the next program. Taking GameLock puts the published save in place, and
  // _exit keeps the child from running the test's own teardown.
  pid_t next = fork();  // the next program started in the game directory
  if (next == 0) _exit(GameLock().held() ? 0 : 1);
  int status = 0;
  waitpid(next, &status, 0);
  character_rec now[kSlots];
  ASSERT_TRUE(load_characters(now));
  EXPECT_EQ(double(now[1].gold), 4321);
  EXPECT_FALSE(test_support::file_exists(published));
}

// The same save, while charac.inf needs mending: the mends go onto the save,
// the latest version, so that the next program does not put it in place over
// them.
TEST(Gamecheck, TheRepairMendsASavePublishedAndNotYetInPlace) {
  GameDir dir;
  World world;
  world.characters[2].gold = -1;
  world.write();
  world.characters[1].gold = 4321;
  const std::string published = publish_save_of_ended_program(world.characters);
  Outcome repair = gamecheck({"--repair"});
  EXPECT_EQ(repair.code, 0) << repair.out << repair.err;
  pid_t next = fork();  // the next program started in the game directory
  if (next == 0) _exit(GameLock().held() ? 0 : 1);
  int status = 0;
  waitpid(next, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  character_rec now[kSlots];
  ASSERT_TRUE(load_characters(now));
  EXPECT_EQ(double(now[1].gold), 4321) << "the save published";
  EXPECT_EQ(double(now[2].gold), 0) << "the mend";
  EXPECT_FALSE(test_support::file_exists(published));
}

// A caller's deposit published, its program killed before it put its files in
// place, and a second temporary file a killed program left for one name: the
// check tells the step from the killed saves; the repair finishes the step
// from its own files and removes the other.
TEST(Gamecheck, AStepPublishedByAProgramThatStoppedIsFinishedNotRemoved) {
  GameDir dir;
  World world;
  world.write();
  World finished = world;
  finished.bank[4] = 1234;
  const std::string owner = std::to_string(ended_process());
  const std::string record = ".orvek.jnl.tmp." + owner;
  const std::string characters = "." + std::string(kCharacterFile) + ".tmp." + owner;
  const std::string bank = "." + std::string(kBankFile) + ".tmp." + owner;
  const std::string killed = "." + std::string(kCharacterFile) + ".tmp." + owner + ".2";
  {
    GameLock lock;
    SaveChain chain;
    chain.usable = true;
    chain.latest = 1;
    chain.owner = std::stol(owner);
    chain.file = characters;
    chain.step = 1;
    chain.step_owner = chain.owner;
    chain.record = record;
    chain.characters = characters;
    chain.bank = bank;
    ASSERT_TRUE(write_save_chain(held_lock_file(), chain));
  }
  write_raw(record, journal_bytes({{kCharacterFile, test_support::bytes_of(finished.characters)},
                                   {kBankFile, test_support::bytes_of(finished.bank)}}));
  write_raw(characters, test_support::bytes_of(finished.characters));
  write_raw(bank, test_support::bytes_of(finished.bank));
  write_raw(killed, test_support::bytes_of(world.characters));

  Outcome check = gamecheck();
  EXPECT_EQ(check.code, 1);
  EXPECT_TRUE(contains(check.out, record + ": a caller's step left unfinished by a program that "
                                           "stopped")) << check.out;
  EXPECT_TRUE(contains(check.out, killed + ": a temporary file of a save that was killed"))
      << check.out;
  // The step's own files must not be reported as stale temporaries.
  for (const std::string& named : {characters, bank}) {
    EXPECT_FALSE(contains(check.out, named + ":")) << check.out;
  }

  Outcome repair = gamecheck({"--repair"});
  EXPECT_EQ(repair.code, 0) << repair.out << repair.err;
  double now[kSlots];
  ASSERT_TRUE(load_bank(now));
  EXPECT_EQ(now[4], 1234);
  EXPECT_TRUE(test_support::temporary_files().empty());
  EXPECT_FALSE(test_support::file_exists(kJournalFile));
}

// "a step" cannot be read as a journal, so the repair advises a restore and stops with exit 1.
// Even slot 2's negative gold is left, and the snapshot is unchanged.
TEST(Gamecheck, NothingIsMendedWhileAStepIsLeftUnfinished) {
  GameDir dir;
  World world;
  world.characters[2].gold = -1;
  world.write();
  write_raw("orvek.jnl", "a step");
  auto before = test_support::snapshot();

  Outcome check = gamecheck();
  EXPECT_EQ(check.code, 1);
  EXPECT_TRUE(contains(check.out, "orvek.jnl: a step left unfinished by a crash\n")) << check.out;
  Outcome repair = gamecheck({"--repair"});
  EXPECT_EQ(repair.code, 1);
  EXPECT_EQ(repair.out,
            "orvek.jnl: damaged; the files may hold half of its step: restore the world from a "
            "backup, then remove orvek.jnl\n"
            "gamecheck: nothing is mended while a step is left unfinished\n");
  EXPECT_EQ(test_support::snapshot(), before);
}

// A crash left a deposit half written: the check only reports it; the repair
// finishes it as the game would, then mends the rest.
TEST(Gamecheck, TheRepairFinishesAStepLeftUnfinished) {
  GameDir dir;
  World world;
  world.characters[2].gold = -1;
  world.write();
  World finished = world;
  finished.bank[4] = 1234;
  write_raw(kJournalFile, journal_bytes({{kCharacterFile, test_support::bytes_of(finished.characters)},
                                         {kBankFile, test_support::bytes_of(finished.bank)}}));
  auto before = test_support::snapshot();

  Outcome check = gamecheck();
  EXPECT_EQ(check.code, 1);
  EXPECT_TRUE(contains(check.out, "orvek.jnl: a step left unfinished by a crash\n")) << check.out;
  EXPECT_EQ(test_support::snapshot(), before) << "the check never writes";

  Outcome repair = gamecheck({"--repair"});
  EXPECT_TRUE(contains(repair.out,
                       "orvek.jnl: the step left unfinished was finished (charac.inf, bank.inf)\n"))
      << repair.out;
  EXPECT_FALSE(test_support::file_exists(kJournalFile));
  double bank[kSlots];
  ASSERT_TRUE(load_bank(bank));
  EXPECT_EQ(bank[4], 1234);
  EXPECT_EQ(gamecheck().code, 0) << gamecheck().out;
}

// A second process that plays `caller`'s character (holds the in-play mark)
// until it is destroyed.
class Playing {
 public:
  explicit Playing(const char* caller) {
    int ready[2];
    EXPECT_EQ(pipe(ready), 0);
    pid_ = fork();
    if (pid_ == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlives the test
      char c = mark_in_play(caller) == InPlay::marked ? 1 : 0;
      if (write(ready[1], &c, 1) != 1) _exit(1);
      pause();
      _exit(0);
    }
    close(ready[1]);
    char c = 0;
    EXPECT_EQ(read(ready[0], &c, 1), 1);
    EXPECT_EQ(c, 1) << "the second process holds the mark";
    close(ready[0]);
  }
  ~Playing() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }

 private:
  pid_t pid_;
};

// Only slot 2 is in play. The repair mends slot 3 and leaves slot 2, so one finding remains and
// the exit is 1; --set on slot 2 is refused and the files stay unchanged.
TEST(Gamecheck, ACharacterInPlayIsSkippedByTheRepairAndCannotBeSet) {
  GameDir dir;
  World world;
  world.characters[2].gold = std::nan("");
  world.characters[3].gold = std::nan("");
  world.write();
  Playing bob("BOB");

  Outcome check = gamecheck();
  EXPECT_TRUE(contains(check.out, "in play now: slot 2 (Bramble), called by BOB\n")) << check.out;
  EXPECT_TRUE(check.out.ends_with("; 1 character in play\n")) << check.out;

  auto repair = test_support::run_program(kProgram, dir.path().string(),
                                          test_support::RunOptions{"", {"--repair"}});
  EXPECT_EQ(repair.exit_code, 1) << repair.output << repair.errors;
  EXPECT_TRUE(contains(repair.output,
                       "charac.inf: slot 2 (Bramble): gold is nan: not a finite number: left as "
                       "it is, the character is in play now\n"))
      << repair.output;
  EXPECT_TRUE(contains(repair.output, "charac.inf: slot 3 (Cinder): gold was nan, now 0\n"));
  character_rec after[kSlots];
  ASSERT_TRUE(load_characters(after));
  EXPECT_TRUE(std::isnan(double{after[2].gold}));
  EXPECT_EQ(double{after[3].gold}, 0.0);

  auto before = test_support::snapshot();
  Outcome set = gamecheck({"--set", "2", "gold=5"});
  EXPECT_EQ(set.code, 1);
  EXPECT_EQ(set.err,
            "gamecheck: slot 2 (Bramble) is in play now; change it when the call has "
            "ended\ngamecheck: nothing was changed\n");
  EXPECT_EQ(test_support::snapshot(), before);
}

// Changes are printed in the order given, each as "slot N: field was X, now Y", then the record's
// heading and every field, with the balance last. Other slots stay byte for byte as written.
TEST(Gamecheck, SetChangesFieldsOfOneCharacterAndPrintsTheRecord) {
  GameDir dir;
  World world;
  world.write();
  Outcome set = gamecheck({"--set", "Bramble", "gold=1234.5", "level=7", "name=Briar", "balance=0",
                           "dead=Y", "username=DAVE"});
  EXPECT_EQ(set.code, 0) << set.err;
  EXPECT_TRUE(
      set.out.starts_with("slot 2: gold was 300, now 1234.5\n"
                          "slot 2: level was 1, now 7\n"
                          "slot 2: name was \"Bramble\", now \"Briar\"\n"
                          "slot 2: balance was 100, now 0\n"
                          "slot 2: dead was 'N', now 'Y'\n"
                          "slot 2: username was \"BOB\", now \"DAVE\"\n"
                          "slot 2 (Briar), played by DAVE\n"
                          "username       = \"DAVE\"\n"
                          "name           = \"Briar\"\n"))
      << set.out;
  EXPECT_TRUE(
      set.out.ends_with("level          = 7\ngold           = 1234.5\ngremlinmark    = 1\n"
                        "reserved378    = 0\nreserved380    = 0\nbalance        = 0\n"))
      << set.out;
  character_rec after[kSlots];
  ASSERT_TRUE(load_characters(after));
  EXPECT_EQ(double{after[2].gold}, 1234.5);
  EXPECT_EQ(int{after[2].level}, 7);
  EXPECT_EQ(char{after[2].dead}, 'Y');
  EXPECT_EQ(text_of(after[2].name), "Briar");
  double bank[kSlots];
  ASSERT_TRUE(load_bank(bank));
  EXPECT_EQ(bank[2], 0.0);
  EXPECT_EQ(bank[1], 100.0);
  EXPECT_EQ(bytes_of(after[1]), bytes_of(world.characters[1]));
}

// Each refusal must exit 1, print nothing on out and leave the snapshot as it was. A 30-character
// name fails because the 30-byte field needs its NUL, and slot 5's second "Anvil" makes that name
// ambiguous.
TEST(Gamecheck, SetRefusesWhatPlayCannotGiveAndChangesNothing) {
  GameDir dir;
  World world;
  set_text(world.characters[5].name, "Anvil");  // a second Anvil
  world.write();
  struct Refusal {
    std::vector<std::string> args;
    std::string said;
  } refusals[] = {
      {{"2", "level=0"},
       "gamecheck: level: 0 is not a value play can give: play gives 1 to 32767\n"},
      {{"2", "level=40000"}, "gamecheck: level: it does not fit in 16 bits (-32768 to 32767)\n"},
      {{"2", "level=3x"}, "gamecheck: level: a whole number is expected\n"},
      {{"2", "gold=nan"},
       "gamecheck: gold: nan is not a value play can give: not a finite number\n"},
      {{"2", "gold=-1"},
       "gamecheck: gold: -1 is not a value play can give: play gives 0 or more\n"},
      {{"2", "balance=1e999"},
       "gamecheck: balance: inf is not a value play can give: not a finite number\n"},
      {{"2", "spell22=1"}, "gamecheck: spell22: 1 is not a value play can give: play gives 0\n"},
      {{"2", "weaponnumber=61"},
       "gamecheck: weaponnumber: 61 is not a value play can give: play gives 1 to 60 or 100 to "
       "104\n"},
      {{"2", "dead=X"},
       "gamecheck: dead: 'X' is not a value play can give: play gives 'N' or 'Y'\n"},
      {{"2", "dead=NO"}, "gamecheck: dead: one character is expected\n"},
      {{"2", "inuse=2"}, "gamecheck: inuse: 2 is not a value play can give: play gives 0 to 1\n"},
      {{"0", "inuse=1"}, "gamecheck: inuse: 1 is not a value play can give: play gives 89\n"},
      {{"2", "name=" + std::string(30, 'n')}, "gamecheck: name: at most 29 characters fit\n"},
      {{"2", "name=Bad\tname"}, "gamecheck: name: control characters are not allowed\n"},
      {{"2", "colour=red"}, "gamecheck: colour: no field of a character is named so\n"},
      {{"2", "gold"}, "gamecheck: gold: FIELD=VALUE is expected\n"},
      {{"3", "username=ANN"},
       "gamecheck: it would give charac.inf: slot 3 (Cinder): username is \"ANN\": slot 1 has the "
       "same owner, and only that one is played\n"},
      {{"3", "username="},
       "gamecheck: it would give charac.inf: slot 3 (Cinder): username is \"\": the slot is in use "
       "but owned by nobody: no caller can play it\n"},
      {{"20", "gold=1"}, "gamecheck: there is no slot 20 (slots are 0 to 19)\n"},
      {{"Zed", "gold=1"}, "gamecheck: no character is named \"Zed\"\n"},
      {{"Anvil", "gold=1"},
       "gamecheck: \"Anvil\" names the characters of slots 1, 5; give the slot\n"},
  };
  auto before = test_support::snapshot();
  for (const Refusal& r : refusals) {
    std::vector<std::string> args = {"--set"};
    args.insert(args.end(), r.args.begin(), r.args.end());
    Outcome set = gamecheck(args);
    EXPECT_EQ(set.code, 1) << r.said;
    EXPECT_TRUE(set.err.starts_with(r.said)) << set.err;
    EXPECT_EQ(set.out, "") << r.said;
    EXPECT_EQ(test_support::snapshot(), before) << r.said;
  }
  // Every bad assignment is reported in order before the one "nothing was changed"; the valid
  // gold=5 is not applied either.
  Outcome several = gamecheck({"--set", "2", "level=0", "gold=5", "dead=X"});
  EXPECT_EQ(several.err,
            "gamecheck: level: 0 is not a value play can give: play gives 1 to 32767\n"
            "gamecheck: dead: 'X' is not a value play can give: play gives 'N' or 'Y'\n"
            "gamecheck: nothing was changed\n");
  EXPECT_EQ(test_support::snapshot(), before);
}

// Slot number, character name and caller's user name all find slot 3. SYSOP finds slot 0 through
// the sysop file, and the unowned slot 7 shows "played by nobody".
TEST(Gamecheck, ShowFindsACharacterBySlotNameOrCaller) {
  GameDir dir;
  World world;
  world.write();
  for (const char* who : {"3", "Cinder", "CAROL"}) {
    Outcome show = gamecheck({"--show", who});
    EXPECT_EQ(show.code, 0) << who;
    EXPECT_TRUE(
        show.out.starts_with("slot 3 (Cinder), played by CAROL\nusername       = \"CAROL\"\n"))
        << show.out;
  }
  Outcome sysop = gamecheck({"--show", "SYSOP"});
  EXPECT_TRUE(sysop.out.starts_with("slot 0 (Lord Sysop), played by SYSOP\n")) << sysop.out;
  Outcome nobody = gamecheck({"--show", "7"});
  EXPECT_TRUE(nobody.out.starts_with("slot 7 (Nobody Yet), played by nobody\n")) << nobody.out;
}

// A JSON value read by the small parser below.
struct Json {
  // The variant's index order is what the accessors rely on: 2 number, 3 string, 4 array, 5
  // object. Asking for the wrong kind throws bad_variant_access and fails the test.
  std::variant<std::nullptr_t, bool, double, std::string, std::vector<Json>,
               std::vector<std::pair<std::string, Json>>>
      value;

  // Linear search in which the first matching key wins; a missing key throws.
  const Json& operator[](const std::string& key) const {
    for (const auto& [k, v] : std::get<5>(value)) {
      if (k == key) return v;
    }
    throw std::runtime_error("no key " + key);
  }
  const Json& operator[](size_t i) const { return std::get<4>(value).at(i); }
  size_t size() const { return std::get<4>(value).size(); }
  const std::string& text() const { return std::get<3>(value); }
  double number() const { return std::get<2>(value); }
  bool is_null() const { return value.index() == 0; }
};

// Reads one JSON document (RFC 8259, \u escapes of ASCII only); throws on
// anything else, trailing bytes included.
class JsonReader {
 public:
  explicit JsonReader(std::string_view text) : text_(text) {}
  // The whole text must be one value; bytes left after it throw.
  Json document() {
    Json j = value();
    blanks();
    if (at_ != text_.size()) fail("trailing bytes");
    return j;
  }

 private:
  [[noreturn]] void fail(const std::string& why) {
    throw std::runtime_error(why + " at byte " + std::to_string(at_));
  }
  void blanks() {
    while (at_ < text_.size() && std::strchr(" \t\r\n", text_[at_]) != nullptr) ++at_;
  }
  bool take(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }
  std::string string() {
    if (!take("\"")) fail("a string expected");
    std::string out;
    while (at_ < text_.size() && text_[at_] != '"') {
      unsigned char c = text_[at_++];
      if (c < 32) fail("a raw control character");
      if (c != '\\') {
        out += static_cast<char>(c);
        continue;
      }
      char e = text_.at(at_++);
      if (e == 'u') {
        out += static_cast<char>(std::stoi(std::string(text_.substr(at_, 4)), nullptr, 16));
        at_ += 4;
      } else if (std::strchr("\"\\/", e) != nullptr) {
        out += e;
      } else {
        const char* from = "bfnrt";
        const char* to = "\b\f\n\r\t";
        const char* p = std::strchr(from, e);
        if (p == nullptr) fail("a bad escape");
        out += to[p - from];
      }
    }
    if (!take("\"")) fail("an unended string");
    return out;
  }
  // Literals are matched as prefixes; anything after them is caught by the next take or by
  // document()'s trailing check.
  Json value() {
    blanks();
    if (take("null")) return {nullptr};
    if (take("true")) return {true};
    if (take("false")) return {false};
    if (at_ < text_.size() && text_[at_] == '"') return {string()};
    if (take("[")) {
      std::vector<Json> items;
      blanks();
      if (take("]")) return {items};
      do items.push_back(value());
      while ((blanks(), take(",")));
      if (!take("]")) fail("] expected");
      return {items};
    }
    if (take("{")) {
      std::vector<std::pair<std::string, Json>> members;
      blanks();
      if (take("}")) return {members};
      do {
        blanks();
        std::string key = string();
        blanks();
        if (!take(":")) fail(": expected");
        members.emplace_back(key, value());
      } while ((blanks(), take(",")));
      if (!take("}")) fail("} expected");
      return {members};
    }
    // Number characters are collected loosely, and stod decides the value.
    size_t start = at_;
    if (at_ < text_.size() && text_[at_] == '-') ++at_;
    while (at_ < text_.size() && std::strchr("0123456789.eE+-", text_[at_]) != nullptr) ++at_;
    if (start == at_) fail("a value expected");
    return {std::stod(std::string(text_.substr(start, at_ - start)))};
  }

  std::string_view text_;
  size_t at_ = 0;
};

// Three findings, in order: slot 2's NaN gold (its repair is "0"), slot 3's level 0, and the empty
// journal, a whole-file finding with a null slot and "finish the step". CAROL's play puts slot 3
// in in_play.
TEST(Gamecheck, JsonOutputParsesAndCarriesTheFindings) {
  GameDir dir;
  World world;
  world.characters[2].gold = std::nan("");
  set_text(world.characters[3].name, "Qu\"ote\\ \x81");  // a quote, a backslash, CP437 u-umlaut
  world.characters[3].level = 0;
  write_raw("orvek.jnl", "");
  world.write();
  Playing carol("CAROL");

  Outcome check = gamecheck({"--json"});
  EXPECT_EQ(check.code, 1);
  Json doc = JsonReader(check.out).document();
  EXPECT_FALSE(std::get<bool>(doc["sound"].value));
  const Json& problems = doc["problems"];
  ASSERT_EQ(problems.size(), 3u);
  EXPECT_EQ(problems[0]["file"].text(), "charac.inf");
  EXPECT_EQ(problems[0]["slot"].number(), 2);
  EXPECT_EQ(problems[0]["character"].text(), "Bramble");
  EXPECT_EQ(problems[0]["field"].text(), "gold");
  EXPECT_EQ(problems[0]["value"].text(), "nan");
  EXPECT_EQ(problems[0]["problem"].text(), "not a finite number");
  EXPECT_TRUE(std::get<bool>(problems[0]["damage"].value));
  EXPECT_EQ(problems[0]["repair"].text(), "0");
  EXPECT_TRUE(problems[0]["advice"].is_null());
  // In the finding's character label the backslash is expected as the text \x5c, while --show
  // below gives the name's bytes unchanged.
  EXPECT_EQ(problems[1]["character"].text(), "Qu\"ote\\x5c \u00fc");
  EXPECT_EQ(problems[1]["field"].text(), "level");
  EXPECT_EQ(problems[2]["file"].text(), "orvek.jnl");
  EXPECT_TRUE(problems[2]["slot"].is_null());
  EXPECT_EQ(problems[2]["repair"].text(), "finish the step");
  ASSERT_EQ(doc["in_play"].size(), 1u);
  EXPECT_EQ(doc["in_play"][0]["slot"].number(), 3);
  EXPECT_EQ(doc["in_play"][0]["caller"].text(), "CAROL");

  Outcome show = gamecheck({"--show", "2", "--json"});
  EXPECT_EQ(show.code, 0);
  Json record = JsonReader(show.out).document();
  EXPECT_EQ(record["slot"].number(), 2);
  EXPECT_EQ(record["caller"].text(), "BOB");
  EXPECT_FALSE(std::get<bool>(record["in_play"].value));
  // JSON has no NaN, so gold comes as the string "nan" while level is a number.
  EXPECT_EQ(record["fields"]["gold"].text(), "nan");
  EXPECT_EQ(record["fields"]["level"].number(), 1);
  EXPECT_EQ(record["fields"]["dead"].text(), "N");
  EXPECT_EQ(record["fields"]["weapon"].text(), "Club");
  EXPECT_EQ(record["fields"]["balance"].number(), 100);
  Json shown = JsonReader(gamecheck({"--show", "3", "--json"}).out).document();
  EXPECT_EQ(shown["fields"]["name"].text(), "Qu\"ote\\ \u00fc");
  EXPECT_TRUE(std::get<bool>(shown["in_play"].value));
}

// --help and -h exit 2 with the usage on out; each usage error prints its message, then the usage,
// on err. None of them writes.
TEST(Gamecheck, UsageLikeTheOtherUtilities) {
  GameDir dir;
  World world;
  world.write();
  auto before = test_support::snapshot();
  for (const char* help : {"--help", "-h"}) {
    Outcome o = gamecheck({help});
    EXPECT_EQ(o.code, 2);
    EXPECT_TRUE(o.out.starts_with("Usage: gamecheck [--json]\n")) << o.out;
  }
  struct Wrong {
    std::vector<std::string> args;
    std::string said;
  } wrongs[] = {
      {{"--fix"}, "gamecheck: unknown argument \"--fix\"\n"},
      {{"--repair", "now"}, "gamecheck: unknown argument \"now\"\n"},
      {{"--repair", "--json"}, "gamecheck: --json goes with the check or --show\n"},
      {{"--set", "2", "gold=1", "--json"}, "gamecheck: --json goes with the check or --show\n"},
      {{"--show"}, "gamecheck: --show needs a character\n"},
      {{"--set", "2"}, "gamecheck: --set needs a character and FIELD=VALUE\n"},
  };
  for (const Wrong& w : wrongs) {
    Outcome o = gamecheck(w.args);
    EXPECT_EQ(o.code, 2) << w.said;
    EXPECT_TRUE(o.err.starts_with(w.said + "Usage: gamecheck")) << o.err;
  }
  EXPECT_EQ(test_support::snapshot(), before);
}

// Without charac.inf or tharnvik.cfg, both the check and --repair exit 2 before taking any lock,
// so no lock file appears.
TEST(Gamecheck, OutsideAGameDirectoryItCannotRun) {
  GameDir dir;
  write_raw("notes.txt", "hello");
  for (std::vector<std::string> args : {std::vector<std::string>{}, {"--repair"}}) {
    Outcome o = gamecheck(args);
    EXPECT_EQ(o.code, 2);
    EXPECT_EQ(
        o.err,
        "gamecheck: no game here: neither charac.inf nor tharnvik.cfg is in this directory\n");
  }
  EXPECT_FALSE(test_support::file_exists(kLockFile));
}

// make_game_dir's files are copied into the test's directory, and the built program must find them
// sound.
TEST(GamecheckProgram, ChecksAGameMadeByNewgameAndMonsters) {
  GameDir dir;
  std::string made = make_game_dir();
  for (const auto& entry : std::filesystem::directory_iterator(made)) {
    std::filesystem::copy(entry.path(), dir.path() / entry.path().filename());
  }
  std::filesystem::remove_all(made);
  auto sound = test_support::run_program(kProgram, dir.path().string());
  EXPECT_EQ(sound.exit_code, 0) << sound.output;
  EXPECT_EQ(sound.output, "gamecheck: the world is sound\n");
}

}  // namespace
