/*
 * Tests the monster fight through a FightCall harness that scripts the player's answers, fixes the
 * clock and the random seed, and captures both the output and the saved character record. Each
 * test rebuilds its expected numbers with a Draws generator seeded the same way as the code under
 * test. The fight's draws come from seed_random, while each round reseeds from the clock. The
 * expectations fix the order of draws: the record draw modulo 5, the encounter multiplier, the
 * first-strike parity, then per round the caller's weapon dice, the hit draw, and the monster's
 * blow or the gold draw.
 */
#include "combat/monster_fight.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "combat/combat.h"
#include "combat/fight_fixture.h"
#include "door/terminal.h"

namespace {

// Formats an amount the way the game prints it, rounded by %.0f, so 388.05 experience reads 388.
std::string amount(double value) { return format("%.0f", value); }

// Returns a clock time from which the first draw of a fight round, taken modulo
// `modulus`, is zero (`zero`) or not.
int64_t time_with_first_draw(int modulus, bool zero) {
  // Tries clock times upward from the harness start. Draws receives the time cut to 16 bits, which
  // is also how a round seeds from the clock.
  for (int64_t t = CallHarness::kStart;; ++t) {
    Draws d(static_cast<uint16_t>(t));
    if ((d.next(modulus) == 0) == zero) return t;
  }
}

// Returns a seed after which the second draw modulo 2 is `parity`.
uint16_t seed_with_second_draw(int parity) {
  // The first draw, modulo 5, is getmonster's record draw and is thrown away. The second, modulo
  // 2, decides the first strike when the monster's power is at least the caller's.
  for (uint16_t s = 1;; ++s) {
    Draws d(s);
    d.next(5);
    if (d.next(2) == parity) return s;
  }
}

TEST(MonsterFight, AWonFightPaysByTheFormulasAfterSaving) {
  FightCall call(true);
  Draws d(call.clock_seed());
  int blow = (1 + d.next(6)) + (1 + d.next(6)) + 1;
  ASSERT_NE(d.next(100), 0) << "the blow hits";
  double gold = (1 + d.next(4)) * 3 * 30 / 1.8;
  double experience = 3 * 50 * 2.587;
  combat.counter = 1;
  // Answer 1 chooses Fight; the empty answer clears the -More- after the rewards.
  call.answers({"1", ""});
  EXPECT_EQ(call.run([] { getmonster(1); }), -1);
  EXPECT_EQ(call.output(),
            "\x1b[32mOrc\n\r\n\r"
            "\x1b[32m1 --> Fight\n\r\x1b[32m2 --> Cast Spell\n\r\x1b[32m3 --> Stats\n\r\n\r"
            "\x1b[31mMake your move --> 1\x1b[37m\n\r\n\r"
            "\x1b[37m\n\r\n\r"
            "\x1b[35mYou hit it with your Long Sword !!!\n\r"
            "\x1b[31mYou did " + std::to_string(blow) + " points of damage..\n\r"
            "\x1b[33mYou just killed a \x1b[32mOrc \x1b[37m\n\r"
            "\x1b[31mYou also found \x1b[31m" + amount(gold) + " \x1b[31mGold Pieces and....\n\r"
            "\x1b[35mYou also gain \x1b[35m388 \x1b[35mExperience Points...\n\r"
            "\x1b[37m-More-\x1b[37m\n\r\n\r");
  EXPECT_DOUBLE_EQ(player().gold, 100 + gold);
  EXPECT_DOUBLE_EQ(player().experience, 1000 + experience);
  EXPECT_EQ(double(combat.monster.hitpoints), 1 - blow);
  // The saved record still holds 100 gold and 1000 experience, which shows the record is written
  // before the rewards are added in memory.
  character_rec saved = call.saved();
  EXPECT_EQ(double(saved.gold), 100) << "charac.inf is written before the rewards";
  EXPECT_EQ(double(saved.experience), 1000);
}

// A monster of power 60 (strength 30 plus agility 30) meets a caller with 5 current hit points.
// With parity 1 it strikes first for 30 plus the third draw modulo 5, so at least 30, and the
// caller dies before the menu is ever shown.
TEST(MonsterFight, TheMonsterStrikingFirstCanKill) {
  FightCall call;
  player().currenthp = 5;
  player().gold = 250;
  write_monsters(make_monster("Ogre", 30, 30, 100, 10, 10));
  uint16_t seed = seed_with_second_draw(1);
  Draws d(seed);
  d.next(5);
  d.next(2);
  double blow = 60 / 2 + d.next(5);
  // Reseeding here makes the fight's own draws repeat those just taken from d.
  seed_random(seed);
  combat.counter = 1;
  call.answers({""});
  EXPECT_EQ(call.run([] { getmonster(1); }), 0);
  EXPECT_EQ(plain(call.output()),
            "Ogre\n\r\n\r"
            "A Ogre Hits you doing " + amount(blow) + " damage!\n\r"
            "A Ogre has just killed you!!!\n\r"
            "While searching through your chest.....\n\r"
            "He finds 250 Gold Pieces....\n\r"
            "-More-\n\r\n\r"
            "Better luck next time Ann\n\r");
  // Five seconds pass, one for each dot of the chest search.
  EXPECT_EQ(call.clock.now() - CallHarness::kStart, 5) << "a second after each dot";
  character_rec saved = call.saved();
  // The death takes all the gold and saves the record with the lowered hit points.
  EXPECT_EQ(double(saved.gold), 0);
  EXPECT_EQ(double(saved.currenthp), 5 - blow);
}

// The monster's power is its strength plus agility 25, against the caller's 50. Case one ties at
// 50 with parity 1 and strikes. Case two ties but draws parity 0. Case three is one short at 49.
// Case four is well above.
TEST(MonsterFight, FirstStrikeNeedsTheGreaterPowerAndTheDraw) {
  struct Case {
    int16_t monster_strength;  // agility 25; the caller's power is 50
    int parity;                // of the draw that decides the first strike
    bool strikes;
  } cases[] = {{25, 1, true}, {25, 0, false}, {24, 1, false}, {40, 1, true}};
  for (const Case& c : cases) {
    FightCall call;
    player().spells[13] = 1;
    write_monsters(make_monster("Orc", c.monster_strength, 25, 100, 10, 10));
    uint16_t seed = seed_with_second_draw(c.parity);
    Draws d(seed);
    d.next(5);
    // Below the caller's power no parity draw is taken, so the expected sequence skips it too.
    if (c.monster_strength + 25 >= 50) d.next(2);
    double blow = (c.monster_strength + 25) / 2.0 + d.next(5);
    seed_random(seed);
    combat.counter = 1;
    // Spell 14, of which the caller holds one through spells[13], ends the fight. The first strike
    // is therefore the only blow that can land.
    call.answers({"2", "14"});
    EXPECT_EQ(call.run([] { getmonster(1); }), -1);
    std::string out = plain(call.output());
    std::string strike = "Orc\n\r\n\rA Orc Hits you doing " + amount(blow) + " damage!\n\r1 --> Fight";
    EXPECT_EQ(out.rfind(strike, 0) == 0, c.strikes) << c.monster_strength << " " << c.parity;
    EXPECT_EQ(double(player().currenthp), c.strikes ? 100 - blow : 100);
  }
}

// The encounter number sets the power multiplier. Up to 20 it is 1 with no draw, and 21 to 40
// gives 2 plus a draw modulo 10. The bands continue up to 1600 plus a draw modulo 200 from 100 on.
// For example, n = 50 with a draw of 3 gives 8 + 3 = 11 times the base power of 10.
TEST(MonsterFight, TheMonsterPowerGrowsWithTheEncounterNumber) {
  struct Case {
    int16_t n;
    int base;
    int spread;  // 0: no multiplier
  } cases[] = {{-3, 1, 0},       {1, 1, 0},       {20, 1, 0},        {21, 2, 10},
               {40, 2, 10},      {41, 8, 25},     {60, 8, 25},       {61, 25, 50},
               {80, 25, 50},     {81, 100, 150},  {99, 100, 150},    {100, 1600, 200},
               {32000, 1600, 200}};
  for (const Case& c : cases) {
    FightCall call;
    // The caller's huge strength means the monster cannot strike first, so no parity draw follows
    // the multiplier draw. With no weapon dice or plus, the caller's blow is zero and the Orc's
    // 1000 hit points keep the round going.
    player().strength = 32000;
    player().weapondice = 0;
    player().weaponplus = 0;
    player().hitpoints = player().currenthp = 1e9;
    player().spells[13] = 1;
    combat.monster = make_monster("Orc", 5, 5, 1000, 10, 10);
    Draws d(77);
    double power = 10.0 * (c.spread ? c.base + d.next(c.spread) : 1);
    // The round draws the caller's hit modulo 100 first. The monster's blow is then a tenth of its
    // power plus 1 plus a draw modulo 5, so a power of 110 gives 12 to 16.
    Draws round(call.clock_seed());
    round.next(100);
    double blow = power / 10 + 1 + round.next(5);
    seed_random(77);
    call.answers({"1", "2", "14"});
    int16_t n = c.n;
    EXPECT_EQ(call.run([n] { whosfirst(n); }), -1);
    EXPECT_NE(plain(call.output()).find("A Orc Hits you doing " + amount(blow) + " damage!\n\r"),
              std::string::npos)
        << c.n;
    EXPECT_DOUBLE_EQ(player().currenthp, 1e9 - blow) << c.n;
  }
}

// The corridor counter picks the record. Below 5, negatives included, the draw modulo 5 is the
// record. Otherwise that draw is still taken and a second draw is added to a base; for example,
// counter 45 gives 30 plus a draw modulo 10.
TEST(MonsterFight, TheCorridorNumberChoosesTheRecord) {
  struct Case {
    int16_t counter;
    int first;
    int spread;  // 0: the first draw modulo 5 is the record
  } cases[] = {{-7, 0, 0},  {1, 0, 0},   {4, 0, 0},   {5, 5, 5},   {9, 5, 5},
               {10, 10, 10}, {19, 10, 10}, {20, 20, 10}, {39, 20, 10}, {40, 30, 10},
               {59, 30, 10}, {60, 40, 10}, {79, 40, 10}, {80, 50, 10}, {32221, 50, 10}};
  for (const Case& c : cases) {
    FightCall call;
    player().spells[13] = 1;
    player().strength = 32000;
    // The records are named M0, M1 and so on, so the announcement shows which index was read.
    write_numbered_monsters(make_monster("", 5, 5, 100, 10, 10));
    Draws d(123);
    int first = d.next(5);
    // The draw modulo 5 always comes first, even when a band's spread draw decides the record.
    int record = c.spread ? c.first + d.next(c.spread) : first;
    seed_random(123);
    combat.counter = c.counter;
    call.answers({"2", "14"});
    call.run([] { getmonster(1); });
    EXPECT_EQ(plain(call.output()).rfind("M" + std::to_string(record) + "\n\r\n\r", 0), 0u)
        << c.counter;
  }
}

// The monster's agility is 30 minus the difference. At -10 or below, a hit needs the first draw
// modulo 100 to be 0. From -9 to 9, it needs the draw modulo 12 to be nonzero. From 10 up, it
// needs the draw modulo 100 to be nonzero. The colours and the miss text change with the band.
TEST(MonsterFight, TheAgilityDifferenceDecidesTheHit) {
  struct Case {
    int difference;  // the caller's agility minus the monster's
    int modulus;
    bool zero_hits;
    bool hit;
    const char* text;  // with its colours
  } cases[] = {
      {-10, 100, true, true,
       "\x1b[32mYou hit it with your Long Sword !!!\n\r\x1b[37mYou did 5 points of damage..\n\r"},
      {-10, 100, true, false, "\x1b[35mYou missed!!..\n\r\n\r"},
      {-9, 12, false, true,
       "\x1b[36mYou hit it with your Long Sword !!!\n\r\x1b[31mYou did 5 points of damage..\n\r"},
      {-9, 12, false, false, "\x1b[35mYou missed!!!\n\r"},
      {9, 12, false, false, "\x1b[35mYou missed!!!\n\r"},
      {9, 12, false, true,
       "\x1b[36mYou hit it with your Long Sword !!!\n\r\x1b[31mYou did 5 points of damage..\n\r"},
      {10, 100, false, true,
       "\x1b[35mYou hit it with your Long Sword !!!\n\r\x1b[31mYou did 5 points of damage..\n\r"},
      {10, 100, false, false, "\x1b[35mYou missed!!!\n\r"},
  };
  for (const Case& c : cases) {
    FightCall call(true);
    player().weapondice = 0;
    player().weaponplus = 5;
    player().strength = 32000;
    player().spells[13] = 1;
    combat.monster = make_monster("Orc", 5, static_cast<int16_t>(30 - c.difference), 1000, 10, 10);
    // The clock makes the first draw zero exactly when zero gives the wanted outcome: a hit in the
    // lowest band, a miss in the other two.
    call.clock.set(time_with_first_draw(c.modulus, c.hit == c.zero_hits));
    call.answers({"1", "2", "14"});
    call.run([] { whosfirst(1); });
    // The blow's text must appear between the round's blank lines and the monster's answering
    // strike.
    EXPECT_NE(call.output().find("\x1b[37m\n\r\n\r" + std::string(c.text) + "\x1b[32mA "),
              std::string::npos)
        << c.difference << (c.hit ? " hit" : " miss");
    EXPECT_EQ(double(combat.monster.hitpoints), c.hit ? 995 : 1000);
  }
}

// Each blow is the plus and the dice's d6 rolls, times a factor. Level 501 multiplies by 400 where
// level 500 does not. Cases four and five differ only in weaponagility, 6 against 5, which moves
// the factor from 0.5 to 1. Cases six and eight give 200 at level 501.
TEST(MonsterFight, TheBlowOfAWeapon) {
  struct Case {
    int16_t dice, plus, level, strength, agility, weaponstrength, weaponagility;
    double factor;
  } cases[] = {
      {3, 4, 3, 20, 30, 0, 0, 1},        {3, 4, 500, 20, 30, 0, 0, 1},
      {3, 4, 501, 20, 30, 0, 0, 400},    {2, 4, 3, 10, 10, 15, 6, 0.5},
      {2, 4, 3, 10, 10, 15, 5, 1},       {0, 7, 501, 1, 1, 1, 2, 200},
      {-2, 3, 3, 20, 30, 0, 0, 1},       {0, 32767, 501, 20, 30, 32000, 32000, 200},
  };
  for (const Case& c : cases) {
    FightCall call;
    for (character_rec* fighter : {&player(), &world.character[5]}) {
      fighter->weapondice = c.dice;
      fighter->weaponplus = c.plus;
      fighter->level = c.level;
      fighter->strength = c.strength;
      fighter->agility = c.agility;
      fighter->weaponstrength = c.weaponstrength;
      fighter->weaponagility = c.weaponagility;
    }
    Draws d(9);
    double rolled = c.plus;
    // A dice count of -2 skips the loop, so the blow is just the plus, 3.
    for (int i = 0; i < c.dice; ++i) rolled += 1 + d.next(6);
    double blow = rolled * c.factor;

    seed_random(9);
    call.run([] { calculationforfight(); });
    EXPECT_EQ(combat.hphit, blow) << c.dice << " " << c.level;
    EXPECT_EQ(call.output(), "\n\r\n\r");

    call.clear_output();
    seed_random(9);
    int32_t whole = 0;
    // The same seed for both routines shows they compute the same blow. The monster's version also
    // returns the blow truncated and prints one line break instead of two.
    call.run([&whole] { whole = calculationformonster(5); });
    EXPECT_EQ(combat.hphit, blow);
    EXPECT_EQ(whole, static_cast<int32_t>(std::trunc(blow)));
    EXPECT_EQ(call.output(), "\n\r");
  }
}

// Each case sets the hit points as they stand after a blow of 12. Zero already counts as death.
// Gold of 1 or 300.4 is announced as a whole number and taken, but 0.5 is neither shown nor taken.
// A ready resurrection keeps the call going (-1). The flag is cleared in every case, and hit
// points are left as they are.
TEST(MonsterFight, TheMonsterBlowAndTheDeaths) {
  struct Case {
    double currenthp;  // after the blow of 12
    double gold;
    int16_t resurrected;
    int code;
    const char* shown;
    double gold_after;
  } cases[] = {
      {10, 50, 0, -1, "A Ogre Hits you doing 12 damage!\n\r", 50},
      {0, 0.5, 0, 0,
       "A Ogre Hits you doing 12 damage!\n\rA Ogre has just killed you!!!\n\r-More-\n\r\n\r"
       "Better luck next time Ann\n\r",
       0.5},
      {-3, 0.5, 1, -1,
       "A Ogre Hits you doing 12 damage!\n\rA Ogre has just killed you!!!"
       "Good thing you had your Resurrection Spell Ready!!\n\r",
       0.5},
      {-3, 300.4, 1, -1,
       "A Ogre Hits you doing 12 damage!\n\rA Ogre has just killed you!!!\n\r"
       "While searching through your chest.....\n\rHe finds 300 Gold Pieces....\n\r"
       "\n\rGood thing you had your Resurrection Spell Ready!!\n\r\n\r",
       0},
      {-3, 1, 0, 0,
       "A Ogre Hits you doing 12 damage!\n\rA Ogre has just killed you!!!\n\r"
       "While searching through your chest.....\n\rHe finds 1 Gold Pieces....\n\r-More-\n\r\n\r"
       "Better luck next time Ann\n\r",
       0},
  };
  for (const Case& c : cases) {
    FightCall call;
    combat.monster = make_monster("Ogre", 5, 5, 10, 10, 10);
    combat.hphit = 12;
    combat.resurrected = c.resurrected;
    player().currenthp = c.currenthp;
    player().gold = c.gold;
    call.answers({""});
    EXPECT_EQ(call.run([] { checkdead(); }), c.code) << c.shown;
    EXPECT_EQ(plain(call.output()), c.shown);
    EXPECT_EQ(double(player().gold), c.gold_after);
    EXPECT_EQ(combat.resurrected, 0);
    EXPECT_EQ(double(player().currenthp), c.currenthp) << "nothing is restored";
    // Only a death without resurrection saves the record.
    if (c.code == 0) {
      EXPECT_EQ(double(call.saved().gold), c.gold_after);
      EXPECT_EQ(double(call.saved().currenthp), c.currenthp);
    }
  }
}

// The hit line's colours differ between a blow the caller survives and one that kills.
TEST(MonsterFight, DeathLinesInColour) {
  FightCall call(true);
  combat.monster = make_monster("Ogre", 5, 5, 10, 10, 10);
  combat.hphit = 12;
  player().currenthp = 1;
  call.run([] { checkdead(); });
  EXPECT_EQ(call.output(), "\x1b[32mA \x1b[31mOgre \x1b[32mHits you doing \x1b[37m12 \x1b[32mdamage!\n\r");
  call.clear_output();
  player().currenthp = -1;
  player().gold = 0;
  combat.resurrected = 1;
  call.run([] { checkdead(); });
  EXPECT_EQ(call.output(),
            "\x1b[32mA \x1b[36mOgre \x1b[32mHits you doing \x1b[33m12 \x1b[32mdamage!\n\r"
            "\x1b[33mA \x1b[32mOgre \x1b[33mhas just killed you!!!"
            "\x1b[33mGood thing you had your Resurrection Spell Ready!!\n\r");
}

// The first death uses the resurrection and clears it. The second death, at -23, then ends the
// call and saves the record.
TEST(MonsterFight, OneResurrectionSavesFromOneDeath) {
  FightCall call;
  combat.monster = make_monster("Ogre", 5, 5, 10, 10, 10);
  combat.hphit = 12;
  combat.resurrected = 1;
  player().currenthp = -11;
  player().gold = 0;
  call.answers({""});
  EXPECT_EQ(call.run([] {
    checkdead();
    player().currenthp -= 12;
    checkdead();
  }),
            0);
  EXPECT_EQ(double(call.saved().currenthp), -23);
}

// loadmonsterinfo(30) reads record 30 counting from zero. Thirty records leave it absent, and
// thirty records plus 47 bytes cut it short. Sixty records hold it, but with gold that is not a
// number or with negative experience. Each case ends the call with a notice and saves the
// untouched 777 gold.
TEST(MonsterFight, AnUnusableMonsterFileEndsTheCallSaved) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    int records;  // written to monster.inf; -1 none
    double gold;
    double experience;
    const char* shown;
  } cases[] = {
      {"missing", -1, 10, 10, "Notify Sysop --> Monster file missing"},
      {"short", 30, 10, 10, "Notify Sysop --> Monster file damaged"},
      {"cut in a record", 30, 10, 10, "Notify Sysop --> Monster file damaged"},
      {"gold not a number", 60, nan, 10, "Notify Sysop --> Monster file damaged"},
      {"negative experience", 60, 10, -5, "Notify Sysop --> Monster file damaged"},
  };
  for (const Case& c : cases) {
    FightCall call;
    std::remove(kMonsterFile);
    if (c.records >= 0) {
      monster_rec m = make_monster("Orc", 5, 5, 10, c.gold, c.experience);
      std::string bytes;
      for (int i = 0; i < c.records; ++i) bytes.append(reinterpret_cast<const char*>(&m), sizeof m);
      if (std::string(c.name) == "cut in a record") bytes.append(reinterpret_cast<const char*>(&m), 47);
      call.write_file(kMonsterFile, bytes);
    }
    player().gold = 777;
    EXPECT_EQ(call.run([] { loadmonsterinfo(30); }), 0) << c.name;
    EXPECT_EQ(plain(call.output()), c.shown) << c.name;
    EXPECT_EQ(double(call.saved().gold), 777) << c.name;
  }
}

