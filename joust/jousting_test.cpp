/*
 * Drives the arena end to end with a scripted caller. Each test types its answers in advance, runs
 * jousting() or one of its steps in a fresh AnnCalls session, and compares the output with a
 * Transcript built from helpers that mirror each screen. Pass outcomes are steered by setting the
 * clock to a second whose random draw gives a hit, a miss or an unseating. Rewards are recomputed
 * from the same seed, and the records, the ticket count and the joust log files are checked after
 * each run.
 */
#include "joust/jousting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <deque>

#include "door/devices.h"
#include "door/terminal.h"
#include "joust/joust.h"
#include "joust/joust_test_support.h"

namespace {

using namespace joust_test;

// Written into the log files before some runs, so the checks show that entries are appended after
// it.
constexpr const char* kHeading = "    T h a r n v i k s   J o u s t   W i n s\r\n\r\n\r\n";
constexpr const char* kLowered =
    "You lower your lance.......\n\rYour opponent Lowers his lance....\n\r\n\r";

// Mirrors the arena greeting. The -More- is answered with an empty line, so nothing is echoed
// before the blank lines that follow it.
void greeting(Transcript& t) {
  t.yellow("Y E   O L D   J O U S T I N G   A R E N A\n\r")
      .red("The Black Knight Guards the Entrance to the Epic Arena of Tharnviks..")
      .white("\n\r")
      .green("He nods and a Samauri Opens the Golden Gates for you...\n\r")
      .white("\n\r\n\r")
      .yellow("-More-")
      .white("\n\r\n\r")
      .yellow("Y E   O L D   J O U S T I N G   A R E N A\n\r");
}

void arena_menu(Transcript& t) {
  t.white("\n\r")
      .blue("   1 -->  Scan for possible opponents!\n\r")
      .blue("   2 -->  Joust a Character!\n\r")
      .blue("   3 -->  View Todays Jousts!\n\r")
      .blue("   4 -->  Quit\n\r")
      .blue("   * -->  Reset Joust Wins & Losses\n\r\n\r")
      .green("What do you want to do --> ");
}

// The menu answered with `choice`.
void choose(Transcript& t, const char* choice) {
  arena_menu(t);
  // The arena prints a newline after reading each menu answer, so every echo is followed by one.
  t.typed(choice).white("\n\r");
}

// Mirrors the score screen shown before each pass, with the three tallies printed as decimal
// numbers.
void score(Transcript& t, int passes, int won, int lost) {
  t.white("\n\r")
      .blue("Passes -->  ")
      .white(std::to_string(passes) + "\n\r")
      .blue("Wins   -->  ")
      .white(std::to_string(won) + "\n\r")
      .blue("Losses -->  ")
      .white(std::to_string(lost) + "\n\r\n\r")
      .green("J --> Joust\n\r")
      .green("Q --> Quit\n\r\n\r")
      .red("What's Your Decision --> ");
}

// One pass: the echoed answer and a newline, the two lowering lines, then the given outcome line.
void pass(Transcript& t, const char* typed, const char* outcome) {
  t.typed(typed)
      .white("\n\r")
      .green("You lower your lance.......\n\r")
      .green("Your opponent Lowers his lance....\n\r\n\r")
      .yellow(outcome);
}

// Ann challenges Bob from the menu: up to the joust's first score.
void challenge_bob(Transcript& t) {
  // Slot 7 is Bob's in these tests. The blank lines after the echo come from checkjoustokay, since
  // joustcharacter prints no newline of its own.
  choose(t, "2");
  t.blue("Who do you wish to joust # --> ")
      .typed("7")
      .white("\n\r\n\r")
      .red("Jousting shall commence momentarily...\n\r")
      .green("Bob ")
      .yellow("Raises His Lance at the King...")
      .blue("\n\rYou also Raise your Lance at the King...\n\r");
  score(t, 0, 0, 0);
}

std::string spaces(int n) { return std::string(static_cast<size_t>(n), ' '); }

TEST(Jousting, TurnedAwayAtTheGateWithoutTickets) {
  struct Case {
    int16_t allowance;
    int16_t used;
  } cases[] = {{0, 0}, {3, 3}, {-1, 0}};
  for (const Case& c : cases) {
    AnnCalls ann(false);
    world.cfg.joustspercall = c.allowance;
    joust.jouststoday = c.used;
    EXPECT_EQ(ann.call.run([] { jousting(); }), -1);
    EXPECT_EQ(ann.call.output(),
              "The Black Knight Guards the Entrace to the Epic Arena of Tharnviks..\n\r"
              "He pushes his Lance in your Throat and....\n\r"
              "says, 'Sorry, you cannot enter without Tickets Squire..'\n\r")
        << c.allowance;
    // Being turned away spends no ticket.
    EXPECT_EQ(joust.jouststoday, c.used);
  }
}

TEST(Jousting, WonJoustRewardsTheCallerChargesBobAndIsLogged) {
  for (bool colour : {false, true}) {
    AnnCalls ann(colour);
    // Both logs start with the heading, the coloured one with an escape sequence in front, so the
    // checks can show the entry is appended.
    ann.call.write_file("jousts.asc", kHeading);
    ann.call.write_file("jousts.ans", std::string("\x1b[31m") + kHeading);
    // A second whose draw modulo 3 is 2. Since the clock stays on that second, the transcript
    // expects a hit on every pass.
    int64_t second = second_where([](int draw) { return draw % 3 == 2; });
    ann.call.clock.set(second);
    // Replays the generator from that second as the test expects the joust to use it: one draw is
    // skipped, then one draw feeds the experience and the next the gold.
    seed_random(static_cast<uint16_t>(second));
    next_random();
    int r_experience = next_random();
    int r_gold = next_random();
    double experience = std::pow(100.0, 1.17) + (r_experience % 20 + 1);
    double gold = std::pow(500.0, 0.7824) + (r_gold % 5) * 1.2;
    // These are the formulas' extremes: the least experience is about 218.776 plus 1, and the most
    // gold is about 129.324 plus 4 times 1.2.
    ASSERT_GE(experience, 219.776);
    ASSERT_LE(gold, 134.124);
    const double gold_before = player().gold;
    const double experience_before = player().experience;
    // The first return answers the greeting's -More-. The three pass answers show that "j", "J"
    // and "Joust!" each ride a pass.
    for (const char* line : {"\r", "2\r", "7\r", "j\r", "J\r", "Joust!\r", "4\r"}) {
      ann.call.caller->type(line);
    }
    EXPECT_EQ(ann.call.run([] { jousting(); }), -1);

    Transcript t(colour);
    greeting(t);
    challenge_bob(t);
    pass(t, "j", "Smack....You Hit....\n\r");
    score(t, 1, 1, 0);
    pass(t, "J", "Smack....You Hit....\n\r");
    score(t, 2, 2, 0);
    pass(t, "Joust!", "Smack....You Hit....\n\r");
    t.blue("Congratulations...You won the Joust...\n\r")
        .green("\n\rFor such a joust you gain ")
        .white(format("%.0f ", experience))
        .green("Experience Points and...\n\r")
        .yellow("You also gain ")
        .red(format("%.0f ", gold))
        .yellow("Gold Pieces...")
        .white("\n\r");
    choose(t, "4");
    EXPECT_EQ(ann.call.output(), t.str()) << colour;

    const character_rec& me = world.character[kAnn];
    const character_rec& bob = world.character[kBob];
    EXPECT_EQ(me.joustwins, 1);
    EXPECT_EQ(me.joustlosses, 0);
    // Gold and experience grow by exactly the unrounded amounts, which are printed rounded with no
    // decimals.
    EXPECT_DOUBLE_EQ(me.gold, gold_before + gold);
    EXPECT_DOUBLE_EQ(me.experience, experience_before + experience);
    EXPECT_EQ(bob.joustwins, 0);
    EXPECT_EQ(bob.joustlosses, 1);
    EXPECT_EQ(joust.jouststoday, 1);
    // The match line is indented by 34 spaces and the winner by 38. In the coloured log each line
    // gets its own colour, and a reset follows the winner.
    const std::string match = spaces(34) + "Ann vs. Bob";
    const std::string winner = spaces(38) + "Ann";
    EXPECT_EQ(ann.call.file("jousts.asc"), kHeading + match + "\r\n\r\n" + winner + "\r\n\r\n");
    EXPECT_EQ(ann.call.file("jousts.ans"), "\x1b[31m" + std::string(kHeading) + "\x1b[32m" + match +
                                               "\r\n\x1b[31m" + winner + "\x1b[0m\r\n\r\n");
  }
}

TEST(Jousting, LostJoustCreditsBobAndCostsNothingElse) {
  for (bool colour : {false, true}) {
    AnnCalls ann(colour);
    // A draw divisible by 3 unseats the caller on each of the three passes.
    ann.call.clock.set(second_where([](int draw) { return draw % 3 == 0; }));
    const character_rec before = world.character[kAnn];
    for (const char* line : {"\r", "2\r", "7\r", "J\r", "J\r", "J\r", "4\r"}) {
      ann.call.caller->type(line);
    }
    EXPECT_EQ(ann.call.run([] { jousting(); }), -1);

    Transcript t(colour);
    greeting(t);
    challenge_bob(t);
    pass(t, "J", "Ouch....You were unseated...\n\r");
    score(t, 1, 0, 1);
    pass(t, "J", "Ouch....You were unseated...\n\r");
    score(t, 2, 0, 2);
    pass(t, "J", "Ouch....You were unseated...\n\r");
    t.blue("The crowd throws Rotten Food at you...You Lost The Joust...\n\r");
    choose(t, "4");
    EXPECT_EQ(ann.call.output(), t.str()) << colour;

    const character_rec& me = world.character[kAnn];
    EXPECT_EQ(me.joustwins, 0);
    EXPECT_EQ(me.joustlosses, 1);
    // Exact comparisons, because a lost joust pays no gold and no experience.
    EXPECT_EQ(double(me.gold), double(before.gold));
    EXPECT_EQ(double(me.experience), double(before.experience));
    EXPECT_EQ(world.character[kBob].joustwins, 1);
    EXPECT_EQ(world.character[kBob].joustlosses, 0);
    const std::string match = spaces(34) + "Ann vs. Bob";
    const std::string winner = spaces(38) + "Bob";
    // No log was written beforehand, so the file holds only this entry. Its line endings differ
    // from those of a won joust's entry.
    EXPECT_EQ(ann.call.file("jousts.asc"), match + "\r\n\r" + winner + "\r\n\r\r\n\r");
    EXPECT_EQ(ann.call.file("jousts.ans"),
              "\x1b[32m" + match + "\r\n\r\x1b[31m" + winner + "\x1b[0m\r\n\r\r\n\r");
  }
}

// A clock that gives the seconds of its script, one per reading, then stands
// still: each pass of a joust is ridden in the second the test chose for it.
class ScriptedClock : public platform::FakeClock {
 public:
  // The base clock gets the script's last second before the member takes over the deque, because
  // bases are initialised first. back() is read, so the script must not be empty.
  explicit ScriptedClock(std::deque<int64_t> seconds)
      : FakeClock(seconds.back()), seconds_(std::move(seconds)) {}
  // Each reading consumes one scripted second. Once the script is used up, the base clock keeps
  // returning the last second.
  int64_t now() override {
    if (seconds_.empty()) return FakeClock::now();
    int64_t second = seconds_.front();
    seconds_.pop_front();
    return second;
  }

