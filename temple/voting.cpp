/*
 * Runs the vote. voting() offers to vote or to view. voting1() allows one vote per call through
 * templestate.hasntvoted, reads the chosen answer and counts it through one() to five(). It then
 * shows the results with votingview(), which prints each answer's count and share and pays a
 * reward. The counts live in templestate.vote, filled by load_votes() or add_vote(), and a failure
 * of either calls exitit().
 */
#include "temple/voting.h"

#include <cstdint>
#include <string>

#include "data/call_tables.h"
#include "data/gamefiles.h"
#include "data/world.h"
#include "door/exits.h"
#include "door/input.h"
#include "door/session.h"
#include "door/terminal.h"
#include "temple/temple_state.h"

namespace {

constexpr int kAnswers = 5;
constexpr int kAnswerColumn = 50;
// Indexed by the answer from chosen_answer(), so entry k counts answer k.
constexpr void (*kCounters[kAnswers])() = {one, two, three, four, five};

std::string answer(int k) { return std::string(text_of(world.cfg.votechoices[k])); }

void read_votes() {
  if (!load_votes(templestate.vote)) exitit();
}

// Adds one vote to answer k (0-4) to vote.rec as it is now, in one step no
// other node comes between (a count at the 16-bit ceiling stays there).
void count_vote(int k) {
  // Answers are 0-based here but passed to add_vote() 1-based.
  if (!add_vote(k + 1, templestate.vote)) exitit();
}

// Shows the question until the caller picks an answer; returns it (0-4).
int chosen_answer() {
  for (;;) {
    session.extra = format("%s\n\r\n\r", std::string(text_of(world.cfg.votequestion)).c_str());
    pgreen(session.extra);
    for (int k = 0; k < kAnswers; ++k) {
      session.extra =
          format(k + 1 < kAnswers ? "%d) %s\n\r" : "%d) %s\n\r\n\r", k + 1, answer(k).c_str());
      pred(session.extra);
    }
    pwhite("Which # --> ");
    getstring();
    char key = session.command_string[0];
    // Only the first character counts; any other line shows an error, waits for -More- and asks
    // again.
    if (key >= '1' && key <= '5') return key - '1';
    pgreen("\n\rInvalid Selection.  Try Again!\n\r");
    pwhite("-More-\n\r");
    getstring();
  }
}

void result_row(int k, float total) {
  session.extra = format("%s --> ", answer(k).c_str());
  pred(session.extra);
  size_t width = session.extra.size();
  // Pads the label to column 50 so the counts line up: a label of 8 characters gets 42 spaces, and
  // a longer one gets none.
  if (width < kAnswerColumn) pwhite(std::string(kAnswerColumn - width, ' '));
  int count = templestate.vote.votes[k];
  // A zero total gives 0% rather than dividing by zero, and 3 of 12 votes show as 25.0%.
  float percent = count == 0 || total == 0 ? 0.0f : count / total * 100;
  session.extra =
      format(k + 1 < kAnswers ? " %3d    %5.1f%%\n\r" : " %3d    %5.1f%%\n\r\n\r", count, percent);
  pwhite(session.extra);
}

// The reward for looking at the results: 100 gold per level, never taken away.
double reward() {
  int level = player().level;
  return level > 0 ? level * 100.0 : 0.0;
}

}  // namespace

void voting() {
  pmagenta("Would you like to:\n\r\n\r");
  pyellow("1) Vote\n\r");
  pyellow("2) View Voting Information\n\r\n\r");
  pmagenta("Which --> ");
  getstring();
  char key = session.command_string[0];
  if (key == '1') voting1();
  if (key == '2') votingview();
}

void voting1() {
  if (templestate.hasntvoted == 0) {
    pyellow("\n\r\n\r*** You have already Voted for Today ***\n\r");
    return;
  }
  // Cleared before the vote is counted, so the votingview() that follows skips the file and shows
  // templestate.vote as count_vote() left it.
  templestate.hasntvoted = 0;
  pblue("\n\r                    Welcome to Tharnviks Voting\n\r\n\r");
  pyellow("Please answer the following question!\n\r\n\r");
  kCounters[chosen_answer()]();
  pyellow("\n\r\n\rThank You For Your Vote!  You Shall Be Rewarded!");
  pause_seconds(1);
  votingview();
}

void votingview() {
  if (templestate.hasntvoted == 1) read_votes();
  float total = 0;
  for (int16_t count : templestate.vote.votes) total += count;
  pwhite("\n\r\n\r");
  pyellow("  Description                                     Votes   Percent");
  pwhite("\n\r\n\r");
  for (int k = 0; k < kAnswers; ++k) result_row(k, total);
  pyellow("  Totals                                      --> ");
  session.extra = format(" %3.0f    100.0%%\n\r\n\r", total);
  pmagenta(session.extra);
  pgreen("\n\r         Press Return to Continue\n\r");
  // Paid on every view, including the one after voting; level 7 adds 700 gold.
  player().gold += reward();
  getstring();
}

void one() { count_vote(0); }
void two() { count_vote(1); }
void three() { count_vote(2); }
void four() { count_vote(3); }
void five() { count_vote(4); }
