/*
 * Checks the arena logs against their raw bytes on disk. Each write test calls a public write
 * function with Ann in slot kAnn as the caller and Bob in kBob as the opponent, then compares each
 * form byte for byte; every "\n" the code appends is expected as "\r\n". The read tests write
 * files raw and cover the choice of form by colour, the letter case of a name, dropped carriage
 * returns, a Ctrl-Z end and a missing file.
 */
#include "data/arena_logs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "data/gamefiles.h"
#include "data/test_support.h"
#include "data/world.h"

namespace {

using test_support::GameDir;
using test_support::read_raw;
using test_support::write_raw;

constexpr int16_t kAnn = 3;  // the caller
constexpr int16_t kBob = 7;

std::string spaces(size_t n) { return std::string(n, ' '); }

// A call of `caller` in slot kAnn against `opponent` in slot kBob.
void names(const char* caller, const char* opponent) {
  // Resets the whole world so that no name or location from an earlier case carries over.
  world = World{};
  set_text(world.character[kAnn].name, caller);
  set_text(world.character[kBob].name, opponent);
  // Makes Ann's slot the caller, whose name starts the match line and who wins through writewin.
  world.location = kAnn;
}

TEST(ArenaLogs, JoustRecordsCentreTheirLines) {
  const std::string longest(29, 'W');
  struct Case {
    const char* caller;
    const char* opponent;
    bool won;
    // Each indent is (80 - length) / 2 rounded down. "Ann vs. Bob" has 11 characters, giving 34;
    // "Ann" has 3, giving 38; a 29-letter name plus " vs. Bob" has 37, giving 21.
    size_t match_indent;
    size_t winner_indent;
  } cases[] = {
      {"Ann", "Bob", true, 34, 38},
      {"Ann", "Bob", false, 34, 38},
      {longest.c_str(), "Bob", true, 21, 25},
      {"Al", longest.c_str(), false, 21, 25},
  };
  for (const Case& c : cases) {
    // Each case needs a fresh directory, since every expectation holds exactly one record per log.
    GameDir dir;
    names(c.caller, c.opponent);
    c.won ? writewin(kBob) : writeloss(kBob);
    const std::string match = spaces(c.match_indent) + c.caller + " vs. " + c.opponent;
    const std::string winner = spaces(c.winner_indent) + (c.won ? c.caller : c.opponent);
    // A loss record's "\n\r" is stored as "\r\n\r", and its "\n\r\n\r" end as "\r\n\r\r\n\r".
    const std::string between = c.won ? "\r\n" : "\r\n\r";
    const std::string end = c.won ? "\r\n\r\n" : "\r\n\r\r\n\r";
    // The plain form of a won joust has an empty line between its two lines, which the coloured
    // form does not.
    EXPECT_EQ(read_raw("jousts.asc"), match + (c.won ? "\r\n\r\n" : between) + winner + end)
        << c.caller << c.won;
    EXPECT_EQ(read_raw("jousts.ans"),
              "\x1b[32m" + match + between + "\x1b[31m" + winner + "\x1b[0m" + end)
        << c.caller << c.won;
  }
}

TEST(ArenaLogs, DuelRecordsCentreTheirLines) {
  for (bool won : {true, false}) {
    GameDir dir;
    names("Ann", "Bob");
    won ? writedungeonwin(kBob) : writedungeonloss(kBob);
    const std::string match = spaces(34) + "Ann vs. Bob";
    const std::string winner = spaces(38) + (won ? "Ann" : "Bob");
    EXPECT_EQ(read_raw("mystical.asc"), match + "\r\n" + winner + "\r\n\r\n") << won;
    EXPECT_EQ(read_raw("mystical.ans"),
              "\x1b[32m" + match + "\r\n\x1b[31m" + winner + "\x1b[0m\r\n\r\n")
        << won;
  }
}

TEST(ArenaLogs, AFormThatCannotBeAppendedToIsSkipped) {
  GameDir dir;
  names("Ann", "Bob");
  // A directory under a log's name makes appending to that form fail, so only jousts.asc and
  // mystical.ans get written.
  std::filesystem::create_directory("jousts.ans");
  std::filesystem::create_directory("mystical.asc");
  writewin(kBob);
  writedungeonwin(kBob);
  EXPECT_EQ(read_raw("jousts.asc"), spaces(34) + "Ann vs. Bob\r\n\r\n" + spaces(38) + "Ann\r\n\r\n");
  EXPECT_EQ(read_raw("mystical.ans"),
            "\x1b[32m" + spaces(34) + "Ann vs. Bob\r\n\x1b[31m" + spaces(38) + "Ann\x1b[0m\r\n\r\n");
}

// Each log is read in the form for the caller's colour, in text mode, whatever
// the letter case of its name.
TEST(ArenaLogs, ReadingTakesTheFormForTheColourInTextMode) {
  GameDir dir;
  // Every carriage return is dropped on reading, so "\r\n\r" reads as "\n".
  write_raw("jousts.ans", "\x1b[32mAnn vs. Bob\r\n\r\x1b[31mBob\r\n\r\r\n\r");
  // The Ctrl-Z ends the text, so " after the end" is not read, and the upper-case name is still
  // found as jousts.asc.
  write_raw("JOUSTS.ASC", "Ann vs. Bob\r\n\r\nAnn\r\n\r\n\x1a after the end");
  write_raw("mystical.ans", "\x1b[32mAnn vs. Bob\r\n");
  write_raw("Mystical.Asc", "Ann vs. Bob\r\n");
  struct Case {
    bool (*read)(bool, std::string&);
    bool color;
    const char* expected;
  } cases[] = {
      {read_joust_log, true, "\x1b[32mAnn vs. Bob\n\x1b[31mBob\n\n"},
      {read_joust_log, false, "Ann vs. Bob\n\nAnn\n\n"},
      {read_arena_log, true, "\x1b[32mAnn vs. Bob\n"},
      {read_arena_log, false, "Ann vs. Bob\n"},
  };
  for (const Case& c : cases) {
    std::string text;
    ASSERT_TRUE(c.read(c.color, text)) << c.expected;
    EXPECT_EQ(text, c.expected);
  }
}

TEST(ArenaLogs, AMissingLogIsNotRead) {
  GameDir dir;
  // A failed read must leave this value untouched.
  std::string text = "kept";
  EXPECT_FALSE(read_joust_log(true, text));
  EXPECT_FALSE(read_arena_log(false, text));
  EXPECT_EQ(text, "kept");
}

}  // namespace
