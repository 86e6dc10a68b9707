/*
 * Tests the three-way merge at each level: single amounts and 16-bit counts against tables of
 * base, mine, theirs and the expected result; whole character records with random bytes changed on
 * one side only; a hand-built record changed on both sides; whole tables where one slot is written
 * whole; and the config record. Each table case carries a name that is streamed into the failure
 * message.
 */
#include "data/merge.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "data/gamefiles.h"

namespace {

TEST(Merge, Amounts) {
  struct Case {
    const char* name;
    // Worked examples: "both" adds 350-300 = 50 to 200, giving 250; "taken here, taken there"
    // gives 0.5 + (100-300) = -199.5, which becomes 0 because neither mine nor theirs is below
    // zero; "already below zero here" gives 3 + (-10) = -7, kept because mine is already -5.
    double base, mine, theirs, result;
  } cases[] = {
      {"unchanged here: the file's", 300, 300, 120, 120},
      {"changed only here: exactly ours", 0.1, 0.30000000000000004, 0.1, 0.30000000000000004},
      {"both: the two differences", 300, 350, 200, 250},
      {"taken here, taken there", 300, 100, 0.5, 0},
      {"gremlins took what was spent", 300, 250, 0, 0},
      {"already below zero here", 5, -5, 3, -7},
      {"below zero there", -10, -10, -40, -40},
      {"fractions", 10.25, 11.5, 20.125, 21.375},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(merge_amount(c.base, c.mine, c.theirs), c.result) << c.name;
  }
}

TEST(Merge, CountsIn16Bits) {
  struct Case {
    const char* name;
    // Counts are traced in 16 bits: "wraps when added" adds +1 to 32767, giving -32768; "spells
    // the gremlins took" gives 2 + (5-10) = -3, which becomes 0; "both took some" gives 7 + (8-10)
    // = 5.
    int16_t base, mine, theirs, result;
  } cases[] = {
      {"unchanged here", 1, 1, 0, 0},
      {"a game today after the night's reset", 1, 2, 0, 1},
      {"both played", 2, 3, 3, 4},
      {"wrapped here only", 32767, -32768, 32767, -32768},
      {"wraps when added", 32766, 32767, 32767, -32768},
      {"spells the gremlins took", 10, 5, 2, 0},
      {"both took some", 10, 8, 7, 5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(merge_count(c.base, c.mine, c.theirs), c.result) << c.name;
  }
}

// Every byte is random, padding included, so amounts may hold NaN or infinite patterns; mt19937
// yields 32 bits and only the low byte is kept.
character_rec random_character(std::mt19937& random) {
  character_rec c;
  auto* bytes = reinterpret_cast<unsigned char*>(&c);
  for (size_t i = 0; i < sizeof c; ++i) bytes[i] = static_cast<unsigned char>(random());
  return c;
}

// A raw byte comparison, so a merge passes only if a one-side change comes out byte for byte, not
// as a recomputed value.
bool same_bytes(const character_rec& a, const character_rec& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// Whatever the bytes, a record changed on one side only comes out as that side
// has it: no field is lost, and nothing is added where only one side moved.
TEST(Merge, ARecordChangedOnOneSideIsThatSide) {
  // A fixed seed makes every run draw the same 50 record pairs.
  std::mt19937 random(7);
  for (int i = 0; i < 50; ++i) {
    character_rec base = random_character(random), other = random_character(random);
    // Only mine differs from base, then only theirs, then neither; each time the result must be
    // the changed side or base.
    EXPECT_TRUE(same_bytes(merge_character(base, other, base), other));
    EXPECT_TRUE(same_bytes(merge_character(base, base, other), other));
    EXPECT_TRUE(same_bytes(merge_character(base, base, base), base));
  }
}

character_rec sample() {
  // Value-initialised, so every field not set below is zero.
  character_rec c{};
  set_text(c.username, "Ann");
  set_text(c.name, "Gandalf");
  c.inuse = 1;
  c.dead = 'N';
  c.timestoday = 1;
  c.timesplayed = 10;
  c.strength = 12;
  c.experience = 1000;
  c.hitpoints = 40;
  c.currenthp = 40;
  c.joustwins = 3;
  c.spells[3] = 10;
  c.level = 4;
  c.gold = 500;
  set_text(c.weapon, "Club");
  return c;
}

// Our call shopped and fought; meanwhile another node beat this character in the
// arena and the night's maintenance ran.
TEST(Merge, BothCallsChangesKept) {
  character_rec base = sample();
  character_rec mine = base;
  mine.gold = 350;  // bought a sword for 200, found 50
  set_text(mine.weapon, "Sword");
  mine.weaponnumber = 3;
  mine.experience = 1300;
  mine.spells[3] = 8;
  mine.joustwins = 5;
  mine.level = 5;
  mine.currenthp = 12;
  character_rec theirs = base;
  theirs.gold = 400;  // lost 100 to a duel
  theirs.dead = 'Y';
  theirs.currenthp = 0;
  theirs.timestoday = 0;  // the nightly reset
  theirs.spells[3] = 5;   // the gremlins
  theirs.joustlosses = 1;
  theirs.level = 2;

  // Gold: 500 + (350-500) + (400-500) = 250. Spell 3: 10 - 2 - 5 = 3. Experience changed only
  // here, so it becomes 1300.
  character_rec out = merge_character(base, mine, theirs);
  EXPECT_EQ(double(out.gold), 250);
  EXPECT_EQ(text_of(out.weapon), "Sword");
  EXPECT_EQ(out.weaponnumber, 3);
  EXPECT_EQ(double(out.experience), 1300);
  EXPECT_EQ(out.spells[3], 3);
  EXPECT_EQ(out.joustwins, 5);
  EXPECT_EQ(out.joustlosses, 1);
  EXPECT_EQ(out.dead, 'Y');
  EXPECT_EQ(out.timestoday, 0);
  EXPECT_EQ(out.timesplayed, 10);
  EXPECT_EQ(out.level, 5) << "a value both changed: ours";
  // currenthp comes out as the call's 12, so it is merged as a value: taken as a difference it
  // would be 40 - 28 - 40 = -28 and then 0.
  EXPECT_EQ(double(out.currenthp), 12);
  EXPECT_EQ(text_of(out.name), "Gandalf");
}

// Slot 2 is flagged whole, so the file's gold, death and bank changes are dropped. Slot 3 is
// merged: gold 500 + 100 - 50 = 550, bank 1000 + 100 + 50 = 1150. Slot 4 is unchanged on every
// side and stays as base.
TEST(Merge, TablesWithSlotsWrittenWhole) {
  character_rec base[kSlots], mine[kSlots], theirs[kSlots], out[kSlots];
  double bank_base[kSlots], bank_mine[kSlots], bank_theirs[kSlots], bank_out[kSlots];
  bool whole[kSlots] = {};
  for (int i = 0; i < kSlots; ++i) {
    base[i] = mine[i] = theirs[i] = sample();
    bank_base[i] = bank_mine[i] = bank_theirs[i] = 1000;
  }
  // Slot 2 re-rolled here while another node took gold from it.
  mine[2].gold = 300;
  mine[2].level = 1;
  bank_mine[2] = 100;
  theirs[2].gold = 450;
  theirs[2].dead = 'Y';
  bank_theirs[2] = 900;
  whole[2] = true;
  // Slot 3 changed on both sides, merged.
  mine[3].gold = 600;
  theirs[3].gold = 450;
  bank_mine[3] = 1100;
  bank_theirs[3] = 1050;
  merge_characters(base, mine, theirs, whole, out);
  merge_bank(bank_base, bank_mine, bank_theirs, whole, bank_out);
  EXPECT_TRUE(same_bytes(out[2], mine[2]));
  EXPECT_EQ(bank_out[2], 100);
  EXPECT_EQ(double(out[3].gold), 550);
  EXPECT_EQ(bank_out[3], 1150);
  EXPECT_TRUE(same_bytes(out[4], base[4]));
  EXPECT_EQ(bank_out[4], 1000);
}

TEST(Merge, Config) {
  config_rec cbase{}, cmine{}, ctheirs{};
  cbase.rerolldays = cmine.rerolldays = 60;
  set_text(cbase.lastcharacter, "Nobody");
  set_text(cmine.lastcharacter, "Gandalf");
  ctheirs.rerolldays = 59;
  set_text(ctheirs.lastcharacter, "Merlin");
  // rerolldays changed only in the file (60 to 59) and is kept; lastcharacter changed here and
  // wins over the file's "Merlin".
  config_rec config = merge_config(cbase, cmine, ctheirs);
  EXPECT_EQ(config.rerolldays, 59);
  EXPECT_EQ(text_of(config.lastcharacter), "Gandalf");
}

}  // namespace
