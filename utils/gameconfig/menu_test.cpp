// The interactive menu of the built `gameconfig`, driven on a pseudo-terminal as
// a sysop would use it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>

#include "data/gamefiles.h"
#include "data/test_support.h"
#include "tests/support/door_process.h"

namespace {

using test_support::GameDir;
using test_support::read_raw;

// gameconfig with no arguments on an 80 x 25 pty in `dir`, its errors shown there
// too, as a sysop runs it. Every wait is bounded, so a test never hangs.
DoorProcess start_menu(const GameDir& dir) {
  return DoorProcess(built_program("utils/gameconfig"), {}, dir.path().string(),
                     DoorProcess::Link::kPty, {}, DoorProcess::Errors::kLink);
}

// Each test writes tharnvik.cfg and THARNVIK.GBL in its fresh GameDir, so the menu finds a game
// with only sysop.txt missing and lets tharnvik.cfg fields be edited.
class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(save_cfg(initial_cfg()));
    ASSERT_TRUE(save_gamble_limit(500.0f));
  }

  // The record is zeroed first, then given the three values the tests look for, e.g. "Games per
  // day [3]".
  static cfg_rec initial_cfg() {
    cfg_rec cfg{};
    cfg.gamesperday = 3;
    set_text(cfg.rankingsname, "rankings");
    set_text(cfg.votequestion, "Old question?");
    return cfg;
  }

  GameDir dir;
};

// Fields 5, 9 and 2 are edited. The saved line lists them in the order they were edited, and only
// tharnvik.cfg is written.
TEST_F(MenuTest, ChangesAreSavedWithS) {
  DoorProcess menu = start_menu(dir);
  ASSERT_NE(menu.read_until(" 5  Games per day "), "") << menu.transcript();
  ASSERT_NE(menu.read_until("Choice: "), "") << menu.transcript();
  ASSERT_TRUE(menu.type("5\n"));
  ASSERT_NE(menu.read_until("New value (Enter keeps it): "), "") << menu.transcript();
  ASSERT_TRUE(menu.type("7\n"));
  ASSERT_NE(menu.read_until("Choice: "), "") << menu.transcript();
  ASSERT_TRUE(menu.type("9\n"));
  ASSERT_NE(menu.read_until("\"\" empties it): "), "") << menu.transcript();
  ASSERT_TRUE(menu.type("Which realm is best?\n"));
  // The redrawn list shows the new question quoted, which means it was taken before the next field
  // is chosen.
  ASSERT_NE(menu.read_until("\"Which realm is best?\""), "") << menu.transcript();
  ASSERT_NE(menu.read_until("Choice: "), "") << menu.transcript();
  ASSERT_TRUE(menu.type("2\n"));  // the bulletin path
  ASSERT_NE(menu.read_until("empties it): "), "") << menu.transcript();
  ASSERT_TRUE(menu.type("bull/\n"));
  ASSERT_NE(menu.read_until("Choice: "), "") << menu.transcript();
  ASSERT_TRUE(menu.type("S\n"));
  ASSERT_NE(menu.read_until("Saved tharnvik.cfg: games-per-day = 7, "
                            "vote-question = \"Which realm is best?\", bulletin-path = \"bull/\""),
            "")
      << menu.transcript();
  EXPECT_EQ(menu.wait(), 0);
  // Only tharnvik.cfg fields changed, so THARNVIK.GBL gets no line and keeps its 500 from SetUp.
  EXPECT_EQ(menu.transcript().find("Saved THARNVIK.GBL"), std::string::npos);

  cfg_rec cfg{};
  ASSERT_TRUE(load_cfg(cfg));
  EXPECT_EQ(cfg.gamesperday, 7);
  EXPECT_STREQ(cfg.votequestion, "Which realm is best?");
  EXPECT_STREQ(cfg.bulletinpath, "bull/");
  float limit = 0;
  ASSERT_TRUE(load_gamble_limit(limit));
  EXPECT_EQ(limit, 500.0f);
}

