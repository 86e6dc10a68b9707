/*
 * Checks both spell menus against exact output and record state. The random stream is seeded
 * before each cast so the test can repeat the draws. A SpellCall sets up a fixed fight;
 * cast_in_fight and cast_at_rest queue the typed lines, seed, run castspell or movecastspell, and
 * return what it returned. Draws built from the same seed yields the same numbers in the same
 * order as the code under test: first any spell rolls, then the monster's strike.
 */
#include "combat/spells.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "combat/combat.h"
#include "combat/fight_fixture.h"
#include "door/terminal.h"

namespace {

// The seed that both the code under test and each Draws start from, so the expected rolls match
// the real ones.
constexpr uint16_t kSeed = 4321;
// 40 / 4 + 1 = 11, so a strike takes 11 to 15 of the caller's 50 hit points and can never kill in
// these tests.
constexpr double kMonsterPower = 40;  // its answer to a spell: 11 + r mod 5

// Spell 25 is Clouds Mist, kept outside the spells array. Spells 1 to 24 sit at spells[k - 1].
int16_t& count(int k) { return k == 25 ? player().cloudsmist : player().spells[k - 1]; }

// A caller in a fight with an "Orc" of 10000 hit points, at 50 of 100 hit
// points, with wisdom 24 (three rolls of a damage spell).
struct SpellCall : FightCall {
  // Wisdom 24 gives 24 / 8 = 3 damage rolls and a cure-by-wisdom factor of 3. Counter 300 is the
  // walk position the futurasical cases start from unless they set their own.
  explicit SpellCall(bool color = false) : FightCall(color) {
    combat.monster = make_monster("Orc", 20, 20, 10000, 10, 10);
    player().wisdom = 24;
    player().currenthp = 50;
    combat.counter = 300;
  }
  // more, when given, is a second line queued after the spell number. result starts at 99, so if
  // the run ends before castspell returns the test sees 99, not a real 0 or 1.
  int cast_in_fight(const std::string& answer, const char* more = nullptr) {
    answers({answer});
    if (more) answers({more});
    seed_random(kSeed);
    int result = 99;
    run([&result] { result = castspell(kMonsterPower); });
    return result;
  }
  // Every line is queued before the run: the spell number first, then any answers to the
  // futurasical prompt.
  int cast_at_rest(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) answers({line});
    seed_random(kSeed);
    int result = 99;
    run([&result] { result = movecastspell(); });
    return result;
  }
};

// The monster's strike line as the test expects it shown, with the blow printed without decimals.
std::string strike(double blow) { return "A Orc Hits you doing " + format("%.0f", blow) + " damage!\n\r"; }

TEST(FightSpells, EveryDamageSpell) {
  struct Case {
    int k;
    int low, high;
    const char* shown;  // the words and the damage line
  } cases[] = {
      {2, 4, 10, "FLASH>>> SCREAMMMM!! WHAMMMM!!!\n\rYour Flaming Arrow does "},
      {3, 10, 18, "ZOOOMMMM>>> SCREAMMMM!! WHAACCCKKK!!!\n\rYour Fire Ball does "},
      {5, 25, 40, "ZOOOMMMM>>> BOOOOMMMM!!!! BOOONNGGGG!!!\n\rYour Thermo Nucleo does "},
      {6, 40, 68, "WWWIIINNDDDYYYY>>> SNOOOWWWYYY!! FREEEZZZEEE!!!\n\rYour Storm of Freeze does "},
      {7, 55, 93, "BIIIIGGGG>>> LLAARRGGER!! MONSTER!!!\n\rYour Mimic Monster does "},
      {8, 66, 120, "ZOOOMMMM>>> WWWAATTTEERRRR!! FFFLLLAAASSSH!!!\n\rYour Flash Flood does "},
      {11, 200, 299, "ZOOOMMMM>>> POOOFFFFUUFFFUUF>>>> WWWWAAAAACCCCKKK!!!\n\rYour Tharnviks Ora does "},
      {12, 300, 499, "ZOOOMMMM>>> POOOFFFFUUFFFUUF>>>> WWWWAAAAACCCCKKK!!!\n\rYour Virtulization does "},
      {15, 400, 699, "ZOOOMMMM>>> POOOFFFFUUFFFUUF>>>> WWWWAAAAACCCCKKK!!!\n\rYour Power Ora does "},
      {16, 500, 899,
       "REEEDDDDDD>>> YYYEEELLLOOOWW>>>> FFFFIIIIRRRREEEE>>>> WWWWAAAAACCCCKKK!!!\n\r"
       "Your Dragon Breath does "},
      {17, 800, 1399, "BLACK SMACK PLAGUE DISEASE!!!\n\rYour Black Plague does "},
      {18, 4800, 5799, "FFFIIIZZZZ>>> SSSSMMMMMOOOKKKEEE>> KKKAAABBBBOOOOMMMM\n\r\n\rYour Black Plague does "},
  };
  // Monster hit points are raised to 100000 so no roll total can kill. Each spell then spends one
  // of its 2 counts and draws one monster strike.
  for (const Case& c : cases) {
    SpellCall call;
    combat.monster.hitpoints = 100000;
    count(c.k) = 2;
    Draws d(kSeed);
    long damage = 0;
    // Three rolls of low + r mod (high - low + 1), then the strike's draw. For example, Flaming
    // Spear rolls 4 + r mod 7 three times, 12 to 30 in all.
    for (int roll = 0; roll < 3; ++roll) damage += c.low + d.next(c.high - c.low + 1);
    double blow = kMonsterPower / 4 + 1 + d.next(5);
    EXPECT_EQ(call.cast_in_fight(std::to_string(c.k)), 1) << c.k;
    EXPECT_EQ(plain(call.output()), "Cast spell # --> " + std::to_string(c.k) + "\n\r" + c.shown +
                                        std::to_string(damage) + " Points of Damage\n\r\n\r" + strike(blow))
        << c.k;
    EXPECT_EQ(double(combat.monster.hitpoints), 100000 - damage) << c.k;
    EXPECT_EQ(count(c.k), 1) << c.k;
    EXPECT_EQ(double(player().currenthp), 50 - blow) << c.k;
  }
}

