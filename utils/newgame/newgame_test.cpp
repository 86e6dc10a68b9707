/*
 * Tests newgame through run(), which feeds a string as standard input with no terminal unless
 * asked, and through the built program. The checks cover the 24-character name limit, the exact
 * bytes of the four files and the YES confirmation. They also cover files blocked by a directory
 * or FIFO, a disk that fills up, a kill at every file operation, and usage handling. Each file
 * test works in its own GameDir and compares snapshot() results.
 */
#include "utils/newgame/newgame.h"

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include "data/gamefiles.h"
#include "data/new_game_golden.h"
#include "platform/files.h"

namespace {

using test_support::GameDir;
using test_support::le16;
using test_support::le_double;
using test_support::read_raw;

const std::string kProgram = ORVEK_BINARY_DIR "/utils/newgame";

// Slot 0 is nullptr because its name comes from the sysop's answer; expect_new_game_files uses
// `sysop` for that slot instead.
const char* const kNames[kSlots] = {
    nullptr,        "Evil Bane", "Rafe Tallowby", "Mesowithme", "Matahorn",
    "My Wife",      "Lady Pimsel", "Ostin Varrow", "Vericon",   "Thoriac",
    "Bottled Dead", "Carcus",    "Denatapo",      "The Master", "Qusilos",
    "The Out Sider", "Killer",   "Sin Bad",       "Helic",      "Marlo Quenby",
};

// Returns what the program prints without a terminal for slot 0's `name`.
// Runs newgame with `args` on `input`, no terminal; returns its exit code.
int run(std::vector<std::string> args, const std::string& input, std::ostringstream& out,
        std::ostringstream& err, bool terminal = false) {
  // An exhausted stream stands for a sysop who typed nothing: read_answer then returns an empty
  // line.
  std::istringstream in(input);
  return run_newgame(args, in, out, err, terminal);
}

// Printed only when a game file exists and --yes is absent.
const std::string kConfirm = "a game exists here; type YES to overwrite it: ";

std::string plain_output(const std::string& name) {
  // The prompt "Lord " has no line end after it because the typed answer is not part of out, so
  // "Writing" follows on the same line.
  return "Lord Writing    Information " + name +
         "\n\r"
         "Configuration File Configured!!\n\n"
         "Creating a *NEW* VOTE.REC file\n\r";
}

// Checks the four files of a new game whose slot 0 is `sysop`.
void expect_new_game_files(const std::string& sysop) {
  std::string characters = read_raw("charac.inf");
  // 7640 bytes is 20 records of 382 bytes.
  ASSERT_EQ(characters.size(), 7640u);
  for (int slot = 0; slot < kSlots; ++slot) {
    std::string name = slot == 0 ? sysop : kNames[slot];
    for (const auto& f : test_support::new_game_fields(name, slot == 0 ? 89 : 0)) {
      EXPECT_EQ(characters.substr(382 * slot + f.offset, f.bytes.size()), f.bytes)
          << "slot " << slot << " field " << f.field;
    }
  }
  std::string bank;
  // bank.inf is 20 doubles of 100.0, one per slot.
  for (int i = 0; i < kSlots; ++i) bank += le_double(100.0);
  EXPECT_EQ(read_raw("bank.inf"), bank);
  EXPECT_EQ(read_raw("config.inf"), le16(60) + test_support::text_field("Nobody", 35));
  EXPECT_EQ(read_raw("vote.rec"), std::string(10, '\0'));
}

// Covers an empty answer, which keeps the trailing space of "Lord ", exactly 24 characters, and 40
// characters cut to the first 24.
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
  // The cases show read_answer dropping a trailing carriage return, and both end of input and an
  // empty line giving "Lord ".
  for (const Case& c : cases) {
    GameDir dir;
    std::ostringstream out, err;
    // No game file exists yet, so there is no YES prompt and the only line read is the name.
    EXPECT_EQ(run({}, c.input, out, err), 0) << c.input;
    EXPECT_EQ(out.str(), plain_output(c.sysop)) << c.input;
    EXPECT_EQ(err.str(), "") << c.input;
    expect_new_game_files(c.sysop);
  }
}

