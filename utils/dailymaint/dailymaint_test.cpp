/*
 * Tests run_dailymaint both in process and as the built program. Each test writes a Fixture of
 * twenty characters, settings and a countdown into a fresh GameDir, runs the night, and compares
 * the progress printed, the errors and the file bytes with expectations built here. Failure tests
 * snapshot the directory first and require it unchanged afterwards. The crash test stops the run
 * at each file operation and requires the night's files to be either all before or all after.
 * TearDown clears the injected write budget so that a disk-full from one test does not reach the
 * next.
 */
#include "utils/dailymaint/dailymaint.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>

#include <gtest/gtest.h>

#include "data/character_reset.h"
#include "data/gamefiles.h"
#include "data/new_game_golden.h"
#include "platform/files.h"

namespace {

using test_support::bytes_of;
using test_support::GameDir;
using test_support::le16;
using test_support::le_double;
using test_support::read_raw;
using test_support::write_raw;

// The binary the end-to-end tests start with run_program, found under the build directory.
const std::string kProgram = ORVEK_BINARY_DIR "/utils/dailymaint";

const char* const kNames[kSlots] = {
    "Lord Arthur",  "Evil Bane", "Rafe Tallowby", "Mesowithme", "Matahorn",
    "My Wife",      "Lady Pimsel", "Ostin Varrow", "Vericon",   "Thoriac",
    "Bottled Dead", "Carcus",    "Denatapo",      "The Master", "Qusilos",
    "The Out Sider", "Killer",   "Sin Bad",       "Helic",      "Marlo Quenby",
};
// The experience values include ties at 0, 300 and 1500, so the ranking order of equal players is
// exercised. kLevel is what the lists print beside each name.
const double kExperience[kSlots] = {0,     1500, 300, 300, 99999, 0,      42.5, 1500, 7, 0,
                                    0,     12000, 300, 5,  0,     0,      250000, 0,  0, 1};
const int16_t kLevel[kSlots] = {1, 5, 3, 3, 9, 1, 2, 5, 1, 1, 1, 7, 3, 1, 1, 1, 12, 1, 1, 1};

// The fixture's standings in listing order: the exchange sort puts Denatapo
// (slot 12) above Rafe Tallowby and Mesowithme (slots 2 and 3) at equal experience.
struct Rank {
  const char* name;
  int level;
};
// Ties come out in a fixed order that is not plain slot order. At 1500, slot 7 comes before slot
// 1. At 300 the order is slots 12, 2, 3. The zeros run from the highest slot down (18, 17, 15 ...
// 0). Every expected list is built from this table, so it must match the sort exactly.
const Rank kStandings[kSlots] = {
    {"Killer", 12},       {"Matahorn", 9},     {"Carcus", 7},       {"Ostin Varrow", 5},
    {"Evil Bane", 5},     {"Denatapo", 3},     {"Rafe Tallowby", 3}, {"Mesowithme", 3},
    {"Lady Pimsel", 2},   {"Vericon", 1},      {"The Master", 1},   {"Marlo Quenby", 1},
    {"Helic", 1},         {"Sin Bad", 1},      {"The Out Sider", 1}, {"Qusilos", 1},
    {"Bottled Dead", 1},  {"Thoriac", 1},      {"My Wife", 1},      {"Lord Arthur", 1},
};

// Fills one ASCII ranking line. The 200-byte buffer is far longer than any fixture line, so
// snprintf never truncates here.
std::string format(const char* fmt, int rank, const char* name, int level) {
  char line[200];
  std::snprintf(line, sizeof line, fmt, rank, name, level);
  return line;
}

// The colour codes are passed in the order the ANSI format's %s fields expect: before the rank,
// after it, before the name and before the level.
std::string format_ansi(const char* fmt, int rank, const char* name, int level) {
  char line[200];
  std::snprintf(line, sizeof line, fmt, "\x1b[34m", rank, "\x1b[37m", "\x1b[36m", name,
                "\x1b[31m", level);
  return line;
}

// The ASCII list of the fixture after `title`, in DOS text.
std::string expected_ascii(const std::string& title) {
  std::string text = title + "Ranking        Characters Name\r\n";
  for (int i = 0; i < kSlots; ++i) {
    // Ranks 1 to 9 get one dot more than ranks 10 and up, so the names line up.
    const char* fmt = i + 1 < 10 ? "%d..............%s (Level %d)\r\n"
                                 : "%d.............%s (Level %d)\r\n";
    text += format(fmt, i + 1, kStandings[i].name, kStandings[i].level);
  }
  return text;
}

// The ANSI list of the fixture under `title`, in DOS text.
std::string expected_ansi(const std::string& title) {
  // The ANSI list puts the title in colour and resets before the column header. The closing reset
  // at the end leaves the caller's terminal plain.
  std::string text = "\x1b[34m\x1b[43m" + title + "\x1b[0m\r\n\r\n" +
                     "\x1b[34mRanking        \x1b[36mCharacters Name\r\n";
  for (int i = 0; i < kSlots; ++i) {
    const char* fmt = i + 1 < 10 ? "%s%d%s..............%s%s %s(Level %d)\r\n"
                                 : "%s%d%s.............%s%s %s(Level %d)\r\n";
    text += format_ansi(fmt, i + 1, kStandings[i].name, kStandings[i].level);
  }
  return text + "\x1b[0m";
}

// The two titles: the rankings bulletins always use the ladder title, and the top-players list
// written at a re-roll uses the other.
const std::string kLadderTitle = "Y E   O L D   L A D D E R   S Q U I R E\r\n\r\n";
const std::string kTopTitle = "           Tharnviks Top Players\r\n\r\n";

// A day of play: characters with standings, some dead and with games today. Slot
// 2 and slot 7 carry the gremlin mark (1); slot 9 a mark of 2, which is not a visit.
struct Fixture {
  character_rec characters[kSlots];
  cfg_rec cfg;
  config_rec config;

