/*
 * Tests the settings table from outside, through find_field, set_field and show_value. It checks
 * that each option writes its own member of cfg_rec and that a shorter text clears the rest of its
 * field. A parameterized suite tries the edge values of each kind: accepted values must show as
 * expected, and refused values must give a reason and change nothing. The last tests check name
 * lookup and the defaults of a new installation.
 */
#include "utils/gameconfig/settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace gameconfig {
namespace {

// Throws on an unknown name, so a misspelled option in a test fails there rather than
// dereferencing null.
const Field& field(const char* option) {
  const Field* found = find_field(option);
  if (found == nullptr) throw std::invalid_argument(option);
  return *found;
}

// Each field sits where tharnvik.cfg keeps it: a value set through the table
// shows up in the named member of cfg_rec.
TEST(SettingsTest, FieldsWriteTheirOwnMembers) {
  // Starts from all-zero settings, so members no option writes stay zero. The checks of reserved36
  // and of the unset vote answers 2 and 4 rely on this.
  Settings s{};
  std::string error;
  ASSERT_TRUE(set_field(s, field("adventure-value"), "-7", error));
  ASSERT_TRUE(set_field(s, field("bulletin-path"), "bull/", error));
  ASSERT_TRUE(set_field(s, field("rankings-name"), "ranks", error));
  ASSERT_TRUE(set_field(s, field("slot-level"), "11", error));
  ASSERT_TRUE(set_field(s, field("games-per-day"), "12", error));
  ASSERT_TRUE(set_field(s, field("jousts-per-call"), "13", error));
  ASSERT_TRUE(set_field(s, field("fights-per-call"), "14", error));
  ASSERT_TRUE(set_field(s, field("casino-level"), "15", error));
  ASSERT_TRUE(set_field(s, field("vote-question"), "Q?", error));
  ASSERT_TRUE(set_field(s, field("vote-answer-1"), "one", error));
  ASSERT_TRUE(set_field(s, field("vote-answer-3"), "three", error));
  ASSERT_TRUE(set_field(s, field("vote-answer-5"), "five", error));
  // 2500.5 is exactly representable as a float, so the comparison below checks the parse and not
  // rounding.
  ASSERT_TRUE(set_field(s, field("max-bet"), "2500.5", error));
  ASSERT_TRUE(set_field(s, field("sysop-name"), "Jane Doe", error));

  EXPECT_EQ(s.cfg.adventurevalue, -7);
  EXPECT_STREQ(s.cfg.bulletinpath, "bull/");
  EXPECT_STREQ(s.cfg.rankingsname, "ranks");
  EXPECT_EQ(s.cfg.slotlevel, 11);
  // No field in the table covers reserved36, so none of the writes above may reach it.
  EXPECT_EQ(s.cfg.reserved36, 0);
  EXPECT_EQ(s.cfg.gamesperday, 12);
  EXPECT_EQ(s.cfg.joustspercall, 13);
  EXPECT_EQ(s.cfg.fightspercall, 14);
  EXPECT_EQ(s.cfg.casinolevel, 15);
  EXPECT_STREQ(s.cfg.votequestion, "Q?");
  EXPECT_STREQ(s.cfg.votechoices[0], "one");
  EXPECT_STREQ(s.cfg.votechoices[1], "");
  EXPECT_STREQ(s.cfg.votechoices[2], "three");
  EXPECT_STREQ(s.cfg.votechoices[4], "five");
  EXPECT_FLOAT_EQ(s.maxbet, 2500.5f);
  EXPECT_EQ(s.sysopname, "Jane Doe");
}

TEST(SettingsTest, ShorterTextClearsTheRestOfItsField) {
  Settings s = default_settings();
  std::string error;
  const Field& question = field("vote-question");
  // 65 characters is the most the vote question holds; the 66-character case below is refused.
  ASSERT_TRUE(set_field(s, question, std::string(65, 'x'), error));
  ASSERT_TRUE(set_field(s, question, "Hi", error));
  // Every byte after "Hi" must be NUL, including those the 65-character value had filled.
  for (size_t i = 2; i < sizeof s.cfg.votequestion; ++i) {
    EXPECT_EQ(s.cfg.votequestion[i], '\0') << i;
  }
  // The full-length write must not have spilled into the first answer stored after the question.
  EXPECT_STREQ(s.cfg.votechoices[0], default_settings().cfg.votechoices[0])
      << "the next field is untouched";
}

struct Case {
  const char* option;
  std::string value;
  bool fits;
  // Left empty for refused cases, where it is not compared.
  const char* shown;  // show_value afterwards, when it fits
};

class FitTest : public ::testing::TestWithParam<Case> {};

// What fits a field and what is refused, at the edges of each kind.
TEST_P(FitTest, AcceptsOrRefuses) {
  const Case& c = GetParam();
  Settings s = default_settings();
  // Kept to compare with operator== after a refusal, which compares every byte of cfg.
  const Settings before = s;
  std::string error;
  bool fits = set_field(s, field(c.option), c.value, error);
  // The message shows the option, the value and any error, so a failing case is easy to pick out
  // among the many instances.
  ASSERT_EQ(fits, c.fits) << c.option << " = \"" << c.value << "\": " << error;
  if (fits) {
    EXPECT_EQ(show_value(s, field(c.option)), c.shown);
  } else {
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(s == before) << "a refusal changes nothing";
  }
}

// -32768 is refused for games-per-day as a negative count but accepted for adventure-value, which
// has no check. Rankings names fit at 12 characters and not at 13. Sysop names fit at 39 and not
// at 40. 3.4e38 fits a float while 1e39 does not.
INSTANTIATE_TEST_SUITE_P(
    Edges, FitTest,
    ::testing::Values(
        Case{"games-per-day", "32767", true, "32767"},
        Case{"games-per-day", "0", true, "0"}, Case{"games-per-day", "-1", false, ""},
        Case{"games-per-day", "-32768", false, ""}, Case{"jousts-per-call", "-20337", false, ""},
        Case{"jousts-per-call", "0", true, "0"}, Case{"fights-per-call", "-1", false, ""},
        Case{"slot-level", "-1", true, "-1"}, Case{"adventure-value", "-32768", true, "-32768"},
        Case{"games-per-day", " 7 ", true, "7"}, Case{"games-per-day", "+7", true, "7"},
        Case{"games-per-day", "32768", false, ""},
        Case{"games-per-day", "-32769", false, ""},
        Case{"games-per-day", "99999999999999999999", false, ""},
        Case{"games-per-day", "", false, ""}, Case{"games-per-day", "three", false, ""},
        Case{"games-per-day", "3x", false, ""}, Case{"games-per-day", "3.5", false, ""},
        Case{"games-per-day", "0x10", false, ""}, Case{"games-per-day", "+-3", false, ""},
        Case{"rankings-name", std::string(12, 'r'), true, "\"rrrrrrrrrrrr\""},
        Case{"rankings-name", std::string(13, 'r'), false, ""},
        Case{"rankings-name", "", false, ""}, Case{"rankings-name", "..", false, ""},
        Case{"rankings-name", "../etc/x", false, ""}, Case{"rankings-name", "bull/rank", false, ""},
        Case{"rankings-name", "BULL\\RANK", false, ""},
        Case{"sysop-name", "Jane Doe", true, "\"Jane Doe\""}, Case{"sysop-name", "", true, "\"\""},
        Case{"sysop-name", std::string(39, 's'), true, "\"sssssssssssssssssssssssssssssssssssssss\""},
        Case{"sysop-name", std::string(40, 's'), false, ""},
        Case{"sysop-name", " Jane", false, ""}, Case{"sysop-name", "Jane ", false, ""},
        Case{"sysop-name", "Ja\tne", false, ""},
        Case{"bulletin-path", "", true, "\"\""},
        Case{"bulletin-path", std::string(19, 'b'), false, ""},
        Case{"vote-question", std::string(66, 'q'), false, ""},
        Case{"vote-answer-2", std::string(51, 'a'), false, ""},
        Case{"vote-answer-2", "tab\there", false, ""},
        Case{"vote-answer-2", "line\nend", false, ""},
        Case{"max-bet", "0", true, "0 (no maximum)"},
        Case{"max-bet", "-5", true, "-5 (no maximum)"},
        Case{"max-bet", "1e6", true, "1e+06"}, Case{"max-bet", "0.1", true, "0.1"},
        Case{"max-bet", "3.4e38", true, "3.4e+38"}, Case{"max-bet", "1e39", false, ""},
        Case{"max-bet", "-1e39", false, ""}, Case{"max-bet", "1e400", false, ""},
        Case{"max-bet", "inf", false, ""}, Case{"max-bet", "nan", false, ""},
        Case{"max-bet", "ten", false, ""}, Case{"max-bet", "10,000", false, ""},
        Case{"max-bet", "", false, ""}));

TEST(SettingsTest, EveryOptionIsFoundByItsName) {
  // Each lookup must return the table entry's own address, not a copy.
  for (const Field& f : fields()) EXPECT_EQ(find_field(f.option), &f);
  EXPECT_EQ(find_field("games"), nullptr);
  EXPECT_EQ(find_field(""), nullptr);
}

// A new installation asks a question with five answers and allows play.
TEST(SettingsTest, DefaultsOfANewInstallation) {
  // A new installation must have a non-empty question and non-empty answers, and the counts must
  // be above zero so that callers can play.
  Settings s = default_settings();
  for (const char* option : {"vote-question", "vote-answer-1", "vote-answer-2",
                             "vote-answer-3", "vote-answer-4", "vote-answer-5"}) {
    EXPECT_NE(show_value(s, field(option)), "\"\"") << option;
  }
  EXPECT_EQ(show_value(s, field("games-per-day")), "3");
  EXPECT_EQ(show_value(s, field("jousts-per-call")), "3");
  EXPECT_EQ(show_value(s, field("fights-per-call")), "20");
  EXPECT_EQ(show_value(s, field("slot-level")), "3");
  EXPECT_EQ(show_value(s, field("casino-level")), "5");
  EXPECT_EQ(show_value(s, field("rankings-name")), "\"rankings\"");
  EXPECT_EQ(show_value(s, field("bulletin-path")), "\"\"");
  EXPECT_EQ(show_value(s, field("max-bet")), "10000");
}

}  // namespace
}  // namespace gameconfig
