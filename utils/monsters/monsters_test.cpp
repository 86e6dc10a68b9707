/*
 * Checks the monster installer against the 60 monsters listed in kExpected. One test draws the
 * table in memory after resetting the generator. Others call run_monsters inside a GameDir and
 * compare monster.inf with expected_file() byte for byte. The failure test puts a directory, a
 * FIFO or a write limit in the way and demands exit 1, the exact cause and an unchanged snapshot.
 * The program tests run the built binary as a separate process.
 */
#include "utils/monsters/monster_table.h"

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>

#include "data/gamefiles.h"
#include "data/random.h"
#include "data/test_support.h"
#include "platform/files.h"

namespace {

using test_support::GameDir;
using test_support::read_raw;

// One monster's values in file order; hitpoints, gold and experience are doubles because
// expected_file writes them with le_double, and strength and agility with le16.
struct Expected {
  const char* name;
  int strength, agility;
  double hitpoints, gold, experience;
};

// The installed monsters, as the game's documents list them.
constexpr Expected kExpected[kMonsters] = {
    {"Unicorn", 16, 10, 16.0, 32.0, 56.0},
    {"Troll", 17, 15, 13.0, 32.0, 56.0},
    {"Evil Vader", 14, 18, 11.0, 29.0, 67.0},
    {"Barlog", 10, 12, 12.0, 33.0, 67.0},
    {"Gnome", 19, 11, 11.0, 33.0, 69.0},
    {"Green Fairy", 29, 22, 15.0, 69.0, 96.0},
    {"Purple Fairy", 21, 21, 15.0, 63.0, 94.0},
    {"Insane Elf", 20, 29, 15.0, 71.0, 92.0},
    {"Ice Dragon", 29, 28, 14.0, 74.0, 92.0},
    {"Jabberwock", 23, 26, 12.0, 79.0, 111.0},
    {"Killer Tomatoe", 67, 60, 157.0, 212.0, 298.0},
    {"Leech", 66, 67, 144.0, 224.0, 299.0},
    {"Nalad", 69, 63, 148.0, 241.0, 260.0},
    {"Nixie", 68, 65, 161.0, 240.0, 263.0},
    {"Glaistig", 63, 69, 147.0, 222.0, 303.0},
    {"Mermaid", 67, 66, 150.0, 210.0, 288.0},
    {"Siren", 66, 60, 144.0, 242.0, 277.0},
    {"Lamprey", 65, 66, 160.0, 206.0, 269.0},
    {"Kopoacinth", 68, 69, 143.0, 247.0, 285.0},
    {"Kelpie", 61, 65, 142.0, 240.0, 271.0},
    {"Aspidchelone", 202, 198, 1005.0, 447.0, 552.0},
    {"Robber", 196, 196, 1015.0, 444.0, 553.0},
    {"Hood", 201, 201, 988.0, 440.0, 554.0},
    {"Pixie", 199, 194, 1021.0, 446.0, 550.0},
    {"Yellow Serpent", 199, 194, 994.0, 445.0, 553.0},
    {"Imp", 201, 197, 1002.0, 448.0, 554.0},
    {"Pink Centipede", 204, 201, 987.0, 446.0, 555.0},
    {"Black Beetle", 195, 196, 1002.0, 448.0, 556.0},
    {"Kiwi", 202, 197, 1010.0, 440.0, 553.0},
    {"Sabber Tooth Tiger", 200, 202, 985.0, 440.0, 552.0},
    {"Iber Cahn", 1180, 1184, 9126.0, 602.0, 1254.0},
    {"Budweiser", 1176, 1183, 9117.0, 601.0, 1256.0},
    {"Bogie Man", 1178, 1188, 9129.0, 602.0, 1253.0},
    {"Ghillie Dhu", 1183, 1185, 9168.0, 601.0, 1251.0},
    {"Giant Scare Cro", 1177, 1185, 9129.0, 604.0, 1258.0},
    {"Carrian Crawler", 1180, 1192, 9160.0, 602.0, 1256.0},
    {"Devil", 1180, 1188, 9176.0, 603.0, 1252.0},
    {"Goble", 1181, 1192, 9120.0, 609.0, 1257.0},
    {"Gnome", 1175, 1189, 9120.0, 602.0, 1258.0},
    {"Mimic", 1182, 1186, 9123.0, 605.0, 1257.0},
    {"Kobold", 5259, 6228, 15295.0, 903.0, 3253.0},
    {"Uldra", 5259, 6232, 15228.0, 901.0, 3251.0},
    {"Fachan", 5264, 6224, 15220.0, 908.0, 3254.0},
    {"Moron", 5259, 6229, 15310.0, 907.0, 3257.0},
    {"Trow", 5257, 6225, 15243.0, 902.0, 3255.0},
    {"Warg", 5258, 6228, 15265.0, 900.0, 3257.0},
    {"Stirge", 5259, 6229, 15235.0, 904.0, 3256.0},
    {"Crebin", 5261, 6227, 15238.0, 909.0, 3253.0},
    {"Killmoulis", 5261, 6225, 15257.0, 905.0, 3250.0},
    {"Qirtek", 5263, 6228, 15229.0, 907.0, 3251.0},
    {"Chebaca", 13371, 13327, 21505.0, 3001.0, 6258.0},
    {"Jubjub Bird", 13366, 13324, 21600.0, 3006.0, 6251.0},
    {"Snorter", 13367, 13332, 21552.0, 3008.0, 6250.0},
    {"Thaumaturgist", 13370, 13325, 21492.0, 3006.0, 6252.0},
    {"Harpy", 13371, 13327, 21452.0, 3009.0, 6256.0},
    {"Chimaera", 13371, 13326, 21520.0, 3009.0, 6259.0},
    {"Gargoyle", 13367, 13332, 21538.0, 3000.0, 6255.0},
    {"Vortex", 13374, 13323, 21598.0, 3001.0, 6256.0},
    {"Owlbear", 13368, 13324, 21477.0, 3003.0, 6250.0},
    {"King of Dead", 13369, 13323, 21435.0, 3007.0, 6251.0},
};

// Returns monster.inf as it must be, built byte by byte from kExpected.
std::string expected_file() {
  // Each record is the 20-byte name, two le16 fields and three le_double fields; at 2 and 8 bytes
  // per field that is 48 bytes, so 60 records make the 2880 bytes checked below.
  std::string out;
  for (const Expected& e : kExpected) {
    std::string name = e.name;
    // Pads with NUL bytes up to 20; the longest name, "Sabber Tooth Tiger", has 18 characters, so
    // none is cut.
    name.resize(20, '\0');
    out += name + test_support::le16(e.strength) + test_support::le16(e.agility) +
           test_support::le_double(e.hitpoints) + test_support::le_double(e.gold) +
           test_support::le_double(e.experience);
  }
  return out;
}

const std::string kProgram = ORVEK_BINARY_DIR "/utils/monsters";

TEST(Monsters, TheGeneratorDrawsTheDocumentedTable) {
  // The values come from the shared generator, so without this reset any draw made earlier in the
  // process would shift every number.
  reset_random();
  monster_rec table[kMonsters];
  build_monster_table(table);
  for (int i = 0; i < kMonsters; ++i) {
    const Expected& e = kExpected[i];
    // The streamed i + 1 labels a failure with the monster's 1-based position in the file.
    EXPECT_EQ(text_of(table[i].name), e.name) << i + 1;
    EXPECT_EQ(int{table[i].strength}, e.strength) << i + 1;
    EXPECT_EQ(int{table[i].agility}, e.agility) << i + 1;
    // Exact equality on doubles works here because every expected value is a whole number.
    EXPECT_EQ(double{table[i].hitpoints}, double(e.hitpoints)) << i + 1;
    EXPECT_EQ(double{table[i].gold}, double(e.gold)) << i + 1;
    EXPECT_EQ(double{table[i].experience}, double(e.experience)) << i + 1;
  }
}

TEST(Monsters, RunWritesTheTableAndSaysSoEvenAfterEarlierDraws) {
  GameDir dir;
  next_random();  // a run starts from a fresh generator whatever came before
  std::ostringstream out, err;
  EXPECT_EQ(run_monsters({}, out, err), 0);
  EXPECT_EQ(out.str(), "Monsters have been installed!!\n");
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(read_raw(kMonsterFile), expected_file());
}

// Each case sets up an obstacle in a new GameDir, then checks exit 1, nothing on out, the exact
// message on err, and that the directory is as it was.
TEST(Monsters, AFileThatCannotBeWrittenIsReportedWithItsCause) {
  struct Case {
    const char* what;
    std::function<void()> make;
    std::string error;
  } cases[] = {
      {"a directory in its place",
       [] { std::filesystem::create_directories("monster.inf/in_the_way"); },
       "monsters: monster.inf: not a regular file\n"},
      {"a FIFO in its place", [] { mkfifo("monster.inf", 0666); },
       "monsters: monster.inf: not a regular file\n"},
      {"a full disk", [] { platform::fail_writes_after_for_testing(100); },
       "monsters: monster.inf: cannot be written (No space left on device)\n"},
  };
  for (const Case& c : cases) {
    GameDir dir;
    c.make();
    // Taken after make() so the comparison sees only what run_monsters changed, not the obstacle
    // itself.
    auto before = test_support::snapshot();
    std::ostringstream out, err;
    EXPECT_EQ(run_monsters({}, out, err), 1) << c.what;
    // Lifts the write limit right after the call, before any check, so the disk-full case cannot
    // starve the next case or later tests.
    platform::fail_writes_after_for_testing(-1);
    EXPECT_EQ(out.str(), "") << c.what;
    EXPECT_EQ(err.str(), c.error) << c.what;
    EXPECT_EQ(test_support::snapshot(), before) << c.what;
  }
}

// Starts from an upper-case MONSTER.INF holding other text. The result is read back under that
// name and must be the full table. A second run must give the same bytes, because each run draws
// from a fresh generator.
TEST(MonstersProgram, InstallsTheSameFileOnEveryRun) {
  GameDir dir;
  test_support::write_raw("MONSTER.INF", "an old, short file");
  auto first = test_support::run_program(kProgram, dir.path().string());
  EXPECT_EQ(first.exit_code, 0);
  EXPECT_EQ(first.output, "Monsters have been installed!!\n");
  const std::string once = read_raw("MONSTER.INF");
  EXPECT_EQ(once, expected_file());
  ASSERT_EQ(once.size(), 2880u);
  // Record 60 starts at 59 * 48 = 2832; its first 12 bytes are the last monster's name.
  EXPECT_EQ(once.substr(59 * 48, 12), "King of Dead");

  auto second = test_support::run_program(kProgram, dir.path().string());
  EXPECT_EQ(second.exit_code, 0);
  EXPECT_EQ(read_raw("MONSTER.INF"), once);
}

TEST(MonstersProgram, HelpAndUnknownArgumentsWriteNothing) {
  GameDir dir;
  for (const char* arg : {"--help", "-h", "--all", "monster.inf"}) {
    auto result = test_support::run_program(kProgram, dir.path().string(),
                                            test_support::RunOptions{"", {arg}});
    EXPECT_EQ(result.exit_code, 2) << arg;
    // "--help" and "-h" count as help, whose usage goes to output; "--all" and "monster.inf" are
    // unknown and reported on errors. find(...) == 0 requires the text to start with that string.
    bool help = arg[0] == '-' && std::string(arg) != "--all";
    EXPECT_EQ((help ? result.output : result.errors).find(help ? "Usage: monsters\n"
                                                               : "monsters: unknown argument"),
              0u)
        << arg;
    // Neither help nor an unknown argument may create any file.
    EXPECT_TRUE(test_support::snapshot().empty()) << arg;
  }
}

}  // namespace