// Record 59 of the numbered file loads in full, with no output, and the call goes on.
TEST(MonsterFight, LoadsTheNumberedRecord) {
  FightCall call;
  write_numbered_monsters(make_monster("", 7, 8, 9, 10, 11));
  EXPECT_EQ(call.run([] { loadmonsterinfo(59); }), -1);
  EXPECT_EQ(text_of(combat.monster.name), "M59");
  EXPECT_EQ(combat.monster.agility, 8);
  EXPECT_EQ(double(combat.monster.experience), 11);
  EXPECT_EQ(call.output(), "");
}

// The answers queue in order: six refused keys, then 3 for the stats and an empty answer for their
// -More-, then spell 14 to end the fight. The 23-digit answer echoes only 20 digits, plus a bell
// for each of the three refused.
TEST(MonsterFight, BadAnswersAtTheFightMenu) {
  FightCall call;
  player().spells[13] = 1;
  player().strength = 32000;
  combat.monster = make_monster("Orc", 5, 5, 1000, 10, 10);
  call.answers({"", "x", "0", "-1", "99999999999999999999999", "4", "3", ""});
  call.answers({"2", "14"});
  EXPECT_EQ(call.run([] { whosfirst(1); }), -1);
  std::string out = plain(call.output());
  const std::string menu = "1 --> Fight\n\r2 --> Cast Spell\n\r3 --> Stats\n\r\n\rMake your move --> ";
  std::string expected;
  for (const char* answer : {"", "x", "0", "-1", "99999999999999999999\a\a\a", "4"}) {
    expected += menu + answer + "\n\r\n\rInvalid Key Selection\n\r\n\r";
  }
  EXPECT_EQ(out.substr(0, expected.size()), expected);
  EXPECT_NE(out.find(menu + "3\n\r\n\r\n\r\n\r"), std::string::npos) << "the stats";
  EXPECT_NE(out.find("-More-\n\r\n\r1 --> Fight"), std::string::npos) << "the menu after the stats";
  EXPECT_EQ(double(player().currenthp), 100) << "no answer but a fight or a spell brings a blow";
  EXPECT_EQ(double(combat.monster.hitpoints), 1000);
}

}  // namespace
