/*
 * Runs the jousting arena. jousting() lets the caller in only while joust.jouststoday is below
 * world.cfg.joustspercall, shows the greeting, then loops over a menu whose keys dispatch through
 * kArenaChoices. A challenge passes through joustcharacter, then checkjoustokay, then
 * commencejoust. The ticket is spent in checkjoustokay before the first pass. commencejoust keeps
 * a local JoustScore and rides passes through joustnow until three are won or lost; then won_joust
 * or lost_joust updates both characters' records and writes the joust log. Printed numbers and
 * names go through the shared session.extra buffer.
 */
#include "joust/jousting.h"

#include <string>
#include <string_view>

#include "data/arena_logs.h"
#include "data/gamefiles.h"
#include "data/world.h"
#include "door/input.h"
#include "door/session.h"
#include "door/terminal.h"
#include "door/timelimit.h"
#include "joust/joust.h"
#include "joust/joust_log.h"
#include "joust/joust_pass.h"
#include "joust/joust_reward.h"
#include "joust/opponents.h"

namespace {

// Scored passes that end a joust. Passes that neither win nor lose add to neither tally, so a
// joust can run well past three passes.
constexpr int16_t kPassesToWin = 3;
// A won joust that took at least this many passes, unscored ones included, earns the marvelous
// experience. For example, 5 misses and 3 hits make 8 passes and qualify; 4 misses and 3 hits make
// 7 and do not.
constexpr int16_t kMarvelousPasses = 8;
// The scan pauses with -More- after this many listed characters.
constexpr int kScanPage = 5;

struct ArenaChoice {
  char key;
  void (*run)();
};

constexpr char kLeave = '4';
// Searched in order by run_choice. The leave key is kept out of the table because it ends the loop
// in jousting() rather than running an action.
constexpr ArenaChoice kArenaChoices[] = {
    {'1', scanjoust},
    {'2', joustcharacter},
    {'3', viewjousts},
    {'*', resetjoustrecord},
};

// Lives only for the duration of commencejoust, so a quit joust leaves no trace of its passes
// anywhere.
struct JoustScore {
  int16_t passes = 0;
  int16_t won = 0;
  int16_t lost = 0;
};

// True while the call has jousts left. With jouststoday at 0, an allowance of 0 or below turns the
// caller away at the gate.
bool tickets_left() { return joust.jouststoday < world.cfg.joustspercall; }

void more() {
  pwhite("-More-");
  getstring();
}

void turned_away() {
  pgreen("The Black Knight Guards the Entrace to the Epic Arena of Tharnviks..\n\r");
  pred("He pushes his Lance in your Throat and....\n\r");
  pred("says, 'Sorry, you cannot enter without Tickets Squire..'\n\r");
}

void greeting() {
  pyellow("Y E   O L D   J O U S T I N G   A R E N A\n\r");
  pred("The Black Knight Guards the Entrance to the Epic Arena of Tharnviks..");
  pwhite("\n\r");
  pgreen("He nods and a Samauri Opens the Golden Gates for you...\n\r");
  pwhite("\n\r\n\r");
  pyellow("-More-");
  getstring();
  pwhite("\n\r\n\r");
  pyellow("Y E   O L D   J O U S T I N G   A R E N A\n\r");
}

void arena_menu() {
  pwhite("\n\r");
  pblue("   1 -->  Scan for possible opponents!\n\r");
  pblue("   2 -->  Joust a Character!\n\r");
  pblue("   3 -->  View Todays Jousts!\n\r");
  pblue("   4 -->  Quit\n\r");
  pblue("   * -->  Reset Joust Wins & Losses\n\r\n\r");
  pgreen("What do you want to do --> ");
}

// Runs the arena choice `key`; "4" is handled by the caller.
void run_choice(char key) {
  for (const ArenaChoice& choice : kArenaChoices) {
    if (choice.key != key) continue;
    choice.run();
    return;
  }
  // Any key with no entry lands here, including an empty answer or a leading space. No newline
  // follows, so the menu's own leading newline comes straight after.
  pgreen("Invalid Selection");
}

// Formats one integer into session.extra and hands that buffer to the given colour printer.
void print_number(void (*printer)(std::string_view), const char* fmt, int value) {
  session.extra = format(fmt, value);
  printer(session.extra);
}

void show_score(const JoustScore& score) {
  pwhite("\n\r");
  pblue("Passes -->  ");
  print_number(pwhite, "%d\n\r", score.passes);
  pblue("Wins   -->  ");
  print_number(pwhite, "%d\n\r", score.won);
  pblue("Losses -->  ");
  print_number(pwhite, "%d\n\r\n\r", score.lost);
  pgreen("J --> Joust\n\r");
  pgreen("Q --> Quit\n\r\n\r");
  pred("What's Your Decision --> ");
}

// Every pass adds to passes. Only kPassWon or kPassLost moves a tally, so any other result from
// joustnow is a pass with no score.
void ride_pass(int16_t slot, JoustScore& score) {
  int16_t result = joustnow(slot);
  ++score.passes;
  if (result == kPassWon) ++score.won;
  if (result == kPassLost) ++score.lost;
}

// The sum is taken in int and narrowed back to int16_t to match the 16-bit record fields.
int16_t plus_one(int16_t count) { return static_cast<int16_t>(count + 1); }

void won_joust(int16_t slot, int16_t passes) {
  character_rec& me = player();
  pblue("Congratulations...You won the Joust...\n\r");
  me.joustwins = plus_one(me.joustwins);
  // passes counts unscored passes too; see kMarvelousPasses.
  bool marvelous = passes >= kMarvelousPasses;
  double experience = joustexperience(me.level, marvelous);
  double gold = joustgold(me.level);
  pgreen(marvelous ? "\n\rFor such a marvelous Joust you gain " : "\n\rFor such a joust you gain ");
  session.extra = format("%.0f ", experience);
  pwhite(session.extra);
  pgreen("Experience Points and...\n\r");
  pyellow("You also gain ");
  session.extra = format("%.0f ", gold);
  pred(session.extra);
  pyellow("Gold Pieces...");
  pwhite("\n\r");
  // The reward is stored from the same values just printed, so the shown and stored amounts agree.
  me.gold += gold;
  me.experience += experience;
  character_rec& opponent = world.character[slot];
  opponent.joustlosses = plus_one(opponent.joustlosses);
  writewin(slot);
}

void lost_joust(int16_t slot) {
  character_rec& me = player();
  pblue("The crowd throws Rotten Food at you...You Lost The Joust...\n\r");
  me.joustlosses = plus_one(me.joustlosses);
  character_rec& opponent = world.character[slot];
  opponent.joustwins = plus_one(opponent.joustwins);
  writeloss(slot);
}

}  // namespace

