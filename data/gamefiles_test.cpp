/*
 * Tests the game-file loaders and savers on real files in a temporary game directory. Each loader
 * is wrapped as a Loader that sees its table as a byte string. That lets one table of cases
 * (missing, empty, short, exact, long, directory, FIFO, link, unreadable, upper-case name) run
 * against every file. Other tests pin each file's byte layout, monsters read by position, saves
 * cut off by a write budget, the sysop name file, the text-field helpers and the tharnvik.cfg
 * fault report.
 */
#include "data/gamefiles.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>

#include <gtest/gtest.h>

#include "data/test_support.h"
#include "platform/files.h"
#include "tests/support/unprivileged.h"

namespace {

using test_support::GameDir;
using test_support::read_raw;
using test_support::write_raw;

// 0xEE fills every byte, so any byte a failed load wrote into the table shows up.
constexpr char kBefore = '\xEE';  // what a table holds before a load

// A loader seen as bytes: fills `table` (sized to the table) from its file.
struct Loader {
  const char* file;
  size_t size;
  std::function<FileStatus(std::string& table)> load;
};

template <typename T, typename F>
Loader loader_of(const char* file, F load_into) {
  // The string's bytes are copied into a real T, loaded, and copied back. A load that leaves the T
  // alone therefore leaves the string as it was.
  return {file, sizeof(T), [load_into](std::string& table) {
            T value;
            std::memcpy(&value, table.data(), sizeof value);
            FileStatus status = load_into(value);
            std::memcpy(table.data(), &value, sizeof value);
            return status;
          }};
}

// Only monster 0 is loaded, so that Loader covers one record of monster.inf.
std::vector<Loader> all_loaders() {
  using Characters = character_rec[kSlots];
  using Bank = double[kSlots];
  return {
      loader_of<Characters>(kCharacterFile, [](Characters& t) { return load_characters(t); }),
      loader_of<Bank>(kBankFile, [](Bank& t) { return load_bank(t); }),
      loader_of<config_rec>(kConfigFile, [](config_rec& c) { return load_config(c); }),
      loader_of<cfg_rec>(kCfgFile, [](cfg_rec& c) { return load_cfg(c); }),
      loader_of<monster_rec>(kMonsterFile, [](monster_rec& m) { return load_monster(0, m); }),
      loader_of<vote_rec>(kVoteFile, [](vote_rec& v) { return load_votes(v); }),
      loader_of<float>(kGambleFile, [](float& f) { return load_gamble_limit(f); }),
  };
}

// Bytes that are no valid record of anything: every byte value, repeated.
std::string garbage(size_t n) {
  std::string bytes(n, '\0');
  // 131 is odd, so each run of 256 bytes holds every byte value once; a one-byte-short file is a
  // prefix of the full pattern.
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>((i * 131 + 7) & 0xff);
  return bytes;
}

class GameFilesTest : public ::testing::Test {
 protected:
  // -1 turns the write budget off, so a test stopped by a failed assertion does not leave later
  // saves failing.
  void TearDown() override { platform::fail_writes_after_for_testing(-1); }
  GameDir dir;
};

// Each input, for every loader: what the load reports and what the table holds
// afterwards. Only a whole table is taken; anything else changes nothing.
TEST_F(GameFilesTest, OnlyAWholeTableIsLoadedAndAnythingElseIsReported) {
  struct Case {
    const char* what;
    std::function<void(const char* file, size_t size)> make;  // null: no file
    FileStatus::Kind kind;
    size_t found;  // bytes reported found by too_short
  } cases[] = {
      {"missing", nullptr, FileStatus::missing, 0},
      {"empty", [](const char* f, size_t) { write_raw(f, ""); }, FileStatus::too_short, 0},
      {"one byte short", [](const char* f, size_t n) { write_raw(f, garbage(n - 1)); },
       FileStatus::too_short, static_cast<size_t>(-1)},
      {"exact", [](const char* f, size_t n) { write_raw(f, garbage(n)); }, FileStatus::ok, 0},
      {"longer than the table", [](const char* f, size_t n) { write_raw(f, garbage(n + 500)); },
       FileStatus::ok, 0},
      {"a directory", [](const char* f, size_t) { std::filesystem::create_directory(f); },
       FileStatus::not_regular, 0},
      {"a FIFO", [](const char* f, size_t) { ASSERT_EQ(mkfifo(f, 0666), 0); },
       FileStatus::not_regular, 0},
      {"a link to /dev/zero",
       [](const char* f, size_t) { std::filesystem::create_symlink("/dev/zero", f); },
       FileStatus::not_regular, 0},
  };
  // Every loader meets every case; the link to /dev/zero must come back not_regular rather than as
  // a table of zeros.
  for (const Loader& l : all_loaders()) {
    for (const Case& c : cases) {
      // remove_all clears whatever the last case left, a directory included, so each case starts
      // with no file.
      std::filesystem::remove_all(l.file);
      if (c.make) c.make(l.file, l.size);
      std::string table(l.size, kBefore);
      FileStatus status = l.load(table);
      EXPECT_EQ(status.kind, c.kind) << l.file << ": " << c.what;
      if (c.kind == FileStatus::too_short) {
        // A found of -1 stands for the loader's table size less one, which differs per loader.
        size_t found = c.found == static_cast<size_t>(-1) ? l.size - 1 : c.found;
        EXPECT_EQ(status.size, found) << l.file << ": " << c.what;
        EXPECT_EQ(status.needed, l.size) << l.file << ": " << c.what;
      }
      // Only an ok load may change the table, and then only to the file's first l.size bytes, even
      // from a longer file.
      std::string expected =
          c.kind == FileStatus::ok ? garbage(l.size) : std::string(l.size, kBefore);
      EXPECT_EQ(table, expected) << l.file << ": " << c.what;
    }
  }
}

TEST_F(GameFilesTest, AFileThatCannotBeReadIsReportedWithItsCause) {
  for (const Loader& l : all_loaders()) {
    write_raw(l.file, garbage(l.size));
    // Mode 0 denies every access to a user without privilege, which the loads below run as.
    chmod(l.file, 0);
  }
  // The directory itself is opened to everyone, so an unprivileged load reaches the files and
  // fails on their mode alone.
  test_support::open_to_everyone(dir.path());
  std::string why;
  // Each load must fail as unreadable with EACCES and leave its table untouched. Every miss is
  // printed and counted. An empty result, with the reason in `why`, means the test could not run
  // unprivileged, and it is skipped.
  std::optional<int> failures = test_support::run_unprivileged(
      [] {
        int failures = 0;
        for (const Loader& l : all_loaders()) {
          std::string table(l.size, kBefore);
          FileStatus status = l.load(table);
          if (status.kind != FileStatus::unreadable || status.error != EACCES ||
              table != std::string(l.size, kBefore)) {
            std::fprintf(stderr, "%s: %s\n", l.file, platform::describe(status).c_str());
            ++failures;
          }
        }
        return failures;
      },
      why);
  if (!failures) GTEST_SKIP() << "permissions cannot be tried: " << why;
  EXPECT_EQ(*failures, 0);
}

TEST_F(GameFilesTest, CausesAreNamedWithTheFile) {
  struct Case {
    FileStatus status;
    const char* text;
  } cases[] = {
      {{FileStatus::missing}, "bank.inf: missing"},
      {{FileStatus::unreadable, EACCES}, "bank.inf: cannot be read (Permission denied)"},
      {{FileStatus::not_regular}, "bank.inf: not a regular file"},
      {{FileStatus::too_short, 0, 12, 160}, "bank.inf: damaged: 12 of 160 bytes"},
      {{FileStatus::unwritable, ENOSPC}, "bank.inf: cannot be written (No space left on device)"},
  };
  // too_short shows as "found of needed bytes"; an errno cause adds its system message in
  // parentheses.
  for (const Case& c : cases) EXPECT_EQ(file_problem(kBankFile, c.status), c.text);
}

TEST_F(GameFilesTest, AnOldBoardsUpperCaseFilesLoad) {
  for (const Loader& l : all_loaders()) {
    std::string upper = l.file;
    // The files are stored upper-cased as an old board wrote them; the loaders ask for lower-case
    // names and must still find them.
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    write_raw(upper, garbage(l.size));
    std::string table(l.size, kBefore);
    EXPECT_TRUE(l.load(table)) << upper;
    EXPECT_EQ(table, garbage(l.size)) << upper;
  }
}

TEST_F(GameFilesTest, MonstersAreReadByPosition) {
  std::string file = garbage(kMonsters * sizeof(monster_rec));
  write_raw(kMonsterFile, file);
  // 0 and 59 are the first and last positions; each record must be its own slice of the file.
  for (int n : {0, 1, 30, 59}) {
    monster_rec m;
    ASSERT_TRUE(load_monster(n, m)) << n;
    EXPECT_EQ(test_support::bytes_of(m), file.substr(n * sizeof m, sizeof m)) << n;
  }
}

TEST_F(GameFilesTest, AMonsterCutOffByTheEndOfTheFileIsNotLoaded) {
  // Three whole 48-byte records plus 10 bytes: monster 2 loads, monster 3 is cut off, and 59 and
  // -1 lie outside the file.
  write_raw(kMonsterFile, garbage(48 * 3 + 10));
  monster_rec m;
  std::memset(&m, kBefore, sizeof m);
  ASSERT_TRUE(load_monster(2, m));
  // Monster 2 is bytes 96 to 143 of the pattern.
  EXPECT_EQ(test_support::bytes_of(m), garbage(48 * 3).substr(96));
  for (int n : {3, 59, -1}) {
    std::memset(&m, kBefore, sizeof m);
    EXPECT_EQ(load_monster(n, m).kind, FileStatus::too_short) << n;
    EXPECT_EQ(test_support::bytes_of(m), std::string(sizeof m, kBefore)) << n;
  }
}

TEST_F(GameFilesTest, EveryTableIsWrittenWholeAndReadBackUnchanged) {
  character_rec characters[kSlots];
  std::string pattern = garbage(sizeof characters);
  std::memcpy(characters, pattern.data(), sizeof characters);
  ASSERT_TRUE(save_characters(characters));
  EXPECT_EQ(read_raw(kCharacterFile), pattern);
  character_rec loaded[kSlots] = {};
  ASSERT_TRUE(load_characters(loaded));
  EXPECT_EQ(std::memcmp(loaded, characters, sizeof loaded), 0);

  double bank[kSlots];
  for (int i = 0; i < kSlots; ++i) bank[i] = 100.5 * i - 3;
  ASSERT_TRUE(save_bank(bank));
  // 160 bytes is 20 doubles of 8 bytes.
  EXPECT_EQ(read_raw(kBankFile).size(), 160u);
  double bank_loaded[kSlots] = {};
  ASSERT_TRUE(load_bank(bank_loaded));
  EXPECT_EQ(std::memcmp(bank_loaded, bank, sizeof bank), 0);

  config_rec config{-7, "Lord Arthur"};
  ASSERT_TRUE(save_config(config));
  // The two bytes of -7 come first, then the text field: 11 characters and 24 NULs.
  EXPECT_EQ(read_raw(kConfigFile), test_support::le16(-7) + "Lord Arthur" + std::string(24, '\0'));
  config_rec config_loaded = {};
  ASSERT_TRUE(load_config(config_loaded));
  EXPECT_EQ(int{config_loaded.rerolldays}, -7);
  EXPECT_EQ(text_of(config_loaded.lastcharacter), "Lord Arthur");

  cfg_rec cfg;
  std::memcpy(&cfg, garbage(sizeof cfg).data(), sizeof cfg);
  ASSERT_TRUE(save_cfg(cfg));
  EXPECT_EQ(read_raw(kCfgFile), garbage(sizeof cfg));

  vote_rec votes{{1, -2, 3, 32767, -32768}};
  ASSERT_TRUE(save_votes(votes));
  // The five votes are stored in order, both int16 limits included.
  EXPECT_EQ(read_raw(kVoteFile), test_support::le16(1) + test_support::le16(-2) +
                                     test_support::le16(3) + test_support::le16(32767) +
                                     test_support::le16(-32768));
}

TEST_F(GameFilesTest, MonsterTableIsWrittenInOrder) {
  monster_rec table[kMonsters] = {};
  for (int i = 0; i < kMonsters; ++i) {
    set_text(table[i].name, ("M" + std::to_string(i)).c_str());
    table[i].hitpoints = i + 0.25;
  }
  ASSERT_TRUE(save_monsters(table));
  // 2880 bytes is 60 records of 48 bytes.
  EXPECT_EQ(read_raw(kMonsterFile).size(), 2880u);
  monster_rec m;
  ASSERT_TRUE(load_monster(59, m));
  EXPECT_EQ(text_of(m.name), "M59");
  EXPECT_EQ(double{m.hitpoints}, 59.25);
}

TEST_F(GameFilesTest, AdventureRecordIsEighteenBytes) {
  adventure_rec a{3, 25, 7, 1200.0f, 0, 1, 1000000};
  ASSERT_TRUE(save_adventure(a));
  std::string bytes = read_raw(kAdventureFile);
  ASSERT_EQ(bytes.size(), 18u);
  // The fourth field, 1200.0f, must occupy bytes 6 to 9, the same four bytes the gamble-limit test
  // reads back as 1200.0f.
  EXPECT_EQ(bytes.substr(6, 4), std::string("\x00\x00\x96\x44", 4));
}

TEST_F(GameFilesTest, GambleLimitNeedsFourBytes) {
  float limit = 5.0f;
  EXPECT_EQ(load_gamble_limit(limit).kind, FileStatus::missing);
  // The file is written in lower case while kGambleFile is upper case. Its three bytes are one
  // short of a float, so the load is too_short and `limit` keeps 5.0f.
  write_raw("tharnvik.gbl", std::string("\x00\x00\x96", 3));
  EXPECT_EQ(load_gamble_limit(limit).kind, FileStatus::too_short);
  EXPECT_EQ(limit, 5.0f);
  // Bytes after the first four are ignored.
  write_raw("tharnvik.gbl", std::string("\x00\x00\x96\x44 and more", 13));
  ASSERT_TRUE(load_gamble_limit(limit));
  EXPECT_EQ(limit, 1200.0f);
  // Removed so the save below must create the file anew.
  std::filesystem::remove("tharnvik.gbl");
  ASSERT_TRUE(save_gamble_limit(250.0f));
  ASSERT_TRUE(load_gamble_limit(limit));
  EXPECT_EQ(limit, 250.0f);
}

TEST_F(GameFilesTest, ASaveThatFailsPartWayLeavesTheOldFileWhole) {
  character_rec old_table[kSlots];
  std::memcpy(old_table, garbage(sizeof old_table).data(), sizeof old_table);
  ASSERT_TRUE(save_characters(old_table));
  character_rec new_table[kSlots] = {};
  // Budgets of 0, one record, and one byte short of 7640 cut the write at its start, inside it,
  // and at its last byte; each time the old file must load unchanged.
  for (long budget : {0L, 382L, 7639L}) {
    platform::fail_writes_after_for_testing(budget);
    EXPECT_FALSE(save_characters(new_table)) << budget;
    platform::fail_writes_after_for_testing(-1);
    character_rec loaded[kSlots] = {};
    ASSERT_TRUE(load_characters(loaded));
    EXPECT_EQ(std::memcmp(loaded, old_table, sizeof loaded), 0) << budget;
  }
  double bank[kSlots] = {1, 2, 3};
  ASSERT_TRUE(save_bank(bank));
  // 80 bytes is half of bank.inf; the old third balance must survive the failed save.
  platform::fail_writes_after_for_testing(80);
  double zero[kSlots] = {};
  EXPECT_FALSE(save_bank(zero));
  platform::fail_writes_after_for_testing(-1);
  double loaded[kSlots] = {};
  ASSERT_TRUE(load_bank(loaded));
  EXPECT_EQ(loaded[2], 3.0);
}

TEST_F(GameFilesTest, SavingOverAnUpperCaseFileKeepsItsName) {
  write_raw("CHARAC.INF", "old");
  character_rec table[kSlots] = {};
  ASSERT_TRUE(save_characters(table));
  EXPECT_EQ(read_raw("CHARAC.INF").size(), 7640u);
  // Saving over CHARAC.INF replaces that file and creates no lower-case twin beside it.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "charac.inf"));
}

TEST(TextFields, SetTextCutsToTheWidthAndZeroesTheTail) {
  char field[6];
  std::memset(field, 'x', sizeof field);
  set_text(field, "ab");
  // A six-byte field holds five characters and the NUL; every byte after the text is zeroed,
  // overwriting the x's.
  EXPECT_EQ(std::string(field, 6), std::string("ab\0\0\0\0", 6));
  set_text(field, "abcdefgh");
  EXPECT_EQ(std::string(field, 6), std::string("abcde\0", 6));
  EXPECT_EQ(text_of(field), "abcde");
}

TEST(TextFields, TextOfAFieldWithoutNulStopsAtItsEnd) {
  char field[4] = {'a', 'b', 'c', 'd'};
  // A full field with no NUL is read to its end and no further.
  EXPECT_EQ(text_of(field), "abcd");
}

TEST_F(GameFilesTest, TheSysopsNameIsTheFirstLineOfItsFile) {
  std::string name = "unchanged";
  // A missing file leaves `name` as it was.
  EXPECT_EQ(load_sysop_name(name).kind, FileStatus::missing);
  EXPECT_EQ(name, "unchanged");
  struct Case {
    std::string bytes, name;
  } cases[] = {
      {"Jane Doe\r\n", "Jane Doe"},
      {"Jane Doe\n", "Jane Doe"},
      {"Jane Doe", "Jane Doe"},
      {"JANE DOE\r\nsecond line\r\n", "JANE DOE"},
      {"", ""},
  };
  // An empty file is found and gives an empty name, unlike a missing file.
  for (const Case& c : cases) {
    write_raw("SYSOP.TXT", c.bytes);
    ASSERT_TRUE(load_sysop_name(name)) << c.bytes;
    EXPECT_EQ(name, c.name) << c.bytes;
  }
  ASSERT_TRUE(save_sysop_name("Lord of the Board"));
  // The single line is saved with a DOS line end.
  EXPECT_EQ(read_raw("SYSOP.TXT"), "Lord of the Board\r\n");
  std::filesystem::remove("SYSOP.TXT");
  // A directory under the sysop file's name is reported as not_regular.
  std::filesystem::create_directory(kSysopFile);
  EXPECT_EQ(load_sysop_name(name).kind, FileStatus::not_regular);
}

TEST(PlainFileNames, OnlyANameInTheDirectoryIsPlain) {
  // Dots inside a name, a leading ".." joined to more text, spaces and long names are all plain;
  // only bare "." and ".." are refused.
  for (const char* name : {"rankings", "RANK", "my ladder", "a.b", "..x", "12345678901"}) {
    EXPECT_TRUE(plain_file_name(name)) << name;
  }
  for (const char* name : {"", ".", "..", "../etc/x", "/etc/passwd", "sub/rank", "C:\\RANK",
                           "tab\there", "esc\x1b[2J"}) {
    // A separator of either kind, or a control character such as a tab or ESC, makes a name not
    // plain.
    EXPECT_FALSE(plain_file_name(name)) << name;
  }
}

TEST(CfgFaults, NegativeAllowancesAndAPathAsRankingsNameAreFaults) {
  auto cfg_with = [](int16_t games, int16_t jousts, int16_t fights, const char* rankings) {
    cfg_rec cfg{};
    cfg.gamesperday = games;
    cfg.joustspercall = jousts;
    cfg.fightspercall = fights;
    set_text(cfg.rankingsname, rankings);
    return cfg;
  };
  struct Case {
    cfg_rec cfg;
    std::string faults;
  } cases[] = {
      {cfg_with(3, 3, 20, "rankings"), ""},
      {cfg_with(0, 0, 0, "r"), ""},
      {cfg_with(-1, 3, 20, "rankings"), "games per day is -1"},
      {cfg_with(3, -20337, 20, "rankings"), "jousts per call is -20337"},
      {cfg_with(3, 3, -32768, "rankings"), "fights per call is -32768"},
      {cfg_with(3, 3, 20, "../../x"),
       "the rankings name \"../../x\" is not a plain file name"},
      {cfg_with(-2, -3, 1, "\x1b[2J"),
       "games per day is -2; jousts per call is -3; "
       "the rankings name \"?[2J\" is not a plain file name"},
  };
  // Zero counts are no fault. The last case shows the order: the three counts first, then the
  // rankings name with ESC printed as '?'.
  for (const Case& c : cases) EXPECT_EQ(cfg_faults(c.cfg), c.faults);
}

}  // namespace