// Wisdom 7 gives 7 / 8 = 0 rolls, so the spell does 0 damage but still spends its count. The
// output is cut where the green strike line begins, so only the spell's own colours are compared.
TEST(FightSpells, DamageInColour) {
  SpellCall call(true);
  count(2) = 1;
  player().wisdom = 7;
  EXPECT_EQ(call.cast_in_fight("2"), 1);
  std::string out = call.output();
  EXPECT_EQ(out.substr(0, out.find("\x1b[32mA ")),
            "\x1b[35mCast spell # --> 2\x1b[37m\n\r"
            "\x1b[31mFLASH>>> \x1b[32mSCREAMMMM!! \x1b[37mWHAMMMM!!!\n\r"
            "\x1b[35mYour Flaming Arrow does \x1b[31m0 \x1b[35mPoints of Damage\n\r\n\r");
  EXPECT_EQ(count(2), 0) << "no rolls below wisdom 8, but the count is spent";
  EXPECT_EQ(double(combat.monster.hitpoints), 10000);
}

// Plutonium Bomb's least total is 3 x 4800 = 14400, above the Orc's 5000, so the kill is certain.
// An empty second line is queued for the run, and the caller takes no strike.
TEST(FightSpells, AKillingSpellEndsTheFightWithTheRewards) {
  SpellCall call;
  combat.monster.hitpoints = 5000;
  count(18) = 1;
  EXPECT_EQ(call.cast_in_fight("18", ""), 0);
  std::string out = plain(call.output());
  EXPECT_NE(out.find("Points of Damage\n\r\n\rYou just killed a Orc "), std::string::npos);
  EXPECT_EQ(out.find("Hits you"), std::string::npos);
  EXPECT_EQ(double(player().currenthp), 50);
}

// The heal is added and capped at the maximum of 100, then the monster strikes. At wisdom 24, Cure
// Severe Wounds heals (15 + r mod 11) x 3, which is 45 to 75, so 90 always caps at 100. Starting
// at 250, above the maximum, a cure lowers current hit points to 100.
TEST(FightSpells, HealsAndTheirCeiling) {
  struct Case {
    int k;
    double currenthp;
    int16_t wisdom;
    const char* cast_line;
  } cases[] = {
      {1, 50, 24, "You cast Cure Wounds!!\n\r"},
      {1, 100, 24, "You cast Cure Wounds!!\n\r"},
      {1, 250, 24, "You cast Cure Wounds!!\n\r"},
      {4, 20, 24, "You cast Cure Severe Wounds!!\n\r"},
      {4, 90, 24, "You cast Cure Severe Wounds!!\n\r"},
      {4, 50, 15, "You cast Cure Severe Wounds!!\n\r"},
  };
  for (const Case& c : cases) {
    SpellCall call;
    count(c.k) = 1;
    player().currenthp = c.currenthp;
    player().wisdom = c.wisdom;
    Draws d(kSeed);
    // Draws in the same order as the cast: the heal's draw first, then the strike's.
    int gain = c.k == 1 ? 2 + d.next(9) : (15 + d.next(11)) * (c.wisdom / 8);
    double healed = std::min(c.currenthp + gain, 100.0);
    double blow = kMonsterPower / 4 + 1 + d.next(5);
    EXPECT_EQ(call.cast_in_fight(std::to_string(c.k)), 1);
    EXPECT_EQ(plain(call.output()), "Cast spell # --> " + std::to_string(c.k) + "\n\r\n\r" + c.cast_line +
                                        "Your spell raises your Hit Points up " + std::to_string(gain) +
                                        "\n\r" + strike(blow))
        << c.k << " " << c.currenthp;
    EXPECT_EQ(double(player().currenthp), healed - blow) << c.k << " " << c.currenthp;
    EXPECT_EQ(count(c.k), 0);
  }
}