// Each refusal leaves the field unmarked, so the final lower-case "s" finds nothing changed and
// writes nothing.
TEST_F(MenuTest, RefusedValuesAreNotTakenAndEnterKeepsTheValue) {
  DoorProcess menu = start_menu(dir);
  ASSERT_NE(menu.read_until("Choice: "), "") << menu.transcript();
  ASSERT_TRUE(menu.type("15\n"));
  ASSERT_NE(menu.read_until("New value"), "") << menu.transcript();
  ASSERT_TRUE(menu.type("plenty\n"));
  ASSERT_NE(menu.read_until("max-bet: \"plenty\" is not a number; not changed"), "")
      << menu.transcript();
  ASSERT_NE(menu.read_until("Choice: "), "") << menu.transcript();
  ASSERT_TRUE(menu.type("3\n"));
  ASSERT_NE(menu.read_until("New value"), "") << menu.transcript();
  // At 17 characters, this name is over the 12 that field 3 holds.
  ASSERT_TRUE(menu.type("far_too_long_name\n"));
  ASSERT_NE(menu.read_until("at most 12 fit (the file's layout fixes the field). A longer name"), "")
      << menu.transcript();
  ASSERT_NE(menu.read_until("; not changed"), "") << menu.transcript();
  ASSERT_NE(menu.read_until("Choice: "), "") << menu.transcript();
  ASSERT_TRUE(menu.type("5\n"));
  ASSERT_NE(menu.read_until("Games per day [3]"), "") << menu.transcript();
  ASSERT_TRUE(menu.type("\n"));
  ASSERT_NE(menu.read_until("Choice: "), "") << menu.transcript();
  // 42 is past the 18 fields, so field_number returns 0 and the menu asks again.
  ASSERT_TRUE(menu.type("42\n"));
  ASSERT_NE(menu.read_until("Choose a number from 1 to 18, S or Q."), "") << menu.transcript();
  ASSERT_NE(menu.read_until("Choice: "), "") << menu.transcript();
  ASSERT_TRUE(menu.type("s\n"));
  ASSERT_NE(menu.read_until("Nothing changed."), "") << menu.transcript();
  EXPECT_EQ(menu.wait(), 0);
  float limit = 0;
  ASSERT_TRUE(load_gamble_limit(limit));
  EXPECT_EQ(limit, 500.0f);
}

// The menu and its message fit a terminal of 24 lines: the message stays in view
// right above the prompt, under the settings drawn again.
TEST_F(MenuTest, ARefusalStaysInViewAboveThePrompt) {
  DoorProcess menu = start_menu(dir);
  ASSERT_NE(menu.read_until("Choice: "), "") << menu.transcript();
  ASSERT_TRUE(menu.type("2\n"));
  // The pty turns each "\n" into "\r\n". 18 is the limit shown for the bulletin path.
  ASSERT_NE(menu.read_until("at most 18 characters\r\n"), "") << menu.transcript();
  // This path is 29 characters long, over the limit of 18, so it is refused.
  ASSERT_TRUE(menu.type("/srv/bbs/very/long/bulletins/\n"));
  std::string redrawn = menu.read_until("Choice: ");
  ASSERT_NE(redrawn, "") << menu.transcript();
  // rfind looks in the last drawing of the menu in the text read, where the refusal must come
  // after the last setting.
  size_t last_setting = redrawn.rfind("Web pages directory");
  size_t message = redrawn.rfind("gameconfig: bulletin-path: the text has 29 characters");
  ASSERT_NE(last_setting, std::string::npos) << redrawn;
  ASSERT_NE(message, std::string::npos) << redrawn;
  EXPECT_LT(last_setting, message);
  size_t from_title = redrawn.rfind("ORVEK game configuration");
  ASSERT_NE(from_title, std::string::npos);
  std::string screen = redrawn.substr(from_title);
  // The count starts at the last title and ends at "Choice: ", which has no newline; the +1 below
  // counts that prompt line.
  size_t lines = std::count(screen.begin(), screen.end(), '\n');
  EXPECT_LE(lines + 1, 24u) << screen;
  ASSERT_TRUE(menu.type("Q\n"));
  EXPECT_EQ(menu.wait(), 0);
}

