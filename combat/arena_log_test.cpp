/*
 * Checks viewdungeon's choice of form by caller colour, and that entries from writedungeonwin and
 * writedungeonloss read back with the right winner. It also covers paging of a long plain log and
 * a missing log.
 */
#include "combat/arena_log.h"

#include <gtest/gtest.h>

#include <string>

#include "data/gamefiles.h"
#include "data/world.h"
#include "tests/support/call_harness.h"

namespace {

std::string dos_lines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "line " + std::to_string(i) + "\r\n";
  return text;
}

TEST(ArenaLog, ColourCallerGetsTheAnsiFormPlainCallerThePlainForm) {
  for (bool colour : {true, false}) {
    CallHarness call;
    call.remote(colour);
    call.write_file("mystical.ans", "\x1b[32m  Ann vs. Bob\r\n");
    call.write_file("mystical.asc", "  Ann vs. Bob\r\n");
    viewdungeon();
    // pwhite adds "\x1b[37m" before the first newline only for a colour caller.
    EXPECT_EQ(call.output(), colour ? "\x1b[37m\n\r\x1b[32m  Ann vs. Bob\r\n" : "\n\r  Ann vs. Bob\r\n");
  }
}

TEST(ArenaLog, AWonAndALostEntryShowAlike) {
  // In the expected output, the 11-character match line is preceded by 34 spaces and the
  // 3-character winner by 38.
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
    // The caller holds slot 3 through world.location, and the opponent is slot 7.
    c.won ? writedungeonwin(7) : writedungeonloss(7);
    viewdungeon();
    EXPECT_EQ(call.output(), c.expected) << c.colour << c.won;
  }
}

TEST(ArenaLog, TwentyTwoLinesPauseOnceAfterTheLast) {
  CallHarness call;
  call.remote(false);
  call.write_file("mystical.asc", dos_lines(22));
  // One Enter answers the single pause.
  call.caller->type("\r");
  viewdungeon();
  const std::string out = call.output();
  // The pause prompt appears once, after all 22 lines.
  EXPECT_EQ(out, "\n\r" + dos_lines(22) + "[C]ontinue, S)top, N)on-Stop\n\r");
}

TEST(ArenaLog, MissingLogShowsNothingMore) {
  CallHarness call;
  call.remote(false);
  // With no file, only the leading newline is printed.
  viewdungeon();
  EXPECT_EQ(call.output(), "\n\r");
}

}  // namespace