// Rest spells 9, 10, 13, 19 and 20 are refused with their count kept. Spells 21 to 24 print
// Nothing Happened and spend one count. Clouds Mist prints nothing and spends nothing. All of
// these still draw the monster's strike. A count of zero or below, or a number outside 1 to 25,
// ends the turn before any strike, and a negative count stays as it was.
TEST(FightSpells, RefusedAndIdleSpells) {
  struct Case {
    std::string answer;
    int k;  // whose count is set; 0 none
    int16_t have;
    const char* shown;  // after the echo's line end
    bool strikes;
    int16_t left;
  } cases[] = {
      {"9", 9, 3, "You must be Resting to Cast that Spell!!\n\r\n\r", true, 3},
      {"10", 10, 1, "You must be Resting to Cast that Spell!!\n\r\n\r", true, 1},
      {"13", 13, 1, "You must be Resting to Cast that Spell!!\n\r\n\r", true, 1},
      {"19", 19, 1, "You must be resting to Cast that Spell!!\n\r\n\r", true, 1},
      {"20", 20, 1, "You must be resting to Cast that Spell!!\n\r\n\r", true, 1},
      {"21", 21, 1, "Nothing Happened!!\n\rMust not be the right place\n\r\n\r", true, 0},
      {"22", 22, 2, "Nothing Happened!!\n\rMust not be the right place\n\r\n\r", true, 1},
      {"23", 23, 1, "Nothing Happened!!\n\rMust not be the right place\n\r\n\r", true, 0},
      {"24", 24, 1, "Nothing Happened!!\n\rMust not be the right place\n\r\n\r", true, 0},
      {"25", 25, 1, "", true, 1},
      {"5", 5, 0, "Sorry, You need to buy some spells first!!\n\r", false, 0},
      {"25", 25, -3, "Sorry, You need to buy some spells first!!\n\r", false, -3},
      {"0", 0, 0, "Invalid Spell Number!!\n\r", false, 0},
      {"", 0, 0, "Invalid Spell Number!!\n\r", false, 0},
      {"abc", 0, 0, "Invalid Spell Number!!\n\r", false, 0},
      {"26", 0, 0, "Invalid Spell Number!!\n\r", false, 0},
      {"-2", 0, 0, "Invalid Spell Number!!\n\r", false, 0},
      {"99999999999999999999", 0, 0, "Invalid Spell Number!!\n\r", false, 0},
  };
  for (const Case& c : cases) {
    SpellCall call;
    if (c.k) count(c.k) = c.have;
    Draws d(kSeed);
    double blow = kMonsterPower / 4 + 1 + d.next(5);
    EXPECT_EQ(call.cast_in_fight(c.answer), 1) << c.answer;
    EXPECT_EQ(plain(call.output()),
              "Cast spell # --> " + c.answer + "\n\r" + c.shown + (c.strikes ? strike(blow) : ""))
        << c.answer;
    if (c.k) {
      EXPECT_EQ(count(c.k), c.left) << c.answer;
    }
    EXPECT_EQ(double(player().currenthp), c.strikes ? 50 - blow : 50) << c.answer;
    EXPECT_EQ(double(combat.monster.hitpoints), 10000);
  }
}

// The spell number is kept in 16 bits, so 65538 wraps to 2 and casts Flaming Spear. The return
// value is not checked here.
TEST(FightSpells, SixteenBitSpellNumbers) {
  SpellCall call;
  count(2) = 1;
  call.cast_in_fight("65538");
  EXPECT_EQ(count(2), 0) << "65538 is spell 2 in 16 bits";
}