void jousting() {
  calctimeleft();
  // Checked once on entry, so a caller without tickets never sees the greeting or the menu.
  if (!tickets_left()) {
    turned_away();
    return;
  }
  greeting();
  for (;;) {
    calctimeleft();
    arena_menu();
    getstring();
    // Only the first character of the answer selects. So "41" leaves, while "  4" starts with a
    // space and is an invalid selection.
    char key = session.command_string[0];
    pwhite("\n\r");
    if (key == kLeave) return;
    run_choice(key);
    // Rechecked after every choice, not only after jousts. Once the last ticket is spent, even by
    // a joust that was quit, the arena closes without showing the menu again.
    if (!tickets_left()) {
      pgreen("\n\rYou have used up all your tickets today for the Epic Arena\n\r");
      return;
    }
  }
}

void scanjoust() {
  pyellow("Scanning for possible Joust Opponents..");
  pwhite("\n\r\n\r");
  int shown = 0;
  for (int16_t slot = 0; slot < kSlots; ++slot) {
    if (slot == world.location) continue;
    printjoustname(slot);
    printjoustlevel(slot);
    pgreen(joustword(joustdifference(slot)).scan);
    // Pauses after the 5th, 10th, 15th and later multiples of five entries. The caller's own slot
    // is skipped and not counted.
    if (++shown % kScanPage != 0) continue;
    more();
    pwhite("\n\r");
  }
  // A closing pause always follows the list, whether or not the last entry made a multiple of
  // five.
  more();
}

void joustcharacter() {
  pblue("Who do you wish to joust # --> ");
  getstring();
  int16_t slot = command_number();
  // Any number outside 1 to kSlots-1, slot 0 included, returns with no message and no ticket
  // spent.
  if (slot < 1 || slot >= kSlots) return;
  checkjoustokay(slot);
}

void checkjoustokay(int16_t slot) {
  if (slot == world.location) {
    pgreen("\n\rYou cannot Joust yourself Sir...\n\r");
    return;
  }
  pwhite("\n\r\n\r");
  // d is the opponent's rating minus the caller's, and only -10 to 10 inclusive may joust. With
  // the caller at 12, an opponent at 2 gives -10 and is accepted; one at 1 gives -11 and is
  // refused.
  int16_t d = joustdifference(slot);
  if (d < -10) {
    pgreen("To Joust someone that low would be unfair!!!\n\r");
    return;
  }
  if (d > 10) {
    pmagenta("To Joust Someone Of Such Great Strength Would be suicide!!\n\r");
    return;
  }
  pred("Jousting shall commence momentarily...\n\r");
  // Spent before the first pass, so quitting the joust still uses the ticket. The refusals above
  // return before this line and cost nothing.
  ++joust.jouststoday;
  commencejoust(slot);
}

void commencejoust(int16_t slot) {
  session.extra = format("%s ", std::string(text_of(world.character[slot].name)).c_str());
  pgreen(session.extra);
  pyellow("Raises His Lance at the King...");
  pblue("\n\rYou also Raise your Lance at the King...\n\r");
  JoustScore score;
  // Ends when either tally reaches three. Q returns from inside the loop, before any record,
  // reward or log entry is made.
  while (score.won < kPassesToWin && score.lost < kPassesToWin) {
    show_score(score);
    getstring();
    pwhite("\n\r");
    char key = command_key();
    if (key == 'Q') return;
    if (key == 'J') {
      ride_pass(slot, score);
    } else {
      pwhite("Invalid Selection\n\r");
    }
  }
  // Reached only when a tally ends the loop, so exactly one of won_joust or lost_joust runs.
  if (score.won >= kPassesToWin) {
    won_joust(slot, score.passes);
  } else {
    lost_joust(slot);
  }
}

void resetjoustrecord() {
  pwhite("\n\r");
  pred("It is done my Lord\n\r\n\r");
  // Clears only the caller's record, putting their rating at 0. That shifts which opponents fall
  // within checkjoustokay's range of -10 to 10.
  player().joustwins = 0;
  player().joustlosses = 0;
}
