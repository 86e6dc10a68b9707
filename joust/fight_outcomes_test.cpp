/*
 * Drives viewfights and viewdungeon through a scripted call and compares the bytes sent. It covers
 * the colour and plain log forms, paging, a missing log, and how arena entries from the win and
 * loss writers look.
 */
#include "joust/fight_outcomes.h"

#include <gtest/gtest.h>

#include "data/arena_logs.h"
#include "data/gamefiles.h"
#include "data/world.h"
#include "joust/joust_test_support.h"
#include "tests/support/call_harness.h"

namespace {

using namespace joust_test;

// Appends one round of the menu as the caller sees it, with the typed key echoed between the
// prompt and the white line end.
void outcomes_menu(Transcript& t, const char* typed) {
  t.green("1 -->  Epic Arena\n\r")
      .green("2 -->  Mystical Arena\n\r\n\r")
      .red("Which key --> ")
      .typed(typed)
      .white("\n");
}

// Builds `count` numbered lines, each ended by CR LF; dos_lines("duel ", 2) gives duel 1 and duel
// 2.
std::string dos_lines(const char* word, int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += word + std::to_string(i) + "\r\n";
  return text;
}

// Picks the joust log, the arena log and the joust log again, then leaves with 3, an empty line or
// x. Each pick opens with a white line end before the log text.
TEST(FightOutcomes, ShowsEitherLogUntilAnotherKey) {
  for (bool colour : {false, true}) {
    for (const char* leave : {"3", "", "x"}) {
      AnnCalls ann(colour);
      ann.call.write_file(colour ? "jousts.ans" : "jousts.asc", "Ann vs. Bob\r\n");
      ann.call.write_file(colour ? "mystical.ans" : "mystical.asc", "Bob beat Ann\r\n");
      for (const char* line : {"1\r", "2\r", "1\r"}) ann.call.caller->type(line);
      ann.call.caller->type(std::string(leave) + "\r");
      EXPECT_EQ(ann.call.run([] { viewfights(); }), -1);
      Transcript t(colour);
      t.white("\n\r").blue("        V I E W   F I G H T   O U T C O M E S\n\r\n\r");
      outcomes_menu(t, "1");
      t.white("\n\r").typed("Ann vs. Bob\r\n");
      outcomes_menu(t, "2");
      t.white("\n\r").typed("Bob beat Ann\r\n");
      outcomes_menu(t, "1");
      t.white("\n\r").typed("Ann vs. Bob\r\n");
      outcomes_menu(t, leave);
      EXPECT_EQ(ann.call.output(), t.str()) << colour << " " << leave;
    }
  }
}

TEST(FightOutcomes, BothLogsArePaged) {
  AnnCalls ann(false);
  ann.call.write_file("jousts.asc", dos_lines("joust ", 23));
  ann.call.write_file("mystical.asc", dos_lines("duel ", 23));
  for (const char* line : {"1\r", "\r", "2\r", "n\r", "\r"}) ann.call.caller->type(line);
  ann.call.run([] { viewfights(); });
  const std::string out = ann.call.output();
  const std::string joust_page = dos_lines("joust ", 22) + "[C]ontinue, S)top, N)on-Stop\n\rjoust 23\r\n";
  const std::string duel_page = dos_lines("duel ", 22) + "[C]ontinue, S)top, N)on-Stop" + "n\n\rduel 23\r\n";
  EXPECT_NE(out.find("Which key --> 1\n\n\r" + joust_page + "1 -->  Epic Arena"), std::string::npos);
  EXPECT_NE(out.find("Which key --> 2\n\n\r" + duel_page + "1 -->  Epic Arena"), std::string::npos);
}

// Neither log exists. The joust pick prints the no-jousts line, while the arena pick prints only
// its line end and the menu comes straight back.
TEST(FightOutcomes, MissingLogs) {
  AnnCalls ann(false);
  for (const char* line : {"1\r", "2\r", "\r"}) ann.call.caller->type(line);
  ann.call.run([] { viewfights(); });
  EXPECT_NE(ann.call.output().find("Which key --> 1\n\n\rThere have been no Jousts today...\n\r"
                                   "1 -->  Epic Arena\n\r2 -->  Mystical Arena\n\r\n\r"
                                   "Which key --> 2\n\n\r1 -->  Epic Arena"),
            std::string::npos);
}

std::string numbered_lines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "line " + std::to_string(i) + "\r\n";
  return text;
}

// The .ans and .asc files differ only by the colour code, so the output shows which form was read.
// Colour mode also sends the white code before the line end.
TEST(ArenaLog, ColourCallerGetsTheAnsiFormPlainCallerThePlainForm) {
  for (bool colour : {true, false}) {
    CallHarness call;
    call.remote(colour);
    call.write_file("mystical.ans", "\x1b[32m  Ann vs. Bob\r\n");
    call.write_file("mystical.asc", "  Ann vs. Bob\r\n");
    viewdungeon();
    EXPECT_EQ(call.output(), colour ? "\x1b[37m\n\r\x1b[32m  Ann vs. Bob\r\n" : "\n\r  Ann vs. Bob\r\n");
  }
}

// Writes an entry as Ann, at location 3, against Bob in slot 7. The match line is indented 34
// spaces and the named rider 38: Ann for a win, Bob for a loss, red in colour mode.
TEST(ArenaLog, AWonAndALostEntryShowAlike) {
  const std::string match = std::string(34, ' ') + "Ann vs. Bob\r\n";
  const std::string indent(38, ' ');
  struct Case {
    bool colour;
    bool won;
    std::string expected;
  } cases[] = {
      {false, true, "\n\r" + match + indent + "Ann\r\n"},
      {false, false, "\n\r" + match + indent + "Bob\r\n"},
      {true, true, "\x1b[37m\n\r\x1b[32m" + match + "\x1b[31m" + indent + "Ann\x1b[0m\r\n"},
      {true, false, "\x1b[37m\n\r\x1b[32m" + match + "\x1b[31m" + indent + "Bob\x1b[0m\r\n"},
  };
  for (const Case& c : cases) {
    CallHarness call;
    call.new_game();
    set_text(world.character[3].name, "Ann");
    set_text(world.character[7].name, "Bob");
    world.location = 3;
    call.remote(c.colour);
    c.won ? writedungeonwin(7) : writedungeonloss(7);
    viewdungeon();
    EXPECT_EQ(call.output(), c.expected) << c.colour << c.won;
  }
}

// A log of exactly 22 lines still pauses once after its last line.
TEST(ArenaLog, TwentyTwoLinesPauseOnceAfterTheLast) {
  CallHarness call;
  call.remote(false);
  call.write_file("mystical.asc", numbered_lines(22));
  call.caller->type("\r");
  viewdungeon();
  const std::string out = call.output();
  EXPECT_EQ(out, "\n\r" + numbered_lines(22) + "[C]ontinue, S)top, N)on-Stop\n\r");
}

TEST(ArenaLog, MissingLogShowsNothingMore) {
  CallHarness call;
  call.remote(false);
  viewdungeon();
  EXPECT_EQ(call.output(), "\n\r");
}

}  // namespace