// Teleportation spends one of two counts, sets the flag and the walk's leave value, and returns 0
// before the monster can strike.
TEST(FightSpells, TeleportationEndsTheFightAndTheWalk) {
  SpellCall call;
  count(14) = 2;
  EXPECT_EQ(call.cast_in_fight("14"), 0);
  EXPECT_EQ(plain(call.output()), "Cast spell # --> 14\n\rYou are teleported back to safety\n\r");
  EXPECT_EQ(combat.teleported, 1);
  EXPECT_EQ(combat.counter, kLeaveCorridor);
  EXPECT_EQ(count(14), 1);
  EXPECT_EQ(double(player().currenthp), 50);

  // The teleported flag stays set within this SpellCall. The next cast, spell 21, still prints its
  // own effect but then returns 0 without a strike.
  call.clear_output();
  count(21) = 1;
  EXPECT_EQ(call.cast_in_fight("21"), 0) << "after a teleport every spell ends the fight";
  EXPECT_EQ(plain(call.output()), "Cast spell # --> 21\n\rNothing Happened!!\n\rMust not be the right place\n\r\n\r");
}

// At rest each spell spends one count and returns 1. Cure All sets current hit points to the
// maximum of 100, Immitical Hit to twice it (200), and Resurrection leaves them at 50.
TEST(RestSpells, WhatEachDoes) {
  struct Case {
    int k;
    const char* shown;  // after the prompt's echo and line end
    double currenthp;   // after
  } cases[] = {
      {9, "You cast Cure All Wounds Successfully!!\n\r\n\r", 100},
      {13,
       "You feel your soul being generated by an unknown source!!\n\r\n\r"
       "Smoke covers your whole body......\n\rWWWHHAAMM\n\r"
       "Your Current Hit Points are twice your Maximum Hit Points!!\n\r\n\r",
       200},
      {20, "Resurrection has been activated\n\r\n\r", 50},
  };
  for (const Case& c : cases) {
    SpellCall call;
    count(c.k) = 2;
    EXPECT_EQ(call.cast_at_rest({std::to_string(c.k)}), 1) << c.k;
    EXPECT_EQ(plain(call.output()), "\n\rCast Spell # --> " + std::to_string(c.k) + "\n\r" + c.shown) << c.k;
    EXPECT_EQ(double(player().currenthp), c.currenthp) << c.k;
    EXPECT_EQ(count(c.k), 1) << c.k;
  }
}

// A cure at rest works as in a fight, minus the strike. After Immitical Hit's 200, a cure caps
// current hit points back to the maximum of 100, whatever it rolls.
TEST(RestSpells, CureAtRestAndAfterImmiticalHit) {
  SpellCall call;
  count(1) = 3;
  count(13) = 1;
  Draws d(kSeed);
  int gain = 2 + d.next(9);
  EXPECT_EQ(call.cast_at_rest({"1"}), 1);
  EXPECT_EQ(plain(call.output()), "\n\rCast Spell # --> 1\n\r\n\rYou cast Cure Wounds!!\n\r"
                                  "Your spell raises your Hit Points up " + std::to_string(gain) + "\n\r");
  EXPECT_EQ(double(player().currenthp), 50 + gain);
  call.cast_at_rest({"13"});
  EXPECT_EQ(double(player().currenthp), 200);
  call.cast_at_rest({"1"});
  EXPECT_EQ(double(player().currenthp), 100) << "a cure brings twice the maximum down to it";
  EXPECT_EQ(count(1), 1);
}

// The second Resurrection spends its count, but the flag is set to 1 again rather than counted up.
TEST(RestSpells, ResurrectionTwiceArmsOnce) {
  SpellCall call;
  count(20) = 2;
  call.cast_at_rest({"20"});
  call.cast_at_rest({"20"});
  EXPECT_EQ(combat.resurrected, 1);
  EXPECT_EQ(count(20), 0);
}

// Teleportation is the only rest spell whose success makes movecastspell return 0.
TEST(RestSpells, TeleportationEndsTheMoveMenu) {
  SpellCall call;
  count(14) = 1;
  EXPECT_EQ(call.cast_at_rest({"14"}), 0);
  EXPECT_EQ(plain(call.output()), "\n\rCast Spell # --> 14\n\rYou are teleported back to safety\n\r");
  EXPECT_EQ(combat.teleported, 1);
  EXPECT_EQ(combat.counter, kLeaveCorridor);
}

