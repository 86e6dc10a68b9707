#include "joust/fight_outcomes.h"

#include <gtest/gtest.h>

#include "joust/joust_test_support.h"

namespace {

using namespace joust_test;

void outcomes_menu(Transcript& t, const char* typed) {
  t.green("1 -->  Epic Arena\n\r")
      .green("2 -->  Mystical Arena\n\r\n\r")
      .red("Which key --> ")
      .typed(typed)
      .white("\n");
}

std::string dos_lines(const char* word, int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += word + std::to_string(i) + "\r\n";
  return text;
}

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

TEST(FightOutcomes, MissingLogs) {
  AnnCalls ann(false);
  for (const char* line : {"1\r", "2\r", "\r"}) ann.call.caller->type(line);
  ann.call.run([] { viewfights(); });
  EXPECT_NE(ann.call.output().find("Which key --> 1\n\n\rThere have been no Jousts today...\n\r"
                                   "1 -->  Epic Arena\n\r2 -->  Mystical Arena\n\r\n\r"
                                   "Which key --> 2\n\n\r1 -->  Epic Arena"),
            std::string::npos);
}

}  // namespace
