/*
 * Exercises the arena duel through whole calls. Each case gives slot 3 to the caller "Ann" and
 * slot 7 to the opponent "Bob", types the caller's answers, and sets the clock to a second whose
 * seed makes the game's draws produce the wanted blow, hit or miss text. The expected text and
 * records are computed from those same draws, so the tests depend on the order in which the duel
 * takes them. After mystical() runs, the output, both records in memory and in charac.inf, the
 * fight count and the two arena logs are compared byte for byte. A run result of -1 marks a duel
 * the caller survives, and 0 marks one whose death ended the call.
 */
#include "combat/duel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>

#include "combat/arena.h"
#include "combat/combat.h"
#include "data/gamefiles.h"
#include "data/random.h"
#include "data/world.h"
#include "door/terminal.h"
#include "tests/support/call_harness.h"

namespace {

// Typing "7" at the arena's prompt picks this slot, which is why the expected opening reads "# 7".
constexpr int16_t kCaller = 3;
constexpr int16_t kOpponent = 7;

// Gives `slot` a fighter with the four statistics `stat` (strength `strength`), a
// one-die weapon `weapon` of number `weapon_number` and plus `plus`, no
// protection, `hp` hit points and `gold`.
character_rec& fighter(int16_t slot, const char* name, int16_t strength, int16_t stat,
                       const char* weapon, int16_t weapon_number, int16_t plus, double hp,
                       double gold) {
  // Fields not set here keep the slot's earlier contents; the tests copy the whole record before
  // the duel, so those fields still compare equal.
  character_rec& c = world.character[slot];
  set_text(c.name, name);
  c.strength = strength;
  // The stat total is strength plus three times `stat`: 30 and 20 give 90, the figure the duel's
  // difference is taken from.
  c.intelligence = c.wisdom = c.agility = stat;
  set_text(c.weapon, weapon);
  c.weaponnumber = weapon_number;
  // With no strength or agility need, the tests' blows come to one die plus `plus`, for example 11
  // to 16 for a plus of 10.
  c.weaponstrength = c.weaponagility = 0;
  c.weapondice = 1;
  c.weaponplus = plus;
  // Zero dice on every piece absorbs nothing whatever the plus, as the dice-0 cases of
  // AbsorptionByThePieceDrawn show, so a blow lands whole.
  c.armordice = c.helmetdice = c.shielddice = 0;
  c.hitpoints = c.currenthp = hp;
  c.gold = gold;
  // Level 2 is the opponent level that the won duel's experience is computed for.
  c.level = 2;
  // A win turns the loser's flag to 'Y'.
  c.dead = 'N';
  return c;
}

// A call of "Ann" in slot 3, on a line without colour unless asked.
struct ArenaCall {
  CallHarness call;
  explicit ArenaCall(bool colour = false) {
    call.new_game();
    // Slot 3 is named and marked in use before the login, so the caller who logs in as "Ann" plays
    // kCaller's record.
    set_text(world.character[kCaller].username, "Ann");
    world.character[kCaller].inuse = 1;
    call.login("Ann");
    // Without colour the output carries no escape sequences, so expected texts can be plain; the
    // colour tests pass true.
    call.remote(colour);
  }

  // Types the caller's answers, one line each.
  void type(std::initializer_list<const char*> lines) {
    // Each answer ends in a carriage return, the key that completes a line the game reads.
    for (const char* line : lines) call.caller->type(std::string(line) + "\r");
  }