// The move is capped by each spell's furthest corridor. Futurasical's is 32766, so 32760 + 9 =
// 32769 stops at 32766. Super Futurasical's is 32210, so 32200 + 29 stops there, and 32215 + 1 is
// set down to 32210.
TEST(RestSpells, FuturasicalMovesTheCounter) {
  struct Case {
    int k;
    int16_t from;
    std::vector<std::string> answers;  // after the spell number
    int16_t to;
  } cases[] = {
      {10, 300, {"5"}, 305},
      {10, 32220, {"9"}, 32229},
      {10, 300, {"0", "10", "abc", "", "-1", "99999999999999999999", "1"}, 301},
      {10, 32760, {"9"}, 32766},
      {19, 32200, {"29"}, 32210},
      {19, 32215, {"1"}, 32210},
      {19, 300, {"30", "29"}, 329},
  };
  for (const Case& c : cases) {
    SpellCall call;
    count(c.k) = 1;
    combat.counter = c.from;
    std::vector<std::string> lines = {std::to_string(c.k)};
    lines.insert(lines.end(), c.answers.begin(), c.answers.end());
    EXPECT_EQ(call.cast_at_rest(lines), 1);
    EXPECT_EQ(combat.counter, c.to) << c.k << " from " << c.from;
    std::string name = c.k == 10 ? "Futurasical (1 - 9)" : "Super Futurasical (1 - 29)";
    std::string ask = "How much do you wish to " + name + " -> ";
    std::string expected = "\n\rCast Spell # --> " + std::to_string(c.k) + "\n\r";
    // Each refused answer is echoed without a line end before Invalid Number. Only the accepted
    // answer is followed by the move text.
    for (size_t i = 0; i + 1 < c.answers.size(); ++i) expected += ask + c.answers[i] + "Invalid Number\n\r";
    expected += ask + c.answers.back() +
                "\n\r\n\r#%*!  You're oooofffff......\n\rBefore you know it, you move to another point\n\r";
    EXPECT_EQ(plain(call.output()), expected) << c.k << " from " << c.from;
    EXPECT_EQ(count(c.k), 0);
  }
}

// Every count is zero except spells 2 and 25, which hold 5, so the fight-only refusal shows even
// for spells in stock. The numbers 0, 26, -1 and the empty line get the same refusal. Each answer
// returns 1 and leaves the record exactly as it was, byte for byte.
TEST(RestSpells, OutOfStockAndRefused) {
  struct Case {
    std::string answer;
    const char* shown;
  } cases[] = {
      {"1", "\n\rYou seem to be out of Cure Wounds Spells!!\n\r"},
      {"4", "\n\rYou seem to be out of Cure Severe Wounds Spells!!\n\r"},
      {"9", "\n\rLord, you don't have anymore Cure All Wounds Spells!!\n\r"},
      {"10", "\n\rLord, you don't have anymore Futurasical Spells!!\n\r"},
      {"13", "\n\rLord, you don't have anymore Immitical Hit Spells!!\n\r"},
      {"14", "\n\rLord, you don't have anymore Teleportation Spells!!\n\r"},
      {"19", "\n\rLord, you don't have anymore Super Futurasical Spells!!\n\r"},
      {"20", "\n\rLord, you don't have anymore Resurrection Spells!!\n\r"},
      {"2", "Only Spells 1,4,9,10,13,14,19,20 have any affect while\n\r*NOT* in combat with a monster!!\n\r\n\r"},
      {"25", "Only Spells 1,4,9,10,13,14,19,20 have any affect while\n\r*NOT* in combat with a monster!!\n\r\n\r"},
      {"0", "Only Spells 1,4,9,10,13,14,19,20 have any affect while\n\r*NOT* in combat with a monster!!\n\r\n\r"},
      {"", "Only Spells 1,4,9,10,13,14,19,20 have any affect while\n\r*NOT* in combat with a monster!!\n\r\n\r"},
      {"26", "Only Spells 1,4,9,10,13,14,19,20 have any affect while\n\r*NOT* in combat with a monster!!\n\r\n\r"},
      {"-1", "Only Spells 1,4,9,10,13,14,19,20 have any affect while\n\r*NOT* in combat with a monster!!\n\r\n\r"},
  };
  for (const Case& c : cases) {
    SpellCall call;
    for (int k = 1; k <= 25; ++k) count(k) = 0;
    count(2) = 5;
    count(25) = 5;
    character_rec before = player();
    EXPECT_EQ(call.cast_at_rest({c.answer}), 1) << c.answer;
    EXPECT_EQ(plain(call.output()), "\n\rCast Spell # --> " + c.answer + "\n\r" + c.shown) << c.answer;
    EXPECT_EQ(0, std::memcmp(&before, &player(), sizeof before)) << c.answer;
  }
}

}  // namespace