TEST(Newgame, OnATerminalClearsTheScreenAndSetsTheWindow) {
  GameDir dir;
  std::ostringstream out, err;
  // On a terminal the screen is cleared before the prompt, the window is set after the answer, and
  // the terminal is restored after the last message.
  EXPECT_EQ(run({}, "Arthur\n", out, err, true), 0);
  EXPECT_EQ(out.str(),
            "\x1b[2J\x1b[H"
            "Lord "
            "\x1b[0;37;40m\x1b[1;24r\x1b[2J\x1b[H"
            "Writing    Information Lord Arthur\n\r"
            "Configuration File Configured!!\n\n"
            "Creating a *NEW* VOTE.REC file\n\r"
            "\x1b[0m\x1b" "7\x1b[r\x1b" "8");
}

TEST(Newgame, ReplacesAnOldGameWhateverTheCaseOfItsFilesWhenToldYes) {
  for (bool flag : {true, false}) {
    GameDir dir;
    // Files named in other letter cases count as a game, and the new contents go into those same
    // files. The longer CHARAC.INF gets the new first record, Vote.Rec shrinks from 14 bytes to
    // 10, and no lower-case charac.inf appears.
    test_support::write_raw("CHARAC.INF", std::string(9000, 'x'));
    test_support::write_raw("Vote.Rec", "12345678901234");
    std::ostringstream out, err;
    if (flag) {
      ASSERT_EQ(run({"--yes"}, "Arthur\n", out, err), 0);
      EXPECT_EQ(out.str(), plain_output("Lord Arthur"));
    } else {
      // The first line answers the YES prompt and the second becomes the name.
      ASSERT_EQ(run({}, "YES\nArthur\n", out, err), 0);
      EXPECT_EQ(out.str(), kConfirm + plain_output("Lord Arthur"));
    }
    EXPECT_EQ(read_raw("CHARAC.INF").substr(0, 382),
              test_support::new_game_record("Lord Arthur", 89));
    EXPECT_EQ(read_raw("Vote.Rec"), std::string(10, '\0'));
    EXPECT_FALSE(test_support::file_exists("charac.inf"));
  }
}

TEST(Newgame, AnExistingGameIsKeptUnlessTheAnswerIsYes) {
  // Any one file alone makes a game. Every answer except the exact line "YES" refuses, including
  // lower case, a name, an empty line, end of input and extra text.
  for (const char* only : {"charac.inf", "BANK.INF", "config.inf", "vote.rec"}) {
    for (const char* answer : {"yes\nArthur\n", "Arthur\n", "\n", "", "YES please\n"}) {
      GameDir dir;
      test_support::write_raw(only, "the old world");
      std::ostringstream out, err;
      EXPECT_EQ(run({}, answer, out, err), 1) << only << " " << answer;
      EXPECT_EQ(out.str(), kConfirm);
      // refuse() with no problem adds only this line.
      EXPECT_EQ(err.str(), "newgame: nothing was changed\n");
      EXPECT_EQ(test_support::snapshot(),
                (std::map<std::string, std::string>{{only, "the old world"}}));
    }
  }
}

// A file that can never be replaced (something else stands in its place) stops
// the run before it asks or writes anything.
TEST(Newgame, AFileThatCannotBeReplacedIsFoundBeforeAnythingIsWritten) {
  for (const char* blocked : {"charac.inf", "bank.inf", "config.inf", "vote.rec"}) {
    for (bool fifo : {false, true}) {
      GameDir dir;
      // charac.inf makes a game exist; when blocked is charac.inf, it is removed and the obstacle
      // takes its place.
      test_support::write_raw("charac.inf", "the old world");
      std::filesystem::remove(blocked);
      if (fifo) {
        mkfifo(blocked, 0666);
      } else {
        std::filesystem::create_directories(std::string(blocked) + "/old");
      }
      auto before = test_support::snapshot();
      std::ostringstream out, err;
      EXPECT_EQ(run({"--yes"}, "Arthur\n", out, err), 1) << blocked;
      // The replace check runs before the prompt and before "Lord " is printed, so nothing at all
      // reaches out.
      EXPECT_EQ(out.str(), "") << blocked;
      EXPECT_EQ(err.str(), "newgame: " + std::string(blocked) +
                               ": not a regular file\nnewgame: nothing was changed\n");
      EXPECT_EQ(test_support::snapshot(), before) << blocked;
    }
  }
}