  // Every slot starts from new_game_character, so fields set nowhere below equal a fresh game's.
  // Only the values the night reads or changes are varied.
  Fixture() {
    for (int i = 0; i < kSlots; ++i) {
      character_rec& c = characters[i] = new_game_character(kNames[i]);
      // Odd slots get "Caller <slot>" as username and even slots "Tharnviks", so the bytes copied
      // through a re-roll differ between slots.
      set_text(c.username, i % 2 ? ("Caller " + std::to_string(i)).c_str() : "Tharnviks");
      c.inuse = i == 0 ? 89 : i % 2;
      c.experience = kExperience[i];
      c.level = kLevel[i];
      // Slots 0, 4, 8, 12 and 16 are dead, and timestoday cycles 0, 1, 2. The day sets every slot
      // to 'N' and 0.
      c.dead = i % 4 ? 'N' : 'Y';
      c.timestoday = static_cast<int16_t>(i % 3);
      c.timesplayed = static_cast<int16_t>(100 + i);
      c.gold = 1000.0 + i;
      c.gremlinmark = 0;
      // Each slot gets spell #5 = slot % 10. The two gremlin slots are then set to 0, so each has
      // a spell stock of 0 to show that a zero stock is left alone.
      c.spells[4] = static_cast<int16_t>(i % 10);
    }
    characters[2].gremlinmark = 1;
    characters[2].gold = 5000.0;
    characters[2].spells[0] = 5;
    characters[2].spells[4] = 0;
    characters[7].gremlinmark = 1;
    characters[7].spells[0] = 1;
    characters[7].spells[2] = 0;
    characters[7].spells[4] = 0;
    characters[7].spells[23] = 1000;
    characters[7].cloudsmist = 100;
    characters[9].gremlinmark = 2;
    // The settings are zeroed apart from rankingsname, so the bulletins are RANK.asc and RANK.ans,
    // written in the game directory itself.
    std::memset(&cfg, 0, sizeof cfg);
    set_text(cfg.rankingsname, "RANK");
    std::memset(&config, 0, sizeof config);
    // A count of 5 becomes 4 after a plain night, which is far from a re-roll. lastcharacter is
    // set so that the test can see the rest of config.inf survive.
    config.rerolldays = 5;
    set_text(config.lastcharacter, "Evil Bane");
  }

