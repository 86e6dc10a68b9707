/*
 * Drives the town's vote through scripted calls. Each test first calls start(), which builds a
 * fresh game, stores the question, the five answers and the counts in vote.rec, and sets the
 * caller's level and gold. The test then queues typed keys and runs voting(), or command() for the
 * town letter. It checks the exact screen text, the counts read back from vote.rec and the
 * caller's gold. The helpers rebuild the menu, question and results screens character for
 * character, so any change to wording or spacing in voting() shows up here as a mismatch.
 */
#include "temple/voting.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "data/gamefiles.h"
#include "data/world.h"
#include "door/session.h"
#include "game/command.h"
#include "tests/support/call_harness.h"

namespace {

// results() pads each of these answers to a fixed column, so their lengths decide the filler in
// every expected results screen.
const char* const kAnswers[5] = {"Dragons", "Gold", "Ale", "Quests", "Nothing at all"};

// A caller without colour in slot 0 at `level` with 500 gold; the question and
// answers in the configuration, and vote.rec holding `votes`.
void start(CallHarness& call, int16_t level, vote_rec votes) {
  call.new_game();
  call.login("Tharnviks");
  call.remote(false);
  // The results screen pays 100 gold per level, so level 10 turns the 500 gold set next into 1500.
  player().level = level;
  player().gold = 500;
  set_text(world.cfg.votequestion, "What should the realm have more of?");
  for (int k = 0; k < 5; ++k) set_text(world.cfg.votechoices[k], kAnswers[k]);
  // An ASSERT in a void helper returns only from start(); the calling test keeps running, so a
  // failed save also shows up as later mismatches.
  ASSERT_TRUE(save_votes(votes));
}

// Reads vote.rec back from disk, so the tests see what voting() wrote rather than what it holds in
// memory; a failed load is reported as a test failure.
vote_rec votes_on_disk() {
  vote_rec votes{};
  EXPECT_TRUE(load_votes(votes));
  return votes;
}

// For example, counts of {3,1,0,0,0} become "3 1 0 0 0 ", with a trailing space, which every
// expectation repeats.
std::string counts(const vote_rec& v) {
  std::string text;
  for (int16_t n : v.votes) text += std::to_string(n) + " ";
  return text;
}

// The typed key is echoed right after "Which --> ", which is why expectations append "1" or "2" to
// this text.
const std::string kVotingMenu =
    "Would you like to:\n\r\n\r1) Vote\n\r2) View Voting Information\n\r\n\rWhich --> ";

const std::string kQuestion =
    "What should the realm have more of?\n\r\n\r1) Dragons\n\r2) Gold\n\r3) Ale\n\r4) Quests\n\r"
    "5) Nothing at all\n\r\n\rWhich # --> ";

// The results screen, up to the wait for Return; `rows` are the five lines after
// each answer's arrow and filler, `total` the totals' figure.
std::string results(const std::string (&rows)[5], const std::string& total) {
  // Each row is "answer --> " padded with spaces to 50 columns, then the count and percent. For
  // example, "Gold --> " is 9 wide, so 41 spaces follow it. The fifth row ends with a blank line
  // before the totals.
  std::string text =
      "\n\r\n\r  Description                                     Votes   Percent\n\r\n\r";
  for (int k = 0; k < 5; ++k) {
    std::string label = std::string(kAnswers[k]) + " --> ";
    // Precondition: each label is at most 50 characters, because 50 - label.size() is unsigned and
    // would wrap. LongAnswersGetNoFiller therefore searches the output instead of calling this.
    text += label + std::string(50 - label.size(), ' ') + rows[k] + (k < 4 ? "\n\r" : "\n\r\n\r");
  }
  return text + "  Totals                                      -->  " + total +
         "    100.0%\n\r\n\r\n\r         Press Return to Continue\n\r";
}

// Counts 2,1,0,0,0 plus one vote for answer 1 give 3 and 1 out of 4, shown as 75.0% and 25.0%.
TEST(Voting, AVoteIsWrittenAtOnceAndTheResultsPay) {
  CallHarness call;
  start(call, 10, {{2, 1, 0, 0, 0}});
  // Keys: menu item 1, answer 1, then Return to leave the results screen.
  call.answer("1\r1\r\r");
  EXPECT_EQ(call.run([] { voting(); }), -1);
  const std::string rows[5] = {"   3     75.0%", "   1     25.0%", "   0      0.0%",
                               "   0      0.0%", "   0      0.0%"};
  EXPECT_EQ(call.output(), kVotingMenu +
                               "1\n\r                    Welcome to Tharnviks Voting\n\r\n\r"
                               "Please answer the following question!\n\r\n\r" +
                               kQuestion +
                               "1\n\r\n\rThank You For Your Vote!  You Shall Be Rewarded!" +
                               results(rows, "  4"));
  EXPECT_EQ(counts(votes_on_disk()), "3 1 0 0 0 ");
  EXPECT_EQ(double(player().gold), 1500) << "100 gold per level";
  EXPECT_EQ(call.clock.now(), CallHarness::kStart + 1);
}

// The second voting() in the same call is refused, so the count for answer 5 and the gold (100 at
// level 1) each rise only once.
TEST(Voting, OneVotePerCall) {
  CallHarness call;
  start(call, 1, {{0, 0, 0, 0, 0}});
  // The final "1" goes to the second menu, which answers with the refusal instead of the question.
  call.answer("1\r5\r\r1\r");
  call.run([] {
    voting();
    voting();
  });
  std::string out = call.output();
  // 47 is the length of the echoed "1", two line ends, the 40-character refusal and its line end.
  EXPECT_EQ(out.substr(out.size() - kVotingMenu.size() - 47),
            kVotingMenu + "1\n\r\n\r*** You have already Voted for Today ***\n\r");
  EXPECT_EQ(counts(votes_on_disk()), "0 0 0 0 1 ");
  EXPECT_EQ(double(player().gold), 600) << "paid once, for the one results screen";
}

TEST(Voting, InvalidAnswersAskAgain) {
  CallHarness call;
  start(call, 1, {{0, 0, 0, 0, 0}});
  // Answer 6, a bare Return and "x" are each rejected; the -More- after each message takes the
  // next Return. Only then is 3 accepted, and the last Return leaves the results.
  call.answer("1\r6\r\r\r\rx\r\r3\r\r");
  call.run([] { voting(); });
  const std::string again = "\n\rInvalid Selection.  Try Again!\n\r-More-\n\r";
  std::string out = call.output();
  EXPECT_NE(out.find(kQuestion + "6" + again + kQuestion + again + kQuestion + "x" + again +
                     kQuestion + "3\n\r\n\rThank You"),
            std::string::npos);
  EXPECT_EQ(counts(votes_on_disk()), "0 0 1 0 0 ");
}

TEST(Voting, ViewingReadsTheFileAndPaysEachTime) {
  // A count is printed after one space in at least three columns, so 1000 widens its row by one.
  // All-zero counts show 0.0% and a total of 0, and 1 of 3 rounds to 33.3%.
  struct Case {
    vote_rec votes;
    std::string rows[5];
    const char* total;
  } cases[] = {
      {{{0, 0, 0, 0, 0}},
       {"   0      0.0%", "   0      0.0%", "   0      0.0%", "   0      0.0%", "   0      0.0%"},
       "  0"},
      {{{1, 1, 1, 0, 0}},
       {"   1     33.3%", "   1     33.3%", "   1     33.3%", "   0      0.0%", "   0      0.0%"},
       "  3"},
      {{{1000, 0, 0, 0, 3000}},
       {" 1000     25.0%", "   0      0.0%", "   0      0.0%", "   0      0.0%", " 3000     75.0%"},
       "4000"},
  };
  for (const Case& c : cases) {
    CallHarness call;
    start(call, 3, c.votes);
    // View twice in one call: unlike voting, viewing is not limited, and each view pays 300 at
    // level 3 without changing vote.rec.
    call.answer("2\r\r2\r\r");
    call.run([] {
      voting();
      voting();
    });
    std::string once = kVotingMenu + "2" + results(c.rows, c.total);
    EXPECT_EQ(call.output(), once + once);
    EXPECT_EQ(double(player().gold), 500 + 2 * 300);
    EXPECT_EQ(counts(votes_on_disk()), counts(c.votes));
  }
}

TEST(Voting, OtherMenuAnswersReturnToTown) {
  // Anything but 1 or 2, including a bare Return, is only echoed before the call goes back to the
  // town; no gold is paid.
  for (const char* typed : {"\r", "3\r", "v\r", "0\r", "9\r"}) {
    CallHarness call;
    start(call, 1, {{0, 0, 0, 0, 0}});
    call.answer(typed);
    call.run([] { voting(); });
    // The expected echo is the typed text without its final Return.
    EXPECT_EQ(call.output(), kVotingMenu + std::string(typed, std::string(typed).size() - 1));
    EXPECT_EQ(double(player().gold), 500);
  }
}

TEST(Voting, LongAnswersGetNoFiller) {
  CallHarness call;
  start(call, 1, {{0, 0, 0, 0, 0}});
  // 45 characters plus " --> " fill exactly 50 columns, and 50 characters overflow them; in both
  // cases the count follows directly with no filler.
  const std::string longest(50, 'a');
  const std::string fits(45, 'b');  // "%s --> " is exactly 50 wide
  set_text(world.cfg.votechoices[0], longest.c_str());
  set_text(world.cfg.votechoices[1], fits.c_str());
  call.answer("2\r\r");
  call.run([] { voting(); });
  std::string out = call.output();
  EXPECT_NE(
      out.find(longest + " -->    0      0.0%\n\r" + fits + " -->    0      0.0%\n\rAle --> "),
      std::string::npos);
}

TEST(Voting, RewardFollowsTheLevelAndNeverTakesGold) {
  struct Case {
    int16_t level;
    double reward;
  } cases[] = {{1, 100}, {327, 32700}, {328, 32800}, {1000, 100000}, {0, 0}, {-4, 0}};
  for (const Case& c : cases) {
    CallHarness call;
    start(call, c.level, {{0, 0, 0, 0, 0}});
    call.answer("2\r\r");
    call.run([] { voting(); });
    EXPECT_EQ(double(player().gold), 500 + c.reward) << c.level;
  }
}

TEST(Voting, ACountAtTheTopStaysThere) {
  CallHarness call;
  // 32767 is the largest 16-bit count; a vote for that answer leaves it there instead of wrapping
  // to a negative number.
  start(call, 1, {{32767, 0, 0, 0, 0}});
  call.answer("1\r1\r\r");
  call.run([] { voting(); });
  EXPECT_EQ(counts(votes_on_disk()), "32767 0 0 0 0 ");
}

TEST(Voting, VotesCastElsewhereSinceStartAreKept) {
  CallHarness call;
  start(call, 1, {{0, 0, 0, 0, 0}});
  // The first voting() only views; the second votes for answer 2 after the test has rewritten the
  // file, so the vote is added to the 5s on disk.
  call.answer("2\r\r1\r2\r\r");
  call.run([] {
    voting();
    save_votes(vote_rec{{5, 5, 5, 5, 5}});
    voting();
  });
  EXPECT_EQ(counts(votes_on_disk()), "5 6 5 5 5 ");
}

TEST(Voting, MissingVoteFileEndsTheCallSilently) {
  for (const char* typed : {"1\r1\r", "2\r"}) {
    CallHarness call;
    start(call, 1, {{0, 0, 0, 0, 0}});
    // With vote.rec gone, both voting and viewing end the call (run gives 0) before any thanks,
    // results or reward.
    std::remove("vote.rec");
    call.answer(typed);
    EXPECT_EQ(call.run([] { voting(); }), 0);
    std::string out = call.output();
    EXPECT_EQ(out.find("Thank You"), std::string::npos);
    EXPECT_EQ(out.find("Description"), std::string::npos);
    EXPECT_EQ(call.file("vote.rec"), "");
    EXPECT_EQ(double(player().gold), 500);
  }
}

TEST(Voting, TownLetterVAndTheFlagResetsWithTheCall) {
  {
    CallHarness call;
    start(call, 1, {{0, 0, 0, 0, 0}});
    // The town prompt takes a lowercase "v". The separate harness below is a new call, and its
    // vote for answer 4 is counted, so the already-voted flag does not carry over.
    call.answer("v\r1\r4\r\r*\r");
    call.run([] { command(); });
    EXPECT_NE(call.output().find("--> v\n\r" + kVotingMenu), std::string::npos);
  }
  CallHarness next;
  start(next, 1, {{0, 0, 0, 1, 0}});
  next.answer("1\r4\r\r");
  next.run([] { voting(); });
  EXPECT_EQ(counts(votes_on_disk()), "0 0 0 2 0 ");
}

}  // namespace
