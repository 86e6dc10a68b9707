#include "data/gamefiles.h"

#include <cstring>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "data/test_support.h"
#include "platform/files.h"

namespace {

using test_support::GameDir;
using test_support::read_raw;
using test_support::write_raw;

constexpr char kBefore = '\xEE';  // what a table holds before a load

// A loader seen as bytes: fills `table` (sized to the table) from its file.
struct Loader {
  const char* file;
  size_t size;
  std::function<bool(std::string& table)> load;
};

template <typename T, typename F>
Loader loader_of(const char* file, F load_into) {
  return {file, sizeof(T), [load_into](std::string& table) {
            T value;
            std::memcpy(&value, table.data(), sizeof value);
            bool ok = load_into(value);
            std::memcpy(table.data(), &value, sizeof value);
            return ok;
          }};
}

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
  };
}

// Bytes that are no valid record of anything: every byte value, repeated.
std::string garbage(size_t n) {
  std::string bytes(n, '\0');
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>((i * 131 + 7) & 0xff);
  return bytes;
}

class GameFilesTest : public ::testing::Test {
 protected:
  void TearDown() override { platform::fail_writes_after_for_testing(-1); }
  GameDir dir;
};

// Each damaged input, for every loader: whether the load succeeds and what the
// table holds afterwards.
TEST_F(GameFilesTest, DamagedInputsLoadWhatIsThereAndKeepTheRest) {
  struct Case {
    const char* what;
    std::function<std::string(size_t size)> content;  // null: no file
    bool loads;
  } cases[] = {
      {"missing", nullptr, false},
      {"empty", [](size_t) { return std::string(); }, true},
      {"one byte short", [](size_t n) { return garbage(n - 1); }, true},
      {"exact", [](size_t n) { return garbage(n); }, true},
      {"longer than the table", [](size_t n) { return garbage(n + 500); }, true},
      {"a text file", [](size_t) { return std::string("Not a data file\r\n\x1a\xff"); }, true},
  };
  for (const Loader& l : all_loaders()) {
    for (const Case& c : cases) {
      std::filesystem::remove(l.file);
      std::string file = c.content ? c.content(l.size) : "";
      if (c.content) write_raw(l.file, file);
      std::string table(l.size, kBefore);
      EXPECT_EQ(l.load(table), c.loads) << l.file << ": " << c.what;
      std::string expected(l.size, kBefore);
      size_t copied = c.loads ? std::min(file.size(), l.size) : 0;
      std::memcpy(expected.data(), file.data(), copied);
      EXPECT_EQ(table, expected) << l.file << ": " << c.what;
    }
  }
}

TEST_F(GameFilesTest, ADirectoryInPlaceOfAFileIsNotLoaded) {
  for (const Loader& l : all_loaders()) {
    std::filesystem::create_directory(l.file);
    std::string table(l.size, kBefore);
    EXPECT_FALSE(l.load(table)) << l.file;
    EXPECT_EQ(table, std::string(l.size, kBefore)) << l.file;
    std::filesystem::remove(l.file);
  }
}

TEST_F(GameFilesTest, AnOldBoardsUpperCaseFilesLoad) {
  for (const Loader& l : all_loaders()) {
    std::string upper = l.file;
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
  for (int n : {0, 1, 30, 59}) {
    monster_rec m;
    ASSERT_TRUE(load_monster(n, m)) << n;
    EXPECT_EQ(test_support::bytes_of(m), file.substr(n * sizeof m, sizeof m)) << n;
  }
}

TEST_F(GameFilesTest, AMonsterPastTheEndOfAShortFileIsLeftAsItWas) {
  write_raw(kMonsterFile, garbage(48 * 3 + 10));
  monster_rec m;
  std::memset(&m, kBefore, sizeof m);
  ASSERT_TRUE(load_monster(3, m));
  std::string expected = garbage(48 * 3 + 10).substr(48 * 3) + std::string(38, kBefore);
  EXPECT_EQ(test_support::bytes_of(m), expected);
  std::memset(&m, kBefore, sizeof m);
  EXPECT_TRUE(load_monster(59, m));
  EXPECT_EQ(test_support::bytes_of(m), std::string(sizeof m, kBefore));
  EXPECT_FALSE(load_monster(-1, m));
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
  EXPECT_EQ(read_raw(kBankFile).size(), 160u);
  double bank_loaded[kSlots] = {};
  ASSERT_TRUE(load_bank(bank_loaded));
  EXPECT_EQ(std::memcmp(bank_loaded, bank, sizeof bank), 0);

  config_rec config{-7, "Lord Arthur"};
  ASSERT_TRUE(save_config(config));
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
  EXPECT_EQ(bytes.substr(6, 4), std::string("\x00\x00\x96\x44", 4));
}

TEST_F(GameFilesTest, GambleLimitNeedsFourBytes) {
  float limit = 5.0f;
  EXPECT_FALSE(load_gamble_limit(limit));
  write_raw("tharnvik.gbl", std::string("\x00\x00\x96", 3));
  EXPECT_FALSE(load_gamble_limit(limit));
  EXPECT_EQ(limit, 5.0f);
  write_raw("tharnvik.gbl", std::string("\x00\x00\x96\x44 and more", 13));
  ASSERT_TRUE(load_gamble_limit(limit));
  EXPECT_EQ(limit, 1200.0f);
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
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "charac.inf"));
}

TEST(TextFields, SetTextCutsToTheWidthAndZeroesTheTail) {
  char field[6];
  std::memset(field, 'x', sizeof field);
  set_text(field, "ab");
  EXPECT_EQ(std::string(field, 6), std::string("ab\0\0\0\0", 6));
  set_text(field, "abcdefgh");
  EXPECT_EQ(std::string(field, 6), std::string("abcde\0", 6));
  EXPECT_EQ(text_of(field), "abcde");
}

TEST(TextFields, TextOfAFieldWithoutNulStopsAtItsEnd) {
  char field[4] = {'a', 'b', 'c', 'd'};
  EXPECT_EQ(text_of(field), "abcd");
}

}  // namespace