  // Writes the records' raw bytes as the three files the run reads. Twenty slots of 382 bytes make
  // charac.inf 7640 bytes.
  void write() const {
    write_raw("charac.inf",
              std::string(reinterpret_cast<const char*>(characters), sizeof characters));
    write_raw("tharnvik.cfg", bytes_of(cfg));
    write_raw("config.inf", bytes_of(config));
  }
};

// The daily reset prints one line per slot, numbered 1 to 20.
std::string updating_lines() {
  std::string text;
  for (int n = 1; n <= kSlots; ++n) text += "Updating Character # " + std::to_string(n) + "\n";
  return text;
}

// Only slots 2 and 7 are named. Slot 9's mark of 2 brings no visit.
const std::string kGremlinsAtWork =
    "\nGremlins Are Now At Work at those Dirty Little Characters\n\n"
    "Gremlins are at work on Rafe Tallowby!\n"
    "Gremlins are at work on Ostin Varrow!\n"
    "Characters Updated Successfully With Gremlins\n\n";
// write_rankings prints its reset code after the ANSI bulletin and before the success line.
const std::string kRankingsDone =
    "Making ASCII Rankings File\n"
    "Rankings ASCII File Ran Successfully!!\n\n"
    "Making ANSI Rankings File\n"
    "\x1b[0mRankings ANSI File Ran Successfully!!\n\n";
const std::string kConfigSteps =
    "Loading Configuration File....\n\n"
    "Updating Configuration File....\n\n";
const std::string kDone = "Daily Maintenance Program has ran successful!!\n\n";

// Runs a day in the working directory; returns what it printed on standard
// output. Its errors, if any, go to `err`.
std::string run(std::ostringstream& out, std::ostringstream& err, int expected_code = 0) {
  EXPECT_EQ(run_dailymaint({}, out, err), expected_code) << err.str();
  return out.str();
}

// A day that is expected to end well.
std::string run(std::ostringstream& out) {
  std::ostringstream err;
  std::string printed = run(out, err);
  EXPECT_EQ(err.str(), "");
  return printed;
}

// Reads charac.inf back through the game's own loader, which must succeed.
std::vector<character_rec> loaded_characters() {
  character_rec table[kSlots] = {};
  EXPECT_TRUE(load_characters(table));
  return std::vector<character_rec>(table, table + kSlots);
}

// SetUp writes the default fixture before each test. Tests that change it call write() again.
class DailymaintTest : public ::testing::Test {
 protected:
  void SetUp() override { fixture.write(); }
  void TearDown() override { platform::fail_writes_after_for_testing(-1); }
  GameDir dir;
  Fixture fixture;
};

TEST_F(DailymaintTest, ADayRunsEveryStepInOrder) {
  std::ostringstream out;
  EXPECT_EQ(run(out), updating_lines() + kGremlinsAtWork + kRankingsDone + kConfigSteps + kDone);
  // rerolldays is stored little-endian in config.inf's first two bytes: 5 becomes 4, and
  // everything after those bytes is unchanged. No top list and no bank file means no re-roll.
  EXPECT_EQ(read_raw("config.inf"), bytes_of(Fixture().config).replace(0, 2, le16(4)));
  EXPECT_FALSE(test_support::file_exists("top.asc"));
  EXPECT_FALSE(test_support::file_exists("bank.inf"));
}

// For every slot the gremlins leave alone, the record after the night differs from the fixture
// only in dead and timestoday.
TEST_F(DailymaintTest, EveryoneMayPlayAndFightAgain) {
  std::ostringstream out;
  run(out);
  std::vector<character_rec> after = loaded_characters();
  for (int slot = 0; slot < kSlots; ++slot) {
    if (slot == 2 || slot == 7) continue;
    character_rec expected = fixture.characters[slot];
    expected.dead = 'N';
    expected.timestoday = 0;
    EXPECT_EQ(bytes_of(after[slot]), bytes_of(expected)) << "slot " << slot;
  }
}

// reset_random makes the draws fixed: 346, 130, 10982 and 1090 in the order the run takes them.
// Each affected value becomes draw % old value. Rafe's stock of 5 becomes 346 % 5 = 1, and Ostin's
// 1000 becomes 982 and his 100 becomes 90. Gold goes to 0 and the mark is cleared. Slot 9 keeps
// its mark and its 1000 + 9 gold.
TEST_F(DailymaintTest, GremlinsTakeTheGoldAndDrawFromTheUnseededGenerator) {
  std::ostringstream out;
  run(out);
  std::vector<character_rec> after = loaded_characters();
  character_rec rafe = fixture.characters[2];
  rafe.dead = 'N';
  rafe.timestoday = 0;
  rafe.gremlinmark = 0;
  rafe.gold = 0.0;
  rafe.spells[0] = 346 % 5;
  EXPECT_EQ(bytes_of(after[2]), bytes_of(rafe));
  character_rec ostin = fixture.characters[7];
  ostin.dead = 'N';
  ostin.timestoday = 0;
  ostin.gremlinmark = 0;
  ostin.gold = 0.0;
  ostin.spells[0] = 130 % 1;      // a stock of 1 always becomes 0
  ostin.spells[23] = 10982 % 1000;  // spell #3's 0 draws nothing
  ostin.cloudsmist = 1090 % 100;
  EXPECT_EQ(bytes_of(after[7]), bytes_of(ostin));
  EXPECT_EQ(int{after[9].gremlinmark}, 2);
  EXPECT_EQ(double{after[9].gold}, 1009.0);
}

// With every mark cleared, the no-damage message replaces the names and Rafe keeps his 5000 gold.
TEST_F(DailymaintTest, WithNoMarkedCharacterTheGremlinsDoNoDamage) {
  for (character_rec& c : fixture.characters) c.gremlinmark = 0;
  fixture.write();
  std::ostringstream out;
  EXPECT_EQ(run(out), updating_lines() +
                          "\nGremlins Are Now At Work at those Dirty Little Characters\n\n"
                          "Gremlins Did No Damage (Characters Must of Been Good Today)\n\n"
                          "Characters Updated Successfully With Gremlins\n\n" +
                          kRankingsDone + kConfigSteps + kDone);
  EXPECT_EQ(double{loaded_characters()[2].gold}, 5000.0);
}

// The bulletins take their base name from cfg.rankingsname. The spot check covers the step from
// rank 9 to rank 10, where one dot is dropped.
TEST_F(DailymaintTest, RankingsFilesHoldTheLadderInDosText) {
  std::ostringstream out;
  run(out);
  EXPECT_EQ(read_raw("RANK.asc"), expected_ascii(kLadderTitle));
  EXPECT_EQ(read_raw("RANK.ans"), expected_ansi("Y E   O L D   L A D D E R   S Q U I R E"));
  std::string ascii = read_raw("RANK.asc");
  EXPECT_NE(ascii.find("\r\n9..............Lady Pimsel (Level 2)\r\n"
                       "10.............Vericon (Level 1)\r\n"),
            std::string::npos);
}

// Yesterday's JOUSTS.ASC is replaced under its own upper-case name, and no lower-case copy
// appears. Each log keeps only its heading. The .ans copies open with red, and jousts.ans alone
// has no closing reset.
TEST_F(DailymaintTest, TheDailyLogsAreRestartedWithTheirHeadingsOnly) {
  write_raw("JOUSTS.ASC", "yesterday's jousts\r\n");
  write_raw("userlog.ans", "yesterday's callers\r\n");
  std::ostringstream out;
  run(out);
  const std::string joust =
      "                   T h a r n v i k s   J o u s t   W i n s\r\n\r\n\r\n";
  const std::string user =
      "                     T h a r n v i k s   U s e r   L o g\r\n\r\n\r\n";
  const std::string arena =
      "                    M y s t i c a l   A r e n a   W i n s\r\n\r\n\r\n";
  struct Case {
    const char* file;
    std::string bytes;
  } cases[] = {
      {"JOUSTS.ASC", joust},
      {"jousts.ans", "\x1b[31m" + joust},
      {"userlog.asc", user},
      {"userlog.ans", "\x1b[31m" + user + "\x1b[0m"},
      {"mystical.asc", arena},
      {"mystical.ans", "\x1b[31m" + arena + "\x1b[0m"},
  };
  for (const Case& c : cases) EXPECT_EQ(read_raw(c.file), c.bytes) << c.file;
  EXPECT_FALSE(test_support::file_exists("jousts.asc"));
}

// 5 becomes 4 and 1 becomes 0 without a re-roll. 0 would fall below zero, so the count restarts at
// 60 and everything is re-rolled. The re-roll adds write_top_players' reset before the last line
// and creates top.asc and bank.inf. Both files are removed in each pass so that their presence
// belongs to that case alone.
TEST_F(DailymaintTest, TheCountdownRerollsOnlyWhenItFallsBelowZero) {
  struct Case {
    int16_t before, after;
    bool reroll;
  } cases[] = {
      {5, 4, false}, {1, 0, false}, {0, 60, true},
  };
  for (const Case& c : cases) {
    std::filesystem::remove("top.asc");
    std::filesystem::remove("bank.inf");
    fixture.config.rerolldays = c.before;
    fixture.write();
    std::ostringstream out;
    EXPECT_EQ(run(out), updating_lines() + kGremlinsAtWork + kRankingsDone + kConfigSteps +
                            (c.reroll ? "\x1b[0m" : "") + kDone)
        << c.before;
    EXPECT_EQ(read_raw("config.inf").substr(0, 2), le16(c.after)) << c.before;
    EXPECT_EQ(read_raw("config.inf").substr(2), bytes_of(fixture.config).substr(2)) << c.before;
    EXPECT_EQ(test_support::file_exists("top.asc"), c.reroll) << c.before;
    EXPECT_EQ(test_support::file_exists("bank.inf"), c.reroll) << c.before;
  }
}

// The check runs before anything is printed on out, so the expected output is empty and the
// directory unchanged. Only the first line of err is compared.
TEST_F(DailymaintTest, ACountdownNoNightLeavesStopsTheRun) {
  // The countdown starts again at 60 below 0, so it never stays below 0 or goes
  // above 60: such a count is damage, and the run does not re-roll on it.
  for (int16_t days : {-7, -32768, 61}) {
    fixture.config.rerolldays = days;
    fixture.write();
    auto before = test_support::snapshot();
    std::ostringstream out, err;
    EXPECT_EQ(run(out, err, 1), "") << days;
    EXPECT_EQ(err.str().substr(0, err.str().find('\n')),
              "dailymaint: config.inf: rerolldays is " + std::to_string(days) +
                  ": play gives 0 to 60");
    EXPECT_EQ(test_support::snapshot(), before) << days;
  }
}

// bank.inf starts as 160 bytes (twenty doubles) of a fill pattern, and every balance must become
// 100.0. Both lists still rank the characters from before the reset. Each slot must equal a fresh
// record except for the bytes the re-roll keeps, including byte 73.
TEST_F(DailymaintTest, TheRerollListsTheEndingGameAndResetsEverySlot) {
  fixture.config.rerolldays = 0;
  fixture.write();
  write_raw("bank.inf", std::string(160, '\x55'));
  std::ostringstream out;
  run(out);
  EXPECT_EQ(read_raw("top.asc"), expected_ascii(kTopTitle));
  EXPECT_EQ(read_raw("top.ans"), expected_ansi("Tharnviks Top Players"));
  EXPECT_EQ(read_raw("RANK.asc"), expected_ascii(kLadderTitle));
  std::string characters = read_raw("charac.inf");
  // Twenty slots of 382 bytes each.
  ASSERT_EQ(characters.size(), 7640u);
  for (int slot = 0; slot < kSlots; ++slot) {
    std::string before = bytes_of(fixture.characters[slot]);
    std::string expected = test_support::new_game_record("", 0);
    expected.replace(0, 72, before.substr(0, 72));  // username, name, inuse
    expected[73] = before[73];
    expected.replace(76, 2, before.substr(76, 2));  // timesplayed
    EXPECT_EQ(characters.substr(382 * slot, 382), expected) << "slot " << slot;
  }
  std::string bank;
  for (int i = 0; i < kSlots; ++i) bank += le_double(100.0);
  EXPECT_EQ(read_raw("bank.inf"), bank);
  EXPECT_EQ(read_raw("config.inf").substr(0, 2), le16(60));
}

// With no such directory, both bulletins are reported with the system's message and no success
// line, while the reset code still prints. The daily logs and the countdown are saved all the
// same.
TEST_F(DailymaintTest, AMissingRankingsDirectoryIsReportedAndTheRunGoesOn) {
  set_text(fixture.cfg.bulletinpath, "bull/");
  fixture.write();
  std::ostringstream out;
  EXPECT_EQ(run(out), updating_lines() + kGremlinsAtWork +
                          "Making ASCII Rankings File\n"
                          "bull/RANK.asc could not be created (No such file or directory)\n"
                          "Making ANSI Rankings File\n"
                          "bull/RANK.ans could not be created (No such file or directory)\n"
                          "\x1b[0m" +
                          kConfigSteps + kDone);
  EXPECT_TRUE(test_support::file_exists("mystical.ans"));
  EXPECT_EQ(read_raw("config.inf").substr(0, 2), le16(4));
}

// "BULL\\" reaches the existing "bull" directory, so the path separator is converted and the name
// is matched regardless of case.
TEST_F(DailymaintTest, TheBulletinPathIsFoundCaseBlindAndMayUseBackslashes) {
  std::filesystem::create_directory("bull");
  set_text(fixture.cfg.bulletinpath, "BULL\\");
  fixture.write();
  std::ostringstream out;
  run(out);
  EXPECT_EQ(read_raw("bull/RANK.asc"), expected_ascii(kLadderTitle));
}

// A directory with contents sits where jousts.ans and top.asc should go. Each is reported and
// skipped. The log's report is printed after the rankings because gather collects it into a buffer
// that run_dailymaint prints later. The other logs, top.ans and the countdown are written.
TEST_F(DailymaintTest, LogAndTopFilesThatCannotBeCreatedAreSkipped) {
  fixture.config.rerolldays = 0;
  fixture.write();
  for (const char* blocked : {"jousts.ans", "top.asc"}) {
    std::filesystem::create_directories(std::string(blocked) + "/x");
  }
  std::ostringstream out;
  EXPECT_EQ(run(out), updating_lines() + kGremlinsAtWork + kRankingsDone +
                          "jousts.ans could not be created (not a regular file)\n" +
                          kConfigSteps + "top.asc could not be created (not a regular file)\n\x1b[0m" +
                          kDone);
  EXPECT_TRUE(test_support::file_exists("userlog.asc"));
  EXPECT_EQ(read_raw("top.ans"), expected_ansi("Tharnviks Top Players"));
  EXPECT_EQ(read_raw("config.inf").substr(0, 2), le16(60));
}

// Every way the three files read by the run can be damaged: the run stops before
// it writes anything, names the file and the cause, and fails.
TEST_F(DailymaintTest, ADamagedInputFileStopsTheRunBeforeAnyChange) {
  // Only a "missing" damage makes the game print its own notice on standard output. Every other
  // damage prints nothing there.
  struct File {
    const char* name;
    std::string missing_notice;  // the game's own words on standard output
  } files[] = {
      {"charac.inf", "Notify Sysop --> Character file missing\n"},
      {"tharnvik.cfg", "Notify Sysop --> Configuration File is Missing\n\r"},
      {"config.inf", "Sysop --> Configuration file missing\n\n"},
  };
  // Because a re-roll is due, a run that failed to stop would rewrite every file, and the snapshot
  // would catch it.
  fixture.config.rerolldays = 0;  // the run would re-roll everything
  for (const File& file : files) {
    for (const test_support::Damage& damage : test_support::damages()) {
      SCOPED_TRACE(std::string(file.name) + " " + damage.what);
      // The directory is emptied in each pass so that one damage cannot hide another.
      for (const auto& entry : std::filesystem::directory_iterator(".")) {
        std::filesystem::remove_all(entry.path());
      }
      fixture.write();
      damage.make(file.name);
      auto before = test_support::snapshot();
      std::ostringstream out, err;
      EXPECT_EQ(run(out, err, 1),
                std::string(damage.what) == std::string("missing") ? file.missing_notice : "");
      EXPECT_EQ(err.str().substr(0, err.str().find(damage.cause)),
                "dailymaint: " + std::string(file.name) + ": ");
      EXPECT_TRUE(err.str().ends_with("dailymaint: nothing was changed\n")) << err.str();
      EXPECT_EQ(test_support::snapshot(), before);
    }
  }
}

// Both faults are named on one line, joined by "; ". A rankings name that holds path parts counts
// as a fault, so nothing is written outside the game directory.
TEST_F(DailymaintTest, SenselessSettingsStopTheRunBeforeAnyChange) {
  fixture.cfg.joustspercall = -20337;
  set_text(fixture.cfg.rankingsname, "../../etc/x");
  fixture.write();
  auto before = test_support::snapshot();
  std::ostringstream out, err;
  EXPECT_EQ(run(out, err, 1), "");
  EXPECT_EQ(err.str(),
            "dailymaint: tharnvik.cfg: jousts per call is -20337; the rankings name "
            "\"../../etc/x\" is not a plain file name\n"
            "dailymaint: nothing was changed\n");
  EXPECT_EQ(test_support::snapshot(), before);
}

// The night's game files and logs are one step: a disk that fills up anywhere
// in it changes none of them.
TEST_F(DailymaintTest, AStepThatCannotBeWrittenIsReportedAndNothingChanges) {
  // A budget of 100 bytes fails early in the journal and 7000 fails late. Either way the output
  // stops after the gremlins' names, without "Characters Updated".
  for (long budget : {100L, 7000L}) {
    fixture.write();
    const auto before = test_support::snapshot();
    platform::fail_writes_after_for_testing(budget);
    std::ostringstream out, err;
    EXPECT_EQ(run(out, err, 1), updating_lines() +
                                    "\nGremlins Are Now At Work at those Dirty Little Characters\n\n"
                                    "Gremlins are at work on Rafe Tallowby!\n"
                                    "Gremlins are at work on Ostin Varrow!\n");
    EXPECT_EQ(err.str(),
              "dailymaint: orvek.jnl: cannot be written (No space left on device)\n"
              "dailymaint: nothing was changed\n");
    platform::fail_writes_after_for_testing(-1);
    EXPECT_EQ(test_support::snapshot(), before) << budget;
  }
}

// Killed at any write, fsync or rename, the night's game files and logs (and the
// bank at a re-roll) are all of the night before or all of the night after.
void expect_whole_night_or_none(const Fixture& fixture) {
  // These are the files of the single step. bank.inf is included so that a re-roll night is
  // covered by the same check.
  const char* kStep[] = {"charac.inf", "config.inf", "bank.inf", "jousts.asc", "jousts.ans",
                         "userlog.asc", "userlog.ans", "mystical.asc", "mystical.ans"};
  auto step_files = [&] {
    std::map<std::string, std::string> files;
    for (const char* name : kStep) files[name] = read_raw(name);
    return files;
  };
  const auto before = step_files();
  std::ostringstream first;
  run(first);
  const auto after = step_files();
  // The night must change the step's files, or the before-or-after check would prove nothing.
  ASSERT_NE(before, after);
  int before_seen = 0, after_seen = 0;
  test_support::crash_at_every_operation(
      [&] {
        fixture.write();
        for (const auto& [name, bytes] : before) test_support::write_raw(name, bytes);
      },
      [] {
        std::ostringstream out, err;
        run_dailymaint({}, out, err);
      },
      [&](int n, test_support::Crash) {
        const auto now = step_files();
        EXPECT_TRUE(now == before || now == after) << "half a night after operation " << n;
        (now == after ? after_seen : before_seen)++;
        EXPECT_TRUE(test_support::temporary_files().empty()) << "after operation " << n;
      });
  // Crashes must land on both sides of the moment the step takes effect, so both outcomes are
  // actually reached.
  EXPECT_GT(before_seen, 0);
  EXPECT_GT(after_seen, 1);
}

TEST_F(DailymaintTest, AKillAtAnyOperationLeavesTheWholeNightOrNoneOfIt) {
  // Both the plain night and the re-roll night must be all-or-nothing.
  for (int16_t days : {5, 0}) {  // a plain night, and the night of a re-roll
    fixture.config.rerolldays = days;
    fixture.write();
    expect_whole_night_or_none(fixture);
  }
}

// bank.inf is a directory here. It is checked only when a re-roll is due, so that night stops
// before any change. With the count at 5, the same directory does not matter.
TEST_F(DailymaintTest, ABankFileThatCannotBeReplacedStopsADueRerollBeforeAnyChange) {
  fixture.config.rerolldays = 0;
  fixture.write();
  std::filesystem::create_directories("bank.inf/x");
  auto before = test_support::snapshot();
  std::ostringstream out, err;
  EXPECT_EQ(run(out, err, 1), "");
  EXPECT_EQ(err.str(),
            "dailymaint: bank.inf: not a regular file\ndailymaint: nothing was changed\n");
  EXPECT_EQ(test_support::snapshot(), before);
  // Without a re-roll due, the day does not need bank.inf.
  fixture.config.rerolldays = 5;
  fixture.write();
  std::ostringstream day;
  EXPECT_TRUE(run(day).ends_with(kDone));
}

TEST_F(DailymaintTest, ARerollThatCannotBeSavedLeavesTheCountdownForTheNextRun) {
  fixture.config.rerolldays = 0;
  fixture.write();
  const auto before = test_support::snapshot();
  // The budget runs out inside the re-roll step. Nothing changes, so the next run still finds the
  // count at 0 and re-rolls.
  platform::fail_writes_after_for_testing(7700);
  std::ostringstream out, err;
  run(out, err, 1);
  EXPECT_EQ(err.str(),
            "dailymaint: orvek.jnl: cannot be written (No space left on device)\n"
            "dailymaint: nothing was changed\n");
  platform::fail_writes_after_for_testing(-1);
  EXPECT_EQ(test_support::snapshot(), before) << "no top players, no re-roll, the same countdown";
}

// Every damaged value is named on its own line, charac.inf's before bank.inf's, followed by the
// gamecheck advice. The bank balance prints as -1000000000.
TEST_F(DailymaintTest, ValuesNoPlayCanProduceStopTheRunBeforeAnyChange) {
  fixture.characters[3].gold = std::nan("");
  fixture.characters[4].level = -5;
  fixture.config.rerolldays = 0;  // the run would re-roll everything
  fixture.write();
  double bank[kSlots] = {};
  bank[5] = -1e9;
  write_raw("bank.inf", bytes_of(bank));
  auto before = test_support::snapshot();
  std::ostringstream out, err;
  EXPECT_EQ(run(out, err, 1), "");
  EXPECT_EQ(err.str(),
            "dailymaint: charac.inf: slot 3 (Mesowithme): gold is nan: not a finite number\n"
            "dailymaint: charac.inf: slot 4 (Matahorn): level is -5: play gives 1 to 32767\n"
            "dailymaint: bank.inf: slot 5 (My Wife): balance is -1000000000: play gives 0 or more\n"
            "dailymaint: the game holds values no play can produce; gamecheck shows them and\n"
            "dailymaint: gamecheck --repair mends them\n"
            "dailymaint: nothing was changed\n");
  EXPECT_EQ(test_support::snapshot(), before);
}

TEST(Dailymaint, RecordsThatMakeNoSenseStopTheRun) {
  // Bytes that make no sense as records: NaN and huge experience, names without a
  // NUL, negative counts; the settings are sane.
  auto garbage = [](size_t n) {
    std::string bytes(n, '\0');
    // A fixed byte pattern, so each run sees the same nonsense.
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>((i * 131 + 7) & 0xff);
    return bytes;
  };
  // Files of exactly the record size and 1000 bytes longer. Both must fail with the gamecheck
  // advice and leave the directory as it was.
  for (size_t extra : {0, 1000}) {
    GameDir dir;
    Fixture fixture;
    fixture.write();
    write_raw("charac.inf", garbage(7640 + extra));
    write_raw("config.inf", garbage(37 + extra));
    auto before = test_support::snapshot();
    std::ostringstream out, err;
    EXPECT_EQ(run_dailymaint({}, out, err), 1) << extra;
    EXPECT_NE(err.str().find("gamecheck --repair mends them\n"), std::string::npos) << err.str();
    EXPECT_EQ(test_support::snapshot(), before) << extra;
  }
}

// The first run takes the count from 1 to 0 with no re-roll. The second re-rolls: the first night
// cleared the only marks the gremlins act on, so they do no damage. top.asc ranks the characters
// from before the re-roll, and slot 16 keeps its name but gets a fresh record's experience and
// mark.
TEST(DailymaintProgram, ADayAndARerollEndToEnd) {
  GameDir dir;
  Fixture fixture;
  std::filesystem::create_directory("bull");
  set_text(fixture.cfg.bulletinpath, "bull/");
  fixture.config.rerolldays = 1;
  fixture.write();

  auto day = test_support::run_program(kProgram, dir.path().string());
  EXPECT_EQ(day.exit_code, 0);
  EXPECT_EQ(day.output, updating_lines() + kGremlinsAtWork + kRankingsDone + kConfigSteps + kDone);
  EXPECT_EQ(read_raw("bull/RANK.asc"), expected_ascii(kLadderTitle));
  EXPECT_EQ(read_raw("config.inf").substr(0, 2), le16(0));
  EXPECT_FALSE(test_support::file_exists("top.asc"));

  auto last = test_support::run_program(kProgram, dir.path().string());
  EXPECT_EQ(last.exit_code, 0);
  EXPECT_EQ(last.output, updating_lines() +
                             "\nGremlins Are Now At Work at those Dirty Little Characters\n\n"
                             "Gremlins Did No Damage (Characters Must of Been Good Today)\n\n"
                             "Characters Updated Successfully With Gremlins\n\n" +
                             kRankingsDone + kConfigSteps + "\x1b[0m" + kDone);
  EXPECT_EQ(read_raw("top.asc"), expected_ascii(kTopTitle));
  EXPECT_EQ(read_raw("config.inf").substr(0, 2), le16(60));
  std::vector<character_rec> after = loaded_characters();
  EXPECT_EQ(double{after[16].experience}, 0.0);
  EXPECT_EQ(int{after[16].gremlinmark}, 1);
  EXPECT_EQ(text_of(after[16].name), "Killer");
}

// A bulletin that cannot be written is only reported, so the program still exits 0 and saves the
// countdown.
TEST(DailymaintProgram, AMissingRankingsDirectoryStillExitsZero) {
  GameDir dir;
  Fixture fixture;
  set_text(fixture.cfg.bulletinpath, "missing/");
  fixture.write();
  auto result = test_support::run_program(kProgram, dir.path().string());
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_NE(result.output.find("missing/RANK.asc could not be created (No such file or directory)\n"),
            std::string::npos);
  EXPECT_NE(result.output.find(kDone), std::string::npos);
  EXPECT_EQ(read_raw("config.inf").substr(0, 2), le16(4));
}

// --help and -h print the usage on standard output. Any other argument goes to the error stream,
// led by the "unknown argument" line. Every case exits 2 and leaves the directory unchanged.
TEST(DailymaintProgram, HelpAndUnknownArgumentsChangeNothing) {
  GameDir dir;
  Fixture fixture;
  fixture.write();
  auto before = test_support::snapshot();
  for (const char* arg : {"--help", "-h", "--yes", "now"}) {
    auto result = test_support::run_program(kProgram, dir.path().string(), test_support::RunOptions{"", {arg}});
    EXPECT_EQ(result.exit_code, 2) << arg;
    bool help = std::string(arg) == "--help" || std::string(arg) == "-h";
    EXPECT_TRUE((help ? result.output : result.errors).find("Usage: dailymaint") !=
                std::string::npos)
        << arg;
    if (!help) {
      EXPECT_EQ(result.errors.find("dailymaint: unknown argument \"" + std::string(arg) + "\""),
                0u);
    }
    EXPECT_EQ(test_support::snapshot(), before) << arg;
  }
}

TEST(DailymaintProgram, AnUnreadableFileFailsWithTheCauseAndChangesNothing) {
  for (const char* name : {"charac.inf", "tharnvik.cfg", "config.inf"}) {
    GameDir dir;
    Fixture fixture;
    fixture.write();
    // Each input in turn is made unreadable, and the program is run as another user so that the
    // permission takes effect. The test is skipped when that user cannot be used.
    chmod(name, 0);
    test_support::open_to_everyone(dir.path());
    auto before = test_support::snapshot();
    auto result = test_support::run_program(kProgram, dir.path().string(), test_support::RunOptions{"", {}, true});
    if (result.exit_code == test_support::kProgramNotStarted) {
      GTEST_SKIP() << "permissions cannot be tried: the tests cannot switch to user nobody";
    }
    EXPECT_EQ(result.exit_code, 1) << name;
    EXPECT_EQ(result.errors, "dailymaint: " + std::string(name) +
                                 ": cannot be read (Permission denied)\n"
                                 "dailymaint: nothing was changed\n");
    EXPECT_EQ(test_support::snapshot(), before) << name;
  }
}

}  // namespace