// A disk that fills up part way: the four files are one step, so nothing of the
// new game is written; the cause on standard error, exit 1.
TEST(Newgame, AFileThatCannotBeWrittenStopsTheRunWithNothingChanged) {
  // At each budget the writing runs out while the journal is written, so the error names orvek.jnl
  // and adds "nothing was changed".
  for (long budget : {0L, 5000L, 7837L}) {
    GameDir dir;
    platform::fail_writes_after_for_testing(budget);
    std::ostringstream out, err;
    EXPECT_EQ(run({}, "Arthur\n", out, err), 1) << budget;
    platform::fail_writes_after_for_testing(-1);
    // Output stops after the Writing line because write_files fails before its success messages.
    EXPECT_EQ(out.str(), "Lord Writing    Information Lord Arthur\n\r") << budget;
    EXPECT_EQ(err.str(), "newgame: orvek.jnl: cannot be written (No space left on device)\n"
                         "newgame: nothing was changed\n");
    EXPECT_EQ(test_support::snapshot(), (std::map<std::string, std::string>{})) << budget;
  }
}

// Killed at any write, fsync or rename, newgame leaves the old world or the new
// one, never a mix, and no temporary file.
TEST(Newgame, AKillAtAnyOperationLeavesTheOldWorldOrTheNew) {
  GameDir dir;
  // Runs newgame with --yes in the same GameDir and returns the files. The second call replaces
  // the first, so old_world is Merlin's game.
  auto world_of = [](const char* sysop) {
    std::ostringstream out, err;
    EXPECT_EQ(run({"--yes"}, sysop, out, err), 0);
    return test_support::snapshot();
  };
  const auto new_world = world_of("Arthur\n");
  const auto old_world = world_of("Merlin\n");
  ASSERT_NE(new_world, old_world);
  int old_seen = 0, new_seen = 0;
  // The first lambda writes back the old world's files, the second runs newgame over them, and the
  // third checks the result, given the operation number and how the crash happened.
  test_support::crash_at_every_operation(
      [&] {
        for (const auto& [name, bytes] : old_world) test_support::write_raw(name, bytes);
      },
      [] {
        std::ostringstream out, err;
        run({"--yes"}, "Arthur\n", out, err);
      },
      [&](int n, test_support::Crash crash) {
        const auto now = test_support::snapshot();
        EXPECT_TRUE(now == old_world || now == new_world) << "a mixed world after operation " << n;
        // Only a kill may leave the old world; any other kind of crash must end with the new one.
        EXPECT_TRUE(crash == test_support::Crash::killed || now == new_world);
        (now == new_world ? new_seen : old_seen)++;
      });
  // Both outcomes must be seen, the new world at least twice.
  EXPECT_GT(old_seen, 0);
  EXPECT_GT(new_seen, 1);
}

// Runs the built binary with the answer on standard input; the 40-letter answer keeps A to X, its
// first 24 characters.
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

TEST(NewgameProgram, HelpAndUnknownArgumentsChangeNothing) {
  GameDir dir;
  // --help and -h are help; --force and YES are unknown, since YES is an answer, not an argument.
  for (const char* arg : {"--help", "-h", "--force", "YES"}) {
    auto result = test_support::run_program(kProgram, dir.path().string(),
                                            test_support::RunOptions{"Arthur\n", {arg}});
    EXPECT_EQ(result.exit_code, 2) << arg;
    bool help = std::string(arg) == "--help" || std::string(arg) == "-h";
    // Unknown arguments are reported quoted, followed at once by the usage text.
    EXPECT_EQ((help ? result.output : result.errors)
                  .find(help ? "Usage: newgame [--yes]\n"
                             : "newgame: unknown argument \"" + std::string(arg) + "\"\nUsage:"),
              0u)
        << arg;
    EXPECT_TRUE(test_support::snapshot().empty()) << arg;
  }
}

TEST(NewgameProgram, AScriptReplacesAGameWithYes) {
  GameDir dir;
  test_support::write_raw("charac.inf", "the old world");
  // Without --yes the line "Arthur" is read as the answer to the YES prompt, so the run refuses
  // and charac.inf keeps its text.
  auto refused = test_support::run_program(kProgram, dir.path().string(), "Arthur\n");
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_EQ(refused.output, kConfirm);
  EXPECT_EQ(read_raw("charac.inf"), "the old world");
  auto replaced = test_support::run_program(kProgram, dir.path().string(),
                                            test_support::RunOptions{"Arthur\n", {"--yes"}});
  EXPECT_EQ(replaced.exit_code, 0) << replaced.errors;
  EXPECT_EQ(replaced.output, plain_output("Lord Arthur"));
  expect_new_game_files("Lord Arthur");
}

}  // namespace
