/*
 * Checks viewjousts against written joust logs, including logs from the win and loss writers,
 * paging answers and a missing log. It also checks a won joust whose log cannot be written.
 */
#include "joust/joust_log.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "data/arena_logs.h"
#include "joust/joust_test_support.h"
#include "joust/jousting.h"

namespace {

using namespace joust_test;

std::string spaces(size_t n) { return std::string(n, ' '); }

// Numbers lines from `first` to `last`, each ended by CR LF; (1, 2) gives joust 1 and joust 2.
std::string dos_lines(int first, int last) {
  std::string text;
  for (int i = first; i <= last; ++i) text += "joust " + std::to_string(i) + "\r\n";
  return text;
}

// The lines as DisplayChar sends them.
std::string sent_lines(int first, int last) { return dos_lines(first, last); }

// Directories at both log paths leave nothing writable. Ann and Bob both rate 0, so the chosen
// second draws 2 modulo 3, a winning pass, and the win still updates both records and Ann's
// experience.
TEST(JoustLog, AJoustWonWithNoWritableLogStillCounts) {
  AnnCalls ann(false);
  std::filesystem::create_directory(ann.call.dir() + "/jousts.ans");
  std::filesystem::create_directory(ann.call.dir() + "/jousts.asc");
  ann.call.clock.set(second_where([](int draw) { return draw % 3 == 2; }));
  for (int i = 0; i < 3; ++i) ann.call.caller->type("J\r");
  EXPECT_EQ(ann.call.run([] { commencejoust(kBob); }), -1);
  const std::string out = ann.call.output();
  EXPECT_EQ(out.substr(out.size() - 16), "Gold Pieces...\n\r");
  EXPECT_EQ(world.character[kAnn].joustwins, 1);
  EXPECT_EQ(world.character[kBob].joustlosses, 1);
  EXPECT_GT(double(world.character[kAnn].experience), 0);
}

// The plain file is written under an upper-case name and is still found. Blank lines are not
// shown, nor anything after the Ctrl-Z byte.
TEST(JoustLog, ViewShowsTheFormForTheCallersColour) {
  for (bool colour : {false, true}) {
    AnnCalls ann(colour);
    ann.call.write_file("jousts.ans", "\x1b[32m  Ann vs. Bob\r\n\x1b[31m Ann\x1b[0m\r\n\r\n");
    ann.call.write_file("JOUSTS.ASC", "  Ann vs. Bob\r\n\r\n Ann\r\n\r\n\x1a after the end");
    viewjousts();
    EXPECT_EQ(ann.call.output(), colour ? "\x1b[37m\n\r\x1b[32m  Ann vs. Bob\r\n\x1b[31m Ann\x1b[0m\r\n"
                                        : "\n\r  Ann vs. Bob\r\n Ann\r\n")
        << colour;
  }
}

// A won and a lost record share one layout: the match line after 34 spaces, the named rider after
// 38, Ann for a win and Bob for a loss.
TEST(JoustLog, AWonAndALostRecordShowAlike) {
  const std::string match = spaces(34) + "Ann vs. Bob\r\n";
  const std::string indent = spaces(38);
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
    AnnCalls ann(c.colour);
    c.won ? writewin(kBob) : writeloss(kBob);
    viewjousts();
    EXPECT_EQ(ann.call.output(), c.expected) << c.colour << c.won;
  }
}

TEST(JoustLog, AMissingLogSaysThereAreNoJousts) {
  for (bool colour : {false, true}) {
    AnnCalls ann(colour);
    viewjousts();
    EXPECT_EQ(ann.call.output(), colour ? "\x1b[37m\n\r\x1b[32mThere have been no Jousts today...\n\r"
                                        : "\n\rThere have been no Jousts today...\n\r");
  }
}

TEST(JoustLog, PagedEveryTwentyTwoLines) {
  constexpr const char* kPause = "[C]ontinue, S)top, N)on-Stop";
  struct Case {
    const char* answers;  // one per pause
    std::string shown;    // after the leading line end
  } cases[] = {
      {"\r\r", sent_lines(1, 22) + kPause + "\n\r" + sent_lines(23, 44) + kPause + "\n\r" +
                   sent_lines(45, 50)},
      {"s\r", sent_lines(1, 22) + kPause + "s\n\r"},
      {"N\r", sent_lines(1, 22) + kPause + "N\n\r" + sent_lines(23, 50)},
      {"xyz\rS\r", sent_lines(1, 22) + kPause + "xyz\n\r" + sent_lines(23, 44) + kPause + "S\n\r"},
  };
  for (const Case& c : cases) {
    AnnCalls ann(false);
    ann.call.write_file("jousts.asc", dos_lines(1, 50));
    std::string answers = c.answers;
    // Types each answer as its own line, split after every carriage return.
    for (size_t at = 0; at < answers.size();) {
      size_t end = answers.find('\r', at) + 1;
      ann.call.caller->type(answers.substr(at, end - at));
      at = end;
    }
    EXPECT_EQ(ann.call.run([] { viewjousts(); }), -1);
    EXPECT_EQ(ann.call.output(), "\n\r" + c.shown) << c.answers;
  }
}

}  // namespace