TEST_F(MenuTest, QuitAndEndOfInputWriteNothing) {
  struct Leave {
    const char* typed;
    const char* said;
  };
  // There are two ways out after a change: Q confirmed with y, and Ctrl-D, which on the pty ends
  // the input at the start of a line.
  for (const Leave& leave : {Leave{"Q\ny\n", "Changes discarded."},
                             Leave{"\x04", "End of input: nothing was saved."}}) {
    // The files are read byte for byte before the menu starts, so any write, even of the same
    // values, would show.
    std::string cfg_before = read_raw(kCfgFile);
    std::string gamble_before = read_raw(kGambleFile);
    DoorProcess menu = start_menu(dir);
    ASSERT_NE(menu.read_until("Choice: "), "") << menu.transcript();
    ASSERT_TRUE(menu.type("4\n"));
    ASSERT_NE(menu.read_until("New value"), "") << menu.transcript();
    ASSERT_TRUE(menu.type("1\n"));
    ASSERT_NE(menu.read_until("Choice: "), "") << menu.transcript();
    ASSERT_TRUE(menu.type("15\n"));
    ASSERT_NE(menu.read_until("New value"), "") << menu.transcript();
    ASSERT_TRUE(menu.type("0\n"));
    // A max bet of 0 is shown as "0 (no maximum)", which proves the value was taken before
    // leaving.
    ASSERT_NE(menu.read_until("0 (no maximum)"), "") << menu.transcript();
    ASSERT_NE(menu.read_until("Choice: "), "") << menu.transcript();
    ASSERT_TRUE(menu.type(leave.typed));
    ASSERT_NE(menu.read_until(leave.said), "") << menu.transcript();
    EXPECT_EQ(menu.wait(), 0);
    EXPECT_EQ(read_raw(kCfgFile), cfg_before);
    EXPECT_EQ(read_raw(kGambleFile), gamble_before);
  }
}

TEST_F(MenuTest, QuitAfterAChangeAsksFirst) {
  DoorProcess menu = start_menu(dir);
  ASSERT_NE(menu.read_until("Choice: "), "") << menu.transcript();
  ASSERT_TRUE(menu.type("5\n"));
  ASSERT_NE(menu.read_until("New value"), "") << menu.transcript();
  ASSERT_TRUE(menu.type("7\n"));
  ASSERT_NE(menu.read_until("Choice: "), "") << menu.transcript();
  ASSERT_TRUE(menu.type("q\n"));
  ASSERT_NE(menu.read_until("Quit without saving your changes? (y/N): "), "") << menu.transcript();
  // confirm_quit returns cancelled for anything but y or Y, and the menu keeps its changes.
  ASSERT_TRUE(menu.type("n\n"));  // anything but y keeps them
  ASSERT_NE(menu.read_until("Choice: "), "") << menu.transcript();
  ASSERT_TRUE(menu.type("S\n"));
  ASSERT_NE(menu.read_until("Saved tharnvik.cfg: games-per-day = 7"), "") << menu.transcript();
  EXPECT_EQ(menu.wait(), 0);
  cfg_rec cfg{};
  ASSERT_TRUE(load_cfg(cfg));
  EXPECT_EQ(cfg.gamesperday, 7);
}