  // Sets the clock to the first second from now whose seed makes `wanted` true of
  // the draws that follow it.
  void clock_where(const std::function<bool()>& wanted) {
    // The game seeds its generator from the clock second cut to 16 bits, so once the clock reads
    // t, the duel's draws are the ones `wanted` just saw. Seeds repeat every 65536 seconds, so a
    // `wanted` that no seed satisfies keeps this loop running.
    for (int64_t t = call.clock.now();; ++t) {
      seed_random(static_cast<uint16_t>(t));
      if (wanted()) {
        call.clock.set(t);
        return;
      }
    }
  }
};

// charac.inf holds the records back to back by slot, so slot 7 starts at 7 *
// sizeof(character_rec); `bytes` must reach past that record's end.
character_rec record_in_file(const std::string& bytes, int slot) {
  character_rec c;
  std::memcpy(&c, bytes.data() + slot * sizeof c, sizeof c);
  return c;
}

// Compares every byte, including padding and any text past a terminator, so expected records start
// as copies and whole text fields are copied with memcpy.
bool same_record(const character_rec& a, const character_rec& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The experience of a win over a character of level `level` (1 or more) by a
// caller of level `own_level`, with `draw` the draw that follows the seed.
double win_experience(int level, int own_level, int draw) {
  // k raised to 2.051282051282051 (80/39) is exactly 1000, because 0.4875 is 39/80. So span is
  // 1000 × (level^(80/39) − (level−1)^(80/39)): 1000 for level 1 and about 3145 for level 2, which
  // become about 1062 and 3375 after the power 1.00875. A level of 0 or less hands pow a negative
  // base with a fractional exponent, giving NaN.
  double k = std::pow(1000.0, 0.4875);
  double span = std::pow(k * level, 2.051282051282051) - std::pow(k * (level - 1), 2.051282051282051);
  // For Ann at level 5 beating level 2 with a draw of 1234, this is about 3375 + 500 + 34.
  return std::pow(span, 1.00875) + 100.0 * own_level + draw % 100;
}

const char* const kDuelStart =
    "\n\rWho do wish to Fight --> # 7\n\r"
    "You are going to fight # 7\n\r"
    "\n\rRight before your eyes a Duplicate of Bob\n\r"
    "Appears in his almighty strength and honor...\n\r";
const char* const kDuelMenu = "\n\r1 --> Fight\n\r2 --> Stats\n\r3 --> Give Up\n\r\n\rYour Move Lord --> ";

TEST(Duel, WonDuelPaysTheSpoilsMarksTheLoserAndLogsTheWin) {
  // Opponent weapon numbers above, equal to and below Ann's 3 show that weapons swap only for a
  // higher number. Gold 0 prints no found line, while 0.25 prints "0" under %.0f yet is still
  // added to Ann's gold.
  struct Case {
    int16_t opponent_weapon;  // Ann's Club is number 3
    double opponent_gold;
    bool swapped;
  } cases[] = {{4, 250, true}, {3, 0, false}, {2, 0.25, false}};
  for (const Case& c : cases) {
    ArenaCall arena;
    // Totals of 90 against Bob's 40 give a difference of 50.
    character_rec& ann = fighter(kCaller, "Ann", 30, 20, "Club", 3, 10, 50, 100);
    ann.experience = 1000;
    ann.level = 5;
    character_rec& bob = fighter(kOpponent, "Bob", 10, 10, "Axe", c.opponent_weapon, 7, 3, c.opponent_gold);
    // The saved current hit points come out as 3 minus the damage, not 1 minus it, so the duel
    // fights the copy at its full hit points; any damage of at least 11 kills it either way.
    bob.currenthp = 1;
    // The strength need moves with the Axe in the swap, as ann_after's 44 shows.
    bob.weaponstrength = 44;
    const character_rec ann_before = ann;
    const character_rec bob_before = bob;
    // Ann (50 above Bob) hits unless the second draw is a multiple of 100.
    int die = 0;
    // The first draw serves both as the die and as the last term of the experience.
    arena.clock_where([&] {
      die = next_random();
      return next_random() % 100 != 0;
    });
    // For example, a first draw of 23 gives 1 + 5 + 10 = 16.
    int damage = 1 + die % 6 + 10;
    double experience = win_experience(2, 5, die);
    // "7" picks Bob, "1" fights, and the blank line answers -More-.
    arena.type({"7", "1", ""});

    // -1 means mystical returned and the call was not ended.
    EXPECT_EQ(arena.call.run([] { mystical(); }), -1);

    std::string expected = std::string(kDuelStart) + kDuelMenu + "1\n\r\n\r" + "\n\r\n\r" +
                           "You hit Bob with your Club doing " + std::to_string(damage) +
                           " points of damage!\n\r" + "You have just killed Bob...\n\r";
    if (c.swapped) expected += "You got Bob's Axe Weapon...\n\r";
    // format's %.0f prints 0.25 as "0".
    if (c.opponent_gold > 0) expected += format("You also found %.0f Gold Pieces!!!", c.opponent_gold);
    expected += format("\n\r\n\rYou also gain %.0f Experience Points!!\n\r\n\r-More-\n\r\n\r", experience);
    EXPECT_EQ(arena.call.output(), expected);

    character_rec ann_after = ann_before;
    // Fractional gold is added in full, giving 100.25 in the 0.25 case.
    ann_after.gold = 100 + c.opponent_gold;
    ann_after.experience = 1000 + experience;
    character_rec bob_after = bob_before;
    // The damage is taken from the full 3, not from the 1 set above.
    bob_after.currenthp = 3 - damage;
    bob_after.dead = 'Y';
    bob_after.gold = 0;
    if (c.swapped) {
      // Whole text fields swap along with the number, strength need and plus; weapon agility and
      // dice are equal on both sides here.
      std::memcpy(ann_after.weapon, bob_before.weapon, sizeof ann_after.weapon);
      std::memcpy(bob_after.weapon, ann_before.weapon, sizeof bob_after.weapon);
      ann_after.weaponnumber = 4;
      ann_after.weaponstrength = 44;
      ann_after.weaponplus = 7;
      bob_after.weaponnumber = 3;
      bob_after.weaponstrength = 0;
      bob_after.weaponplus = 10;
    }
    EXPECT_TRUE(same_record(world.character[kCaller], ann_after));
    EXPECT_TRUE(same_record(world.character[kOpponent], bob_after));
    // Both records are also saved at their slots in charac.inf.
    const std::string saved = arena.call.file("charac.inf");
    EXPECT_TRUE(same_record(record_in_file(saved, kCaller), ann_after));
    EXPECT_TRUE(same_record(record_in_file(saved, kOpponent), bob_after));
    // The duel counts as one of the call's fights.
    EXPECT_EQ(combat.fights, 1);
    // Both logs are written whatever the call's colour. The plain one puts the pairing at column
    // 34 and the winner at column 38; the .ans one wraps the same lines in green, red and reset
    // sequences.
    EXPECT_EQ(arena.call.file("mystical.asc"),
              std::string(34, ' ') + "Ann vs. Bob\r\n" + std::string(38, ' ') + "Ann\r\n\r\n");
    EXPECT_EQ(arena.call.file("mystical.ans"), "\x1b[32m" + std::string(34, ' ') + "Ann vs. Bob\r\n\x1b[31m" +
                                                   std::string(38, ' ') + "Ann\x1b[0m\r\n\r\n");
  }
}

TEST(Duel, LostDuelGivesTheOpponentTheSpoilsLogsTheLossAndEndsTheCall) {
  // Ann's weapon numbers above and equal to Bob's 3: only the higher one is swapped.
  struct Case {
    int16_t own_weapon;  // Bob's Club is number 3
    double own_gold;
    bool swapped;
  } cases[] = {{4, 80, true}, {3, 0, false}};
  for (const Case& c : cases) {
    ArenaCall arena;
    // Totals of 40 against Bob's 100 make the difference −60, and 2 hit points fall to any blow of
    // Bob's, which is at least 11.
    character_rec& ann = fighter(kCaller, "Ann", 10, 10, "Sword", c.own_weapon, 2, 2, c.own_gold);
    ann.weapondice = 2;
    character_rec& bob = fighter(kOpponent, "Bob", 40, 20, "Club", 3, 10, 500, 1000);
    // Bob's saved current hit points come out as his full 500, not this 17.
    bob.currenthp = 17;
    const character_rec ann_before = ann;
    const character_rec bob_before = bob;
    // 60 below Bob, Ann hits only on a multiple of 100 and Bob on any other
    // draw. The draws after the duel's seed: Ann's two dice, her hit draw, then
    // the miss text (3: the swing) and its colour. Bob's blow follows the same
    // seed again: his die is her first die, his hit draw her second die.
    int die = 0;
    arena.clock_where([&] {
      die = next_random();
      if (next_random() % 100 == 0) return false;  // Bob's hit draw
      if (next_random() % 100 == 0) return false;  // Ann's hit draw
      return next_random() % 5 == 3;
    });
    // Ann misses, so only Bob's damage enters the text; for example, a first draw of 4 gives 1 + 4
    // + 10 = 15.
    int damage = 1 + die % 6 + 10;
    arena.type({"7", "1", ""});

    // 0 means Ann's death ended the call.
    EXPECT_EQ(arena.call.run([] { mystical(); }), 0);

    std::string expected = std::string(kDuelStart) + kDuelMenu + "1\n\r\n\r" + "\n\r\n\r" +
                           "You swing your Sword at Bob and miss completely!\n\r" + "\n\r" +
                           "Bob hit you doing " + std::to_string(damage) + " points of damage..\n\r" +
                           "Bob has just killed you...\n\r";
    if (c.swapped) {
      expected += "He also got your Sword you were carrying...\n\rBut he did leave you his Club...\n\r";
    }
    if (c.own_gold > 0) expected += "He also found the 80 Gold Pieces you were carrying..";
    expected += "\n\r\n\r-More-\n\r\n\rBetter luck next time Ann";
    EXPECT_EQ(arena.call.output(), expected);

    character_rec ann_after = ann_before;
    // 2 minus a blow of at least 11 leaves a negative total.
    ann_after.currenthp = 2 - damage;
    ann_after.gold = 0;
    character_rec bob_after = bob_before;
    bob_after.currenthp = 500;
    bob_after.gold = 1000 + c.own_gold;
    if (c.swapped) {
      std::memcpy(ann_after.weapon, bob_before.weapon, sizeof ann_after.weapon);
      std::memcpy(bob_after.weapon, ann_before.weapon, sizeof bob_after.weapon);
      ann_after.weaponnumber = 3;
      // The swap carries the dice too: Ann ends with Bob's one die and Bob with her two.
      ann_after.weapondice = 1;
      ann_after.weaponplus = 10;
      bob_after.weaponnumber = 4;
      bob_after.weapondice = 2;
      bob_after.weaponplus = 2;
    }
    const std::string saved = arena.call.file("charac.inf");
    EXPECT_TRUE(same_record(record_in_file(saved, kCaller), ann_after));
    EXPECT_TRUE(same_record(record_in_file(saved, kOpponent), bob_after));
    // This time the winner's line names Bob.
    EXPECT_EQ(arena.call.file("mystical.asc"),
              std::string(34, ' ') + "Ann vs. Bob\r\n" + std::string(38, ' ') + "Bob\r\n\r\n");
    EXPECT_EQ(arena.call.file("mystical.ans"), "\x1b[32m" + std::string(34, ' ') + "Ann vs. Bob\r\n\x1b[31m" +
                                                   std::string(38, ' ') + "Bob\x1b[0m\r\n\r\n");
  }
}

// Who hits, and in which colour, by the stat difference: the caller's hit lines
// and the opponent's miss line take the row's colour.
TEST(Duel, OddsAndColoursByTheStatDifference) {
  const char* yellow = "\x1b[33m";
  const char* blue = "\x1b[35m";
  const char* green = "\x1b[32m";
  const char* white = "\x1b[37m";
  const char* red = "\x1b[31m";
  const char* magenta = "\x1b[36m";
  // The hit draw `h` chosen for each case, by what it is a multiple of.
  const std::function<bool(int)> hundred = [](int h) { return h % 100 == 0 && h % 12 != 0; };
  const std::function<bool(int)> twelve = [](int h) { return h % 12 == 0 && h % 50 != 0; };
  const std::function<bool(int)> ten = [](int h) { return h % 10 == 0 && h % 50 != 0 && h % 12 != 0; };
  const std::function<bool(int)> five = [](int h) { return h % 5 == 0 && h % 2 != 0; };
  const std::function<bool(int)> two = [](int h) { return h % 2 == 0 && h % 5 != 0 && h % 12 != 0; };
  const std::function<bool(int)> odd = [](int h) { return h % 2 != 0 && h % 5 != 0; };
  struct Case {
    int32_t difference;
    const std::function<bool(int)>* draw;
    bool caller_hits;
    const char* hit_colour;
    bool opponent_hits;
    const char* miss_colour;
  } cases[] = {
      {-1000, &hundred, true, yellow, false, blue}, {-31, &odd, false, nullptr, true, nullptr},
      {-30, &twelve, false, nullptr, true, nullptr}, {-21, &hundred, true, blue, false, blue},
      {-25, &odd, true, blue, true, nullptr},        {-20, &ten, true, green, false, magenta},
      {-11, &odd, true, green, true, nullptr},       {-10, &five, true, white, false, blue},
      {-1, &two, true, white, true, nullptr},        {0, &two, true, red, false, blue},
      {9, &odd, true, red, true, nullptr},           {9, &hundred, false, nullptr, false, blue},
      {10, &hundred, false, nullptr, true, nullptr}, {10, &odd, true, yellow, false, blue},
      {11199, &two, true, yellow, false, blue},
  };
  for (const Case& c : cases) {
    ArenaCall arena(true);
    // Strength 100 + difference, with the other stats at 100, makes the totals differ by exactly
    // `difference`; 11199 gives 11299, still within int16_t. A million hit points keeps both alive
    // through the round.
    fighter(kCaller, "Ann", static_cast<int16_t>(100 + c.difference), 100, "Club", 1, 0, 1e6, 0);
    fighter(kOpponent, "Bob", 100, 100, "Axe", 1, 0, 1e6, 0);
    // The caller's die and hit draw follow the duel's seed; the opponent's die
    // and hit draw follow the same seed again, so both sides see the same `h`.
    arena.clock_where([&] {
      next_random();
      return (*c.draw)(next_random());
    });
    // "3" gives up after the first round, so each case sees one blow from each side.
    arena.type({"7", "1", "3"});
    EXPECT_EQ(arena.call.run([] { mystical(); }), -1);
    const std::string out = arena.call.output();
    const std::string hit = "You hit Bob with your Club ";
    SCOPED_TRACE(c.difference);
    if (c.caller_hits) {
      // The row's colour appears twice: before the hit line and again before "doing".
      EXPECT_NE(out.find(std::string(c.hit_colour) + hit + c.hit_colour + "doing "), std::string::npos) << out;
    } else {
      EXPECT_EQ(out.find(hit), std::string::npos);
    }
    if (c.opponent_hits) {
      // Bob's hit line takes the `magenta` sequence in every row.
      EXPECT_NE(out.find(std::string(magenta) + "Bob hit you doing "), std::string::npos) << out;
    } else {
      EXPECT_NE(out.find(std::string(c.miss_colour) + "Bob missed you!!\n\r\n\r"), std::string::npos) << out;
    }
  }
}

// Each text index t and colour index u is reached through the first seed whose first two draws mod
// 5 equal them; howhemissed is then called directly.
TEST(Duel, MissTextsAndTheirColours) {
  const char* texts[] = {
      "Bob blocks your hit with its Axe!",
      "Bob blocks your hit with its Buckler!",
      "Bob blocks your hit with its Cap!",
      "You swing your Club at Bob and miss completely!",
      "You are so tired to you can't even lift your Club this round",
  };
  const char* colours[] = {"\x1b[37m", "\x1b[32m", "\x1b[35m", "\x1b[36m", "\x1b[36m"};
  for (int t = 0; t < 5; ++t) {
    for (int u = 0; u < 5; ++u) {
      ArenaCall arena(true);
      fighter(kCaller, "Ann", 10, 10, "Club", 1, 0, 10, 0);
      character_rec& bob = fighter(kOpponent, "Bob", 10, 10, "Axe", 1, 0, 10, 0);
      set_text(bob.shield, "Buckler");
      set_text(bob.helmet, "Cap");
      for (uint16_t seed = 0;; ++seed) {
        seed_random(seed);
        if (next_random() % 5 == t && next_random() % 5 == u) {
          // Reseeding makes howhemissed take the same two draws: the first picks the text, the
          // second the colour.
          seed_random(seed);
          break;
        }
      }
      howhemissed(kOpponent);
      // After the text the line switches back to the white sequence before "\n\r".
      EXPECT_EQ(arena.call.output(), std::string(colours[u]) + texts[t] + "\x1b[37m\n\r");
    }
  }
}

// A piece of protection whose bearer cannot handle it (its need above the
// statistic) keeps a coin toss for each point of half its absorption.
TEST(Duel, AbsorptionByThePieceDrawn) {
  struct Case {
    int piece;  // the draw r mod 3: armour, helmet, shield
    int16_t dice, plus;
    bool over_need;
    const char* line;  // with the colour sequence, or null for none
  } cases[] = {
      {0, 0, 50, false, nullptr},
      {0, 2, 3, false, "\x1b[37mBob's Chain Mail absorbs part of the damage\n\r"},
      {0, 3, 9, true, "\x1b[37mBob's Chain Mail absorbs part of the damage\n\r"},
      {1, 1, 4, false, "\x1b[33mBob's Cap absorbs some of the damage\n\r"},
      {1, 1, -6, false, nullptr},
      {2, 0, 50, true, nullptr},
      {2, 2, 1, false, "\x1b[37mBob's Buckler absorbs part of the damage\n\r"},
      {2, 4, 20, true, "\x1b[37mBob's Buckler absorbs part of the damage\n\r"},
  };
  for (const Case& c : cases) {
    ArenaCall arena(true);
    character_rec& bob = fighter(kOpponent, "Bob", 50, 50, "Axe", 1, 0, 10, 0);
    set_text(bob.armor, "Chain Mail");
    set_text(bob.helmet, "Cap");
    set_text(bob.shield, "Buckler");
    // 51 puts the armour's strength need and the shield's agility need above Bob's 50; the helmet
    // has no need set, so its cases never halve.
    int16_t need = c.over_need ? 51 : 50;
    bob.armorstrength = bob.shieldagility = need;
    (c.piece == 0 ? bob.armordice : c.piece == 1 ? bob.helmetdice : bob.shielddice) = c.dice;
    (c.piece == 0 ? bob.armorplus : c.piece == 1 ? bob.helmetplus : bob.shieldplus) = c.plus;
    const character_rec before = bob;
    // What the draws after the seed give.
    double expected = 0;
    // The first draw mod 3 picks the piece, and a dice-0 case needs no further draws to predict.
    arena.clock_where([&] {
      if (next_random() % 3 != c.piece) return false;
      if (c.dice == 0) return true;
      double amount = c.plus;
      for (int i = 0; i < c.dice; ++i) amount += 1 + next_random() % 6;
      if (c.over_need) {
        double kept = 0;
        // amount/2 is a double, so an odd total rounds the count up: 15 gives eight tosses, for i
        // from 0 to 7.
        for (int i = 0; i < amount / 2; ++i) kept += next_random() % 2;
        amount = kept;
      }
      // For example, the helmet with one die and plus −6 gives −5 to 0, so absorb returns 0 and
      // prints nothing.
      expected = amount < 1 ? 0 : amount;
      return true;
    });
    // The expected amount is truncated to int32_t, as absorb returns it.
    EXPECT_EQ(absorb(kOpponent), static_cast<int32_t>(expected)) << c.piece << " " << c.dice;
    EXPECT_EQ(arena.call.output(), c.line != nullptr && expected >= 1 ? c.line : "");
    // Absorbing leaves Bob's record untouched.
    EXPECT_TRUE(same_record(bob, before));
  }
}

TEST(Duel, ABlowFullyAbsorbedDoesNoDamage) {
  ArenaCall arena;
  // Totals of 90 and 40 give a difference of 50, so Ann hits, but each piece absorbs at least 101,
  // above her blow of 1 to 6.
  fighter(kCaller, "Ann", 60, 10, "Club", 1, 0, 1e6, 0);
  character_rec& bob = fighter(kOpponent, "Bob", 10, 10, "Axe", 1, 0, 100, 0);
  set_text(bob.armor, "Plate");
  set_text(bob.helmet, "Plate Helm");
  set_text(bob.shield, "Tower Shield");
  bob.armordice = bob.helmetdice = bob.shielddice = 1;
  bob.armorplus = bob.helmetplus = bob.shieldplus = 100;
  // Ann (50 above) hits unless the second draw is a multiple of 100.
  arena.clock_where([] {
    next_random();
    return next_random() % 100 != 0;
  });
  arena.type({"7", "1", "3"});
  EXPECT_EQ(arena.call.run([] { mystical(); }), -1);
  const std::string out = arena.call.output();
  // The absorb line is followed directly by the toughness line, and no hit line is printed.
  EXPECT_NE(out.find(" of the damage\n\rThis Dude is *TOUGH*!!! You didn't even penetrate\n\r"),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("You hit Bob"), std::string::npos);
  // Bob keeps all 100 hit points.
  EXPECT_EQ(double(world.character[kOpponent].currenthp), 100);
}

TEST(Duel, AWinOverARecordBelowLevelOnePaysAsLevelOne) {
  for (int16_t level : {0, -7}) {
    ArenaCall arena;
    character_rec& ann = fighter(kCaller, "Ann", 30, 20, "Club", 1, 10, 50, 0);
    ann.experience = 0;
    ann.level = 4;
    // Bob's one hit point falls to any blow; only his level varies between cases.
    fighter(kOpponent, "Bob", 10, 10, "Axe", 1, 0, 1, 0).level = level;
    int die = 0;
    arena.clock_where([&] {
      die = next_random();
      return next_random() % 100 != 0;
    });
    arena.type({"7", "1", ""});
    EXPECT_EQ(arena.call.run([] { mystical(); }), -1);
    // A level below 1 in win_experience would give NaN, so a finite total equal to the level-1
    // amount shows the level is raised to 1.
    EXPECT_TRUE(std::isfinite(world.character[kCaller].experience));
    EXPECT_DOUBLE_EQ(world.character[kCaller].experience, win_experience(1, 4, die)) << level;
  }
}

TEST(Duel, AnArenaLogThatCannotBeWrittenIsSkipped) {
  ArenaCall arena;
  fighter(kCaller, "Ann", 30, 20, "Club", 1, 10, 50, 0);
  fighter(kOpponent, "Bob", 10, 10, "Axe", 1, 0, 1, 0);
  // A directory at mystical.ans's path keeps that log from being opened as a file.
  std::filesystem::create_directory(arena.call.dir() + "/mystical.ans");
  arena.clock_where([] {
    next_random();
    return next_random() % 100 != 0;
  });
  arena.type({"7", "1", ""});
  EXPECT_EQ(arena.call.run([] { mystical(); }), -1);
  // The duel still completes: Bob is marked dead and the plain log is written.
  EXPECT_EQ(world.character[kOpponent].dead, 'Y');
  EXPECT_NE(arena.call.file("mystical.asc"), "");
}

}  // namespace
