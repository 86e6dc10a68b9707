#include "combat/spells.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "combat/combat.h"
#include "combat/monster_fight.h"
#include "data/random.h"
#include "data/world.h"
#include "door/input.h"
#include "door/session.h"
#include "door/terminal.h"

namespace {

using Printer = void (*)(std::string_view);

enum class Where { rest, fight, both };

enum class Effect {
  cure,            // heals 2 + r mod 9, up to the maximum
  cure_by_wisdom,  // heals (15 + r mod 11) x (wisdom / 8), up to the maximum
  damage,          // wisdom / 8 rolls from the spell's range, taken from the monster
  cure_all,        // current hit points = maximum
  futurasical,     // moves the walk on by a number the caller chooses
  immitical_hit,   // current hit points = twice the maximum
  teleportation,   // ends the fight and the walk
  resurrection,    // arms one resurrection
  nothing,         // a spell that does nothing here
  clouds_mist,     // accepted in a fight; nothing happens and nothing is spent
};

struct Word {
  Printer print;
  const char* text;
};

struct Spell {
  const char* name;
  Where where;
  Effect effect;
  int low;   // damage: the least roll; futurasical: the least move
  int high;  // damage: the greatest roll; futurasical: the greatest move
  Word words[4];            // damage: the words of effect
  const char* damage_line;  // damage: the text before the amount
  int16_t furthest;         // futurasical: the furthest corridor it moves to
  const char* fight_refusal;  // a rest spell cast in a fight: the refusal
  const char* out_of_stock;   // a spell of the rest prompt cast with none left
};

constexpr const char* kRestingUpper = "You must be Resting to Cast that Spell!!\n\r\n\r";
constexpr const char* kRestingLower = "You must be resting to Cast that Spell!!\n\r\n\r";

// Futurasical moves the walk at most this far, so that the walk's next step
// cannot wrap past the largest 16-bit corridor number.
constexpr int16_t kFurthestCorridor = std::numeric_limits<int16_t>::max() - 1;

constexpr Word kOra[3] = {{pred, "ZOOOMMMM>>> "},
                          {pgreen, "POOOFFFFUUFFFUUF>>>> "},
                          {pwhite, "WWWWAAAAACCCCKKK!!!\n\r"}};

// Spell k is row k - 1.
constexpr Spell kSpellTable[] = {
    {"Cure Wounds", Where::both, Effect::cure, 0, 0, {}, nullptr, 0, nullptr,
     "\n\rYou seem to be out of Cure Wounds Spells!!\n\r"},
    {"Flaming Spear", Where::fight, Effect::damage, 4, 10,
     {{pred, "FLASH>>> "}, {pgreen, "SCREAMMMM!! "}, {pwhite, "WHAMMMM!!!\n\r"}},
     "Your Flaming Arrow does ", 0, nullptr, nullptr},
    {"Fireball", Where::fight, Effect::damage, 10, 18,
     {{pred, "ZOOOMMMM>>> "}, {pgreen, "SCREAMMMM!! "}, {pwhite, "WHAACCCKKK!!!\n\r"}},
     "Your Fire Ball does ", 0, nullptr, nullptr},
    {"Cure Severe Wounds", Where::both, Effect::cure_by_wisdom, 0, 0, {}, nullptr, 0, nullptr,
     "\n\rYou seem to be out of Cure Severe Wounds Spells!!\n\r"},
    {"Thermo Nucleo", Where::fight, Effect::damage, 25, 40,
     {{pred, "ZOOOMMMM>>> "}, {pgreen, "BOOOOMMMM!!!! "}, {pwhite, "BOOONNGGGG!!!\n\r"}},
     "Your Thermo Nucleo does ", 0, nullptr, nullptr},
    {"Storm of Freeze", Where::fight, Effect::damage, 40, 68,
     {{pred, "WWWIIINNDDDYYYY>>> "}, {pgreen, "SNOOOWWWYYY!! "}, {pwhite, "FREEEZZZEEE!!!\n\r"}},
     "Your Storm of Freeze does ", 0, nullptr, nullptr},
    {"Mimic Monster", Where::fight, Effect::damage, 55, 93,
     {{pred, "BIIIIGGGG>>> "}, {pgreen, "LLAARRGGER!! "}, {pwhite, "MONSTER!!!\n\r"}},
     "Your Mimic Monster does ", 0, nullptr, nullptr},
    {"Flash Flood", Where::fight, Effect::damage, 66, 120,
     {{pred, "ZOOOMMMM>>> "}, {pgreen, "WWWAATTTEERRRR!! "}, {pwhite, "FFFLLLAAASSSH!!!\n\r"}},
     "Your Flash Flood does ", 0, nullptr, nullptr},
    {"Cure All Wounds", Where::rest, Effect::cure_all, 0, 0, {}, nullptr, 0, kRestingUpper,
     "\n\rLord, you don't have anymore Cure All Wounds Spells!!\n\r"},
    {"Futurasical", Where::rest, Effect::futurasical, 1, 9, {}, nullptr, kFurthestCorridor,
     kRestingUpper, "\n\rLord, you don't have anymore Futurasical Spells!!\n\r"},
    {"Tharnviks Ora", Where::fight, Effect::damage, 200, 299, {kOra[0], kOra[1], kOra[2]},
     "Your Tharnviks Ora does ", 0, nullptr, nullptr},
    {"Virtulization", Where::fight, Effect::damage, 300, 499, {kOra[0], kOra[1], kOra[2]},
     "Your Virtulization does ", 0, nullptr, nullptr},
    {"Immitical Hit", Where::rest, Effect::immitical_hit, 0, 0, {}, nullptr, 0, kRestingUpper,
     "\n\rLord, you don't have anymore Immitical Hit Spells!!\n\r"},
    {"Teleportation", Where::both, Effect::teleportation, 0, 0, {}, nullptr, 0, nullptr,
     "\n\rLord, you don't have anymore Teleportation Spells!!\n\r"},
    {"Power Ora", Where::fight, Effect::damage, 400, 699, {kOra[0], kOra[1], kOra[2]},
     "Your Power Ora does ", 0, nullptr, nullptr},
    {"Dragon Breath", Where::fight, Effect::damage, 500, 899,
     {{pred, "REEEDDDDDD>>> "},
      {pgreen, "YYYEEELLLOOOWW>>>> "},
      {pyellow, "FFFFIIIIRRRREEEE>>>> "},
      {pwhite, "WWWWAAAAACCCCKKK!!!\n\r"}},
     "Your Dragon Breath does ", 0, nullptr, nullptr},
    {"Black Plague", Where::fight, Effect::damage, 800, 1399,
     {{pred, "BLACK "}, {pgreen, "SMACK "}, {pyellow, "PLAGUE "}, {pwhite, "DISEASE!!!\n\r"}},
     "Your Black Plague does ", 0, nullptr, nullptr},
    {"Plutonium Bomb", Where::fight, Effect::damage, 4800, 5799,
     {{pred, "FFFIIIZZZZ>>> "},
      {pgreen, "SSSSMMMMMOOOKKKEEE>> "},
      {pyellow, "KKKAAABBBBOOOOMMMM\n\r\n\r"}},
     "Your Black Plague does ", 0, nullptr, nullptr},
    {"Super Futurasical", Where::rest, Effect::futurasical, 1, 29, {}, nullptr, 32210,
     kRestingLower, "\n\rLord, you don't have anymore Super Futurasical Spells!!\n\r"},
    {"Resurrection", Where::rest, Effect::resurrection, 0, 0, {}, nullptr, 0, kRestingLower,
     "\n\rLord, you don't have anymore Resurrection Spells!!\n\r"},
    {"Wand of Tame", Where::fight, Effect::nothing, 0, 0, {}, nullptr, 0, nullptr, nullptr},
    {"", Where::fight, Effect::nothing, 0, 0, {}, nullptr, 0, nullptr, nullptr},
    {"Magic Castle", Where::fight, Effect::nothing, 0, 0, {}, nullptr, 0, nullptr, nullptr},
    {"Magic Wand", Where::fight, Effect::nothing, 0, 0, {}, nullptr, 0, nullptr, nullptr},
    {"Clouds Mist", Where::fight, Effect::clouds_mist, 0, 0, {}, nullptr, 0, nullptr, nullptr},
};

constexpr int kSpellCount = sizeof kSpellTable / sizeof kSpellTable[0];
static_assert(kSpellCount == kSpells + 1, "the record holds 24 counts and Clouds Mist's");

// Returns the caller's count of spell `k` (1 ... 25).
int16_t& count_of(int k) {
  character_rec& me = player();
  return k <= kSpells ? me.spells[k - 1] : me.cloudsmist;
}

void print_number(Printer print, const char* fmt, long value) {
  session.extra = format(fmt, value);
  print(session.extra);
}

// Adds `gain` to the current hit points, no higher than the maximum.
void heal(int gain) {
  character_rec& me = player();
  pwhite("Your spell raises your Hit Points up ");
  print_number(pwhite, "%ld\n\r", gain);
  me.currenthp += gain;
  if (me.currenthp > me.hitpoints) me.currenthp = me.hitpoints;
}

void damage(const Spell& spell) {
  int32_t total = 0;
  int rolls = player().wisdom / 8;
  for (int i = 0; i < rolls; ++i) total += spell.low + next_random() % (spell.high - spell.low + 1);
  for (const Word& word : spell.words) {
    if (word.print) word.print(word.text);
  }
  pblue(spell.damage_line);
  print_number(pred, "%ld ", total);
  pblue("Points of Damage\n\r\n\r");
  combat.monster.hitpoints -= total;
}

// Asks how far to move until the answer is in the spell's range, then moves the
// walk on, no further than the spell's furthest corridor.
void futurasical(const Spell& spell) {
  session.extra = format("How much do you wish to %s (%d - %d) -> ", spell.name, spell.low, spell.high);
  int16_t steps = 0;
  for (;;) {
    pyellow(session.extra);
    getstring();
    steps = command_number();
    if (steps >= spell.low && steps <= spell.high) break;
    pmagenta("Invalid Number\n\r");
  }
  pgreen("\n\r\n\r#");
  pblue("%");
  pmagenta("*");
  pwhite("!  You're oooofffff......\n\r");
  pred("Before you know it, you move to another point\n\r");
  combat.counter = static_cast<int16_t>(std::min<int>(combat.counter + steps, spell.furthest));
}

// Spends one count of spell `k` and does its effect.
// REQUIRES: the count of spell k is above 0.
void cast(int k) {
  const Spell& spell = kSpellTable[k - 1];
  if (spell.effect == Effect::clouds_mist) return;  // nothing happens, nothing is spent
  character_rec& me = player();
  --count_of(k);
  switch (spell.effect) {
    case Effect::cure:
      pblue("\n\rYou cast Cure Wounds!!\n\r");
      heal(2 + next_random() % 9);
      break;
    case Effect::cure_by_wisdom:
      pblue("\n\rYou cast Cure Severe Wounds!!\n\r");
      heal((15 + next_random() % 11) * (me.wisdom / 8));
      break;
    case Effect::damage:
      damage(spell);
      break;
    case Effect::cure_all:
      pred("You cast Cure All Wounds Successfully!!\n\r\n\r");
      me.currenthp = me.hitpoints;
      break;
    case Effect::futurasical:
      futurasical(spell);
      break;
    case Effect::immitical_hit:
      pyellow("You feel your soul being generated by an unknown source!!\n\r\n\r");
      pgreen("Smoke covers your whole body......\n\r");
      pmagenta("WWWHHAAMM\n\r");
      pwhite("Your Current Hit Points are twice your Maximum Hit Points!!\n\r\n\r");
      me.currenthp = 2 * me.hitpoints;
      break;
    case Effect::teleportation:
      pyellow("You are teleported back to safety\n\r");
      combat.teleported = 1;
      combat.counter = kLeaveCorridor;
      break;
    case Effect::resurrection:
      pmagenta("Resurrection has been activated\n\r\n\r");
      combat.resurrected = 1;
      break;
    case Effect::nothing:
      pyellow("Nothing Happened!!\n\r");
      pred("Must not be the right place\n\r\n\r");
      break;
    case Effect::clouds_mist:
      break;
  }
}

// Reads the spell number after `prompt`; returns it as a 16-bit number.
int16_t read_spell_number(Printer print, const char* prompt) {
  print(prompt);
  getstring();
  int16_t k = command_number();
  pwhite("\n\r");
  return k;
}

}  // namespace