// The longest question and answers: the list shows them cut to fit, the prompt
// of the field shows the whole text; no line passes column 79.
TEST_F(MenuTest, LongTextsFitInEightyColumns) {
  // A 65-character question and 50-character answers fill these fields.
  cfg_rec cfg = initial_cfg();
  const std::string question(65, 'q');
  set_text(cfg.votequestion, question.c_str());
  for (auto& answer : cfg.votechoices) set_text(answer, std::string(50, 'a').c_str());
  ASSERT_TRUE(save_cfg(cfg));
  DoorProcess menu = start_menu(dir);
  std::string shown = menu.read_until("Choice: ");
  ASSERT_NE(shown, "") << menu.transcript();
  // "Vote question " is padded with dots to 34 columns, leaving 79 - 5 - 34 = 40 for the value.
  // The quoted 67 characters become 37 plus "...".
  EXPECT_NE(shown.find(" 9  Vote question .................... \"qqqqq"), std::string::npos) << shown;
  ASSERT_TRUE(menu.type("9\n"));
  std::string prompt = menu.read_until("empties it): ");
  ASSERT_NE(prompt, "") << menu.transcript();
  // Label, "[" + 67 + "]" and the limit text add up to more than 79 columns, so the current value
  // moves to a line of its own.
  EXPECT_NE(prompt.find("Vote question, at most 65 characters\r\n[\"" + question + "\"]\r\n"),
            std::string::npos)
      << prompt;
  std::string line;
  std::istringstream lines(shown + prompt);
  // Every line of both the list and the prompt is checked, after the pty's \r is dropped.
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    EXPECT_LE(line.size(), 79u) << line;
  }
  ASSERT_TRUE(menu.type("\n"));
  ASSERT_NE(menu.read_until("Choice: "), "") << menu.transcript();
  ASSERT_TRUE(menu.type("Q\n"));
  EXPECT_EQ(menu.wait(), 0) << "nothing changed: no question";
}

TEST(MenuMissingFilesTest, OutsideAGameItSaysSoAndEnds) {
  GameDir dir;
  DoorProcess menu = start_menu(dir);
  // Outside a game the utility ends with 1, and the directory stays empty because nothing was
  // written.
  EXPECT_EQ(menu.wait(), 1);
  EXPECT_NE(menu.transcript().find("gameconfig: no game here: "), std::string::npos)
      << menu.transcript();
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(MenuMissingFilesTest, StartsFromTheDefaultsAndCreatesWhatWasChanged) {
  GameDir dir;
  // A charac.inf of zeroed slots makes this a game directory that holds none of the settings
  // files.
  test_support::write_raw(kCharacterFile, std::string(sizeof(character_rec) * kSlots, '\0'));
  DoorProcess menu = start_menu(dir);
  ASSERT_NE(menu.read_until("(missing, showing the defaults: tharnvik.cfg THARNVIK.GBL sysop.txt)"), "")
      << menu.transcript();
  ASSERT_NE(menu.read_until("Choice: "), "") << menu.transcript();
  // Field 5 belongs to tharnvik.cfg, which is missing, so it is refused with no_cfg_here before
  // any prompt.
  ASSERT_TRUE(menu.type("5\n"));  // a setting of tharnvik.cfg
  ASSERT_NE(menu.read_until("gameconfig: tharnvik.cfg is missing: only gameconfig --init sets one up"), "")
      << menu.transcript();
  ASSERT_NE(menu.read_until("Choice: "), "") << menu.transcript();
  ASSERT_TRUE(menu.type("15\n"));
  ASSERT_NE(menu.read_until("[10000]"), "") << menu.transcript();
  // The default max bet of 10000 is replaced in exponent form: 2.5e4 is read as 25000.
  ASSERT_TRUE(menu.type("2.5e4\n"));
  ASSERT_NE(menu.read_until("Choice: "), "") << menu.transcript();
  ASSERT_TRUE(menu.type("S\n"));
  ASSERT_NE(menu.read_until("Saved THARNVIK.GBL"), "") << menu.transcript();
  EXPECT_EQ(menu.wait(), 0);
  float limit = 0;
  ASSERT_TRUE(load_gamble_limit(limit));
  EXPECT_EQ(limit, 25000.0f);
  // Only the changed THARNVIK.GBL was created; saving never creates tharnvik.cfg.
  EXPECT_FALSE(test_support::file_exists(kCfgFile));
}

}  // namespace