 private:
  std::deque<int64_t> seconds_;
};

TEST(Jousting, EightPassesOrMoreMakeAMarvelousJoust) {
  struct Case {
    int misses;  // missed passes before three won ones
    const char* text;
    bool marvelous;
  } cases[] = {
      {4, "\n\rFor such a joust you gain ", false},
      {5, "\n\rFor such a marvelous Joust you gain ", true},
  };
  // Seconds whose draws give a miss and a hit. A miss counts as a pass but moves neither tally.
  const int64_t miss = second_where([](int draw) { return draw % 3 == 1; });
  const int64_t hit = second_where([](int draw) { return draw % 3 == 2; });
  for (const Case& c : cases) {
    AnnCalls ann(false);
    // Misses first and the three hits last, so the joust runs misses plus 3 passes. 4 misses make
    // 7 passes; 5 make 8, the marvelous threshold.
    std::deque<int64_t> seconds(static_cast<size_t>(c.misses), miss);
    seconds.insert(seconds.end(), 3, hit);
    ScriptedClock clock(seconds);
    // The call's own clock is put back right after the run, before this local clock goes out of
    // scope.
    devices.clock = &clock;
    // The reward is drawn while the clock stands on the hit second, so its seed is that second.
    seed_random(static_cast<uint16_t>(hit));
    next_random();
    int r_experience = next_random();
    // Marvelous jousts use a larger base and a draw modulo 30 instead of 20.
    double experience = c.marvelous ? (r_experience % 30 + 1) + std::pow(200.0, 1.19)
                                    : std::pow(100.0, 1.17) + (r_experience % 20 + 1);
    for (int i = 0; i < c.misses + 3; ++i) ann.call.caller->type("J\r");
    // Called directly, so no greeting, menu or ticket is involved.
    EXPECT_EQ(ann.call.run([] { commencejoust(kBob); }), -1);
    devices.clock = &ann.call.clock;
    std::string out = ann.call.output();
    // The score shown before the final pass: misses plus 2 passes, with two wins.
    const std::string last_score =
        "Passes -->  " + std::to_string(c.misses + 2) + "\n\rWins   -->  2\n\rLosses -->  0\n\r";
    EXPECT_NE(out.find(last_score), std::string::npos) << c.misses;
    EXPECT_NE(out.find(c.text + format("%.0f ", experience) + "Experience Points"),
              std::string::npos)
        << c.misses;
    // Equality with the reward alone means Ann starts this test with no experience.
    EXPECT_DOUBLE_EQ(world.character[kAnn].experience, experience);
  }
}

TEST(Jousting, QuittingAJoustRecordsNothingButUsesTheTicket) {
  AnnCalls ann(false);
  ann.call.write_file("jousts.asc", kHeading);
  const character_rec ann_before = world.character[kAnn];
  const character_rec bob_before = world.character[kBob];
  // "x" and an empty answer are invalid and show the score again. "quit" is expected to act as Q
  // and end the joust.
  for (const char* line : {"\r", "2\r", "7\r", "x\r", "\r", "quit\r", "4\r"}) {
    ann.call.caller->type(line);
  }
  ann.call.run([] { jousting(); });
  Transcript t(false);
  greeting(t);
  challenge_bob(t);
  t.typed("x").white("\n\r").white("Invalid Selection\n\r");
  score(t, 0, 0, 0);
  t.white("\n\r").white("Invalid Selection\n\r");
  score(t, 0, 0, 0);
  t.typed("quit").white("\n\r");
  choose(t, "4");
  EXPECT_EQ(ann.call.output(), t.str());
  // The ticket was spent when the joust started, even though nothing was recorded.
  EXPECT_EQ(joust.jouststoday, 1);
  // Comparing the bytes shows that neither record changed in any field.
  EXPECT_EQ(std::memcmp(&world.character[kAnn], &ann_before, sizeof ann_before), 0);
  EXPECT_EQ(std::memcmp(&world.character[kBob], &bob_before, sizeof bob_before), 0);
  EXPECT_EQ(ann.call.file("jousts.asc"), kHeading);
}

TEST(Jousting, RefusedOpponentsUseNoTicket) {
  // Ann has 12 wins and no losses: opponents rated 2 to 22 may be challenged.
  struct Case {
    int16_t bob_wins;
    const char* answer;  // "" when the joust starts
  } cases[] = {
      {1, "To Joust someone that low would be unfair!!!\n\r"},
      {2, ""},
      {22, ""},
      {23, "To Joust Someone Of Such Great Strength Would be suicide!!\n\r"},
  };
  for (const Case& c : cases) {
    AnnCalls ann(false);
    world.character[kAnn].joustwins = 12;
    // Bob has no losses, so his rating is bob_wins and d is bob_wins minus 12. So 1 gives -11, 2
    // gives -10, 22 gives 10 and 23 gives 11.
    world.character[kBob].joustwins = c.bob_wins;
    ann.call.caller->type("7\r");
    // Quits any joust that starts, so only the opening lines are compared.
    ann.call.caller->type("Q\r");
    ann.call.run([] { joustcharacter(); });
    std::string expected = std::string("Who do you wish to joust # --> 7\n\r\n\r") +
                           (*c.answer ? c.answer : "Jousting shall commence momentarily...\n\r");
    EXPECT_EQ(ann.call.output().substr(0, expected.size()), expected) << c.bob_wins;
    // Only an accepted challenge spends a ticket.
    EXPECT_EQ(joust.jouststoday, *c.answer ? 0 : 1) << c.bob_wins;
  }
}

TEST(Jousting, BadSlotNumbers) {
  // Ann holds slot 3; slot 12 is a new game's unused slot, jousted like any other.
  struct Case {
    const char* typed;
    const char* answer;  // after the echo; "" for a silent return
    bool joust_starts;
  } cases[] = {
      {"", "", false},
      {"abc", "", false},
      {"0", "", false},
      {"-7", "", false},
      {"20", "", false},
      {"70000", "", false},
      {"3", "\n\rYou cannot Joust yourself Sir...\n\r", false},
      {"65539", "\n\rYou cannot Joust yourself Sir...\n\r", false},
      {"  3 please", "\n\rYou cannot Joust yourself Sir...\n\r", false},
      {"12", "\n\r\n\rJousting shall commence momentarily...\n\rSlot Raises", true},
  };
  // The test expects a leading-space answer with trailing text to read as 3. 65539 reads as Ann's
  // slot 3 and 70000 as out of range, as 16-bit wrapping would give: 65539 minus 65536 is 3, and
  // 70000 minus 65536 is 4464.
  for (const Case& c : cases) {
    AnnCalls ann(false);
    const character_rec ann_before = world.character[kAnn];
    ann.call.caller->type(std::string(c.typed) + "\r");
    // Quits the joust in the one case that starts one; in the other cases this line is left
    // unread.
    ann.call.caller->type("q\r");
    EXPECT_EQ(ann.call.run([] { joustcharacter(); }), -1);
    std::string expected = std::string("Who do you wish to joust # --> ") + c.typed + c.answer;
    std::string out = ann.call.output();
    // Silent and refused cases must print nothing beyond the prompt, the echo and the answer.
    EXPECT_EQ(c.joust_starts ? out.substr(0, expected.size()) : out, expected) << c.typed;
    EXPECT_EQ(joust.jouststoday, c.joust_starts ? 1 : 0) << c.typed;
    EXPECT_EQ(std::memcmp(&world.character[kAnn], &ann_before, sizeof ann_before), 0);
  }
}

TEST(Jousting, ALongLineIsCutAtTwentyCharacters) {
  AnnCalls ann(false);
  // 25 characters: input keeps the first 20 and rings the bell for each of the 5 extra, so the
  // number read is 7 and Bob is challenged.
  ann.call.caller->type("0000000000000000000712345\r");
  ann.call.caller->type("q\r");
  ann.call.run([] { joustcharacter(); });
  const std::string expected =
      "Who do you wish to joust # --> 00000000000000000007\a\a\a\a\a\n\r\n\r"
      "Jousting shall commence momentarily...\n\rBob ";
  EXPECT_EQ(ann.call.output().substr(0, expected.size()), expected);
}

TEST(Jousting, TheAllowanceRunsOutOverSeveralJousts) {
  AnnCalls ann(false);
  world.cfg.joustspercall = 3;
  // Every pass is a hit, so the first joust is won in three passes.
  ann.call.clock.set(second_where([](int draw) { return draw % 3 == 2; }));
  // A won joust, a quit one, a refusal (own slot) that costs nothing, then the
  // third joust, quit at once: the arena closes.
  for (const char* line : {"\r", "2\r", "7\r", "J\r", "J\r", "J\r", "2\r", "7\r", "Q\r", "2\r", "3\r",
                           "2\r", "12\r", "Q\r"}) {
    ann.call.caller->type(line);
  }
  EXPECT_EQ(ann.call.run([] { jousting(); }), -1);
  std::string out = ann.call.output();
  // The last joust's Q echo and commencejoust's newline, then the closing notice. No menu follows,
  // because tickets are checked after each choice.
  const std::string closing = "Q\n\r\n\rYou have used up all your tickets today for the Epic Arena\n\r";
  ASSERT_GE(out.size(), closing.size());
  EXPECT_EQ(out.substr(out.size() - closing.size()), closing);
  // Three tickets: one for the won joust and one for each quit joust. The refusal at Ann's own
  // slot cost none.
  EXPECT_EQ(joust.jouststoday, 3);
  EXPECT_EQ(world.character[kAnn].joustwins, 1);
  EXPECT_EQ(world.character[kBob].joustlosses, 1);

  ann.call.clear_output();
  // jouststoday carries over between entries, so a second visit is refused at the gate.
  ann.call.run([] { jousting(); });
  EXPECT_EQ(ann.call.output().substr(0, 28), "The Black Knight Guards the ");
}

TEST(Jousting, ResetClearsTheRecordAndChangesWhoMayBeChallenged) {
  AnnCalls ann(false);
  // 14 wins and 2 losses rate Ann 12, which puts Bob more than 10 below her, so he is refused.
  // After the reset the challenge goes ahead.
  world.character[kAnn].joustwins = 14;
  world.character[kAnn].joustlosses = 2;
  for (const char* line : {"\r", "2\r", "7\r", "*\r", "2\r", "7\r", "Q\r"}) ann.call.caller->type(line);
  // Set after typing but before the run. The refusal costs nothing, so the single ticket goes to
  // the joust after the reset, and quitting it closes the arena.
  world.cfg.joustspercall = 1;
  ann.call.run([] { jousting(); });
  Transcript t(false);
  greeting(t);
  choose(t, "2");
  t.blue("Who do you wish to joust # --> ").typed("7").white("\n\r\n\r");
  t.green("To Joust someone that low would be unfair!!!\n\r");
  choose(t, "*");
  t.white("\n\r").red("It is done my Lord\n\r\n\r");
  challenge_bob(t);
  t.typed("Q").white("\n\r");
  t.green("\n\rYou have used up all your tickets today for the Epic Arena\n\r");
  EXPECT_EQ(ann.call.output(), t.str());
  EXPECT_EQ(world.character[kAnn].joustwins, 0);
  EXPECT_EQ(world.character[kAnn].joustlosses, 0);
}

TEST(Jousting, OtherMenuKeys) {
  // Shows that only the first character selects. The run of 29 asterisks resets the record and
  // also rings the bell for the characters past 20.
  for (const char* typed : {"", "x", "5", "41", "  4", "*****************************"}) {
    AnnCalls ann(false);
    world.character[kAnn].joustwins = 5;
    ann.call.caller->type("\r");
    ann.call.caller->type(std::string(typed) + "\r");
    ann.call.caller->type("4\r");
    ann.call.run([] { jousting(); });
    std::string out = ann.call.output();
    if (std::string(typed) == "41") {
      // Leaving prints only the newline after the echo.
      EXPECT_EQ(out.substr(out.size() - 4), "41\n\r") << "only the first character counts";
      continue;
    }
    if (typed[0] == '*') {
      EXPECT_NE(out.find("It is done my Lord"), std::string::npos);
      EXPECT_NE(out.find("\a"), std::string::npos) << "past 20 characters";
      EXPECT_EQ(world.character[kAnn].joustwins, 0);
      continue;
    }
    Transcript t(false);
    greeting(t);
    choose(t, typed);
    // No newline follows, so the menu's leading newline comes straight after.
    t.green("Invalid Selection");
    choose(t, "4");
    EXPECT_EQ(out, t.str()) << typed;
    EXPECT_EQ(world.character[kAnn].joustwins, 5);
  }
}

TEST(JoustScan, ListsEveryOtherSlotPausingAfterEveryFifth) {
  AnnCalls ann(false);
  // Ann's rating is 2; the words by rating difference, at their edges.
  world.character[kAnn].joustwins = 2;
  const struct {
    int16_t slot;
    int16_t rating;
    const char* word;
  } rated[] = {
      {0, -9, "Much lower...\n\r\n\r"},   {1, -8, "Lower....\n\r\n\r"},
      {2, -4, "Lower....\n\r\n\r"},       {4, -3, "Compareable....\n\r\n\r"},
      {5, 6, "Compareable....\n\r\n\r"},  {6, 7, "Greater...\n\r\n\r"},
      {7, 11, "Greater...\n\r\n\r"},      {8, 12, "Much Greater.....\n\r\n\r"},
      {9, 16, "Much Greater.....\n\r\n\r"}, {10, 17, "Almost Unbeatable....\n\r\n\r"},
      {11, 21, "Almost Unbeatable....\n\r\n\r"}, {12, 22, "Unbeatable.......\n\r\n\r"},
  };
  // Words go by the difference from Ann's 2. Slot 1's -8 gives -10, which is not below -10, so
  // Lower. Slot 4's -3 gives -5, so Compareable. Slot 12's 22 gives 20, so Unbeatable.
  for (const auto& r : rated) {
    // Ratings below zero are built from losses, ratings above zero from wins.
    world.character[r.slot].joustwins = r.rating > 0 ? r.rating : 0;
    world.character[r.slot].joustlosses = r.rating < 0 ? static_cast<int16_t>(-r.rating) : 0;
  }
  // An unusual level on slot 13 checks that each level line follows its own name line.
  world.character[13].level = 1234;
  // Four returns: one for each of the three page pauses and one for the closing -More-.
  for (int i = 0; i < 4; ++i) ann.call.caller->type("\r");
  ann.call.run([] { scanjoust(); });

  Transcript t(false);
  t.yellow("Scanning for possible Joust Opponents..").white("\n\r\n\r");
  int shown = 0;
  for (int16_t slot = 0; slot < kSlots; ++slot) {
    if (slot == kAnn) continue;
    // Slots not in the table are expected to be Compareable.
    const char* word = "Compareable....\n\r\n\r";
    for (const auto& r : rated) {
      if (r.slot == slot) word = r.word;
    }
    std::string name(text_of(world.character[slot].name));
    t.red(name + "...# " + std::to_string(slot) + "\n\r")
        .white("Level # ")
        .yellow(std::to_string(world.character[slot].level) + "\n\r")
        .green(word);
    // Mirrors kScanPage: a pause after every fifth listed entry.
    if (++shown % 5 == 0) t.white("-More-").white("\n\r");
  }
  t.white("-More-");
  EXPECT_EQ(ann.call.output(), t.str());
  // "Slot...# 13" and its newline are 13 characters, so slot 13's level line must start right
  // after its name line.
  EXPECT_EQ(t.str().find("Level # 1234\n\r"), t.str().find("Slot...# 13") + 13);
}

}  // namespace