int castspell(double monster_power) {
  int16_t k = read_spell_number(pblue, "Cast spell # --> ");
  if (k < 1 || k > kSpellCount) {
    pred("Invalid Spell Number!!\n\r");
    return 1;
  }
  if (count_of(k) <= 0) {
    pgreen("Sorry, You need to buy some spells first!!\n\r");
    return 1;
  }
  const Spell& spell = kSpellTable[k - 1];
  if (spell.where == Where::rest) {
    pred(spell.fight_refusal);
  } else {
    cast(k);
  }
  if (combat.teleported) return 0;
  if (checkmonsterdead() == 1) return 0;
  combat.hphit = monster_power / 4 + 1 + next_random() % 5;
  player().currenthp -= combat.hphit;
  checkdead();
  return 1;
}

int movecastspell() {
  int16_t k = read_spell_number(pgreen, "\n\rCast Spell # --> ");
  if (k < 1 || k > kSpellCount || kSpellTable[k - 1].where == Where::fight) {
    pred("Only Spells 1,4,9,10,13,14,19,20 have any affect while\n\r");
    pred("*NOT* in combat with a monster!!\n\r\n\r");
    return 1;
  }
  if (count_of(k) <= 0) {
    pgreen(kSpellTable[k - 1].out_of_stock);
    return 1;
  }
  cast(k);
  return kSpellTable[k - 1].effect == Effect::teleportation ? 0 : 1;
}
