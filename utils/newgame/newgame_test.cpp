#include "utils/newgame/newgame.h"

#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

#include "data/gamefiles.h"
#include "data/new_game_golden.h"

namespace {

using test_support::GameDir;
using test_support::le16;
using test_support::le_double;
using test_support::read_raw;

const std::string kProgram = ORVEK_BINARY_DIR "/utils/newgame";

const char* const kNames[kSlots] = {
    nullptr,        "Evil Bane", "Rafe Tallowby", "Mesowithme", "Matahorn",
    "My Wife",      "Lady Pimsel", "Ostin Varrow", "Vericon",   "Thoriac",
    "Bottled Dead", "Carcus",    "Denatapo",      "The Master", "Qusilos",
    "The Out Sider", "Killer",   "Sin Bad",       "Helic",      "Marlo Quenby",
};

// Returns what the program prints without a terminal for slot 0's `name`.
std::string plain_output(const std::string& name) {
  return "Lord Writing    Information " + name +
         "\n\r"
         "Configuration File Configured!!\n\n"
         "Creating a *NEW* VOTE.REC file\n\r";
}

// Checks the four files of a new game whose slot 0 is `sysop`.
void expect_new_game_files(const std::string& sysop) {
  std::string characters = read_raw("charac.inf");
  ASSERT_EQ(characters.size(), 7640u);
  for (int slot = 0; slot < kSlots; ++slot) {
    std::string name = slot == 0 ? sysop : kNames[slot];
    for (const auto& f : test_support::new_game_fields(name, slot == 0 ? 89 : 0)) {
      EXPECT_EQ(characters.substr(382 * slot + f.offset, f.bytes.size()), f.bytes)
          << "slot " << slot << " field " << f.field;
    }
  }
  std::string bank;
  for (int i = 0; i < kSlots; ++i) bank += le_double(100.0);
  EXPECT_EQ(read_raw("bank.inf"), bank);
  EXPECT_EQ(read_raw("config.inf"), le16(60) + test_support::text_field("Nobody", 35));
  EXPECT_EQ(read_raw("vote.rec"), std::string(10, '\0'));
}

TEST(Newgame, SysopNameKeepsAtMostTwentyFourCharacters) {
  struct Case {
    std::string answer, name;
  } cases[] = {
      {"Arthur", "Lord Arthur"},
      {"", "Lord "},
      {"123456789012345678901234", "Lord 123456789012345678901234"},
      {"1234567890123456789012345678901234567890", "Lord 123456789012345678901234"},
  };
  for (const Case& c : cases) EXPECT_EQ(sysop_character_name(c.answer), c.name);
}

TEST(Newgame, WritesTheFourFilesOfANewGame) {
  struct Case {
    std::string input, sysop;
  } cases[] = {
      {"Arthur\n", "Lord Arthur"},
      {"Arthur\r\n", "Lord Arthur"},
      {"", "Lord "},
      {"\n", "Lord "},
      {std::string(40, 'x') + "\n", "Lord " + std::string(24, 'x')},
  };
  for (const Case& c : cases) {
    GameDir dir;
    std::istringstream in(c.input);
    std::ostringstream out;
    EXPECT_EQ(run_newgame(in, out, false), 0) << c.input;
    EXPECT_EQ(out.str(), plain_output(c.sysop)) << c.input;
    expect_new_game_files(c.sysop);
  }
}

TEST(Newgame, OnATerminalClearsTheScreenAndSetsTheWindow) {
  GameDir dir;
  std::istringstream in("Arthur\n");
  std::ostringstream out;
  EXPECT_EQ(run_newgame(in, out, true), 0);
  EXPECT_EQ(out.str(),
            "\x1b[2J\x1b[H"
            "Lord "
            "\x1b[0;37;40m\x1b[1;24r\x1b[2J\x1b[H"
            "Writing    Information Lord Arthur\n\r"
            "Configuration File Configured!!\n\n"
            "Creating a *NEW* VOTE.REC file\n\r"
            "\x1b[0m\x1b" "7\x1b[r\x1b" "8");
}

TEST(Newgame, ReplacesAnOldGameWhateverTheCaseOfItsFiles) {
  GameDir dir;
  test_support::write_raw("CHARAC.INF", std::string(9000, 'x'));
  test_support::write_raw("Vote.Rec", "12345678901234");
  std::istringstream in("Arthur\n");
  std::ostringstream out;
  ASSERT_EQ(run_newgame(in, out, false), 0);
  EXPECT_EQ(read_raw("CHARAC.INF").substr(0, 382),
            test_support::new_game_record("Lord Arthur", 89));
  EXPECT_EQ(read_raw("Vote.Rec"), std::string(10, '\0'));
  EXPECT_FALSE(test_support::file_exists("charac.inf"));
}

// A file that cannot be created: a directory stands in its place.
TEST(Newgame, AFileThatCannotBeCreatedStopsTheRunWithExitOne) {
  struct Case {
    const char* blocked;
    std::string tail;  // printed after the line end of "Information ..."
    std::vector<const char*> written;
  } cases[] = {
      {"charac.inf", "File doesn't exist\ncharac.inf could not be created\n", {}},
      {"bank.inf", "bank.inf could not be created\n", {"charac.inf"}},
      {"config.inf", "FILE config.inf not found\n", {"charac.inf", "bank.inf"}},
      {"vote.rec",
       "Configuration File Configured!!\n\nCreating a *NEW* VOTE.REC file\n\r"
       "vote.rec could not be created\n",
       {"charac.inf", "bank.inf", "config.inf"}},
  };
  for (const Case& c : cases) {
    GameDir dir;
    std::filesystem::create_directories(std::string(c.blocked) + "/old");
    std::istringstream in("Arthur\n");
    std::ostringstream out;
    EXPECT_EQ(run_newgame(in, out, false), 1) << c.blocked;
    EXPECT_EQ(out.str(), "Lord Writing    Information Lord Arthur\n\r" + c.tail) << c.blocked;
    EXPECT_TRUE(std::filesystem::is_directory(std::string(c.blocked) + "/old")) << c.blocked;
    for (const char* file : {"charac.inf", "bank.inf", "config.inf", "vote.rec"}) {
      if (std::string(file) == c.blocked) continue;
      bool expected = std::find_if(c.written.begin(), c.written.end(), [&](const char* w) {
                        return std::string(w) == file;
                      }) != c.written.end();
      EXPECT_EQ(test_support::file_exists(file), expected) << c.blocked << ": " << file;
    }
  }
}

TEST(NewgameProgram, ArthurAndAFortyCharacterAnswer) {
  struct Case {
    std::string input, sysop;
  } cases[] = {
      {"Arthur\n", "Lord Arthur"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn\n", "Lord ABCDEFGHIJKLMNOPQRSTUVWX"},
  };
  for (const Case& c : cases) {
    GameDir dir;
    auto result = test_support::run_program(kProgram, dir.path().string(), c.input);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.output, plain_output(c.sysop));
    expect_new_game_files(c.sysop);
  }
}

}  // namespace
