// Test helpers for the castle's monster fights: a call in the harness with the
// caller's character ready to fight and monster.inf written, and the draws the
// game's generator will give.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

#include "data/gamefiles.h"
#include "data/random.h"
#include "data/world.h"
#include "tests/support/call_harness.h"

inline monster_rec make_monster(const char* name, int16_t strength, int16_t agility, double hitpoints,
                                double gold, double experience) {
  monster_rec m{};
  set_text(m.name, name);
  m.strength = strength;
  m.agility = agility;
  m.hitpoints = hitpoints;
  m.gold = gold;
  m.experience = experience;
  return m;
}

// Writes monster.inf with `m` in all 60 records.
inline void write_monsters(const monster_rec& m) {
  monster_rec table[kMonsters];
  for (monster_rec& each : table) each = m;
  save_monsters(table);
}

// Writes monster.inf with record i named "M<i>", otherwise `m`.
inline void write_numbered_monsters(const monster_rec& m) {
  monster_rec table[kMonsters];
  for (int i = 0; i < kMonsters; ++i) {
    table[i] = m;
    set_text(table[i].name, ("M" + std::to_string(i)).c_str());
  }
  save_monsters(table);
}

// A remote call with the caller logged in at slot 0 as "Ann", a level 3 fighter
// with a Long Sword (2 dice, plus 1) and no spells, and monster.inf holding a
// weak "Orc" in every record.
struct FightCall : CallHarness {
  explicit FightCall(bool color = false) {
    new_game();
    login("Tharnviks");
    remote(color);
    character_rec& me = world.character[world.location];
    set_text(me.name, "Ann");
    set_text(me.weapon, "Long Sword");
    me.level = 3;
    me.strength = 20;
    me.intelligence = 10;
    me.wisdom = 0;
    me.agility = 30;
    me.hitpoints = 100;
    me.currenthp = 100;
    me.gold = 100;
    me.experience = 1000;
    me.weapondice = 2;
    me.weaponplus = 1;
    me.weaponstrength = 0;
    me.weaponagility = 0;
    write_monsters(make_monster("Orc", 5, 5, 1, 30, 50));
  }

  // Types each answer as its own line.
  void answers(std::initializer_list<std::string> lines) {
    for (const std::string& line : lines) caller->type(line + "\r");
  }

  // The seed a fight round takes from the clock.
  uint16_t clock_seed() { return static_cast<uint16_t>(clock.now()); }

  // charac.inf's record of the caller.
  character_rec saved() const {
    character_rec table[kSlots];
    std::string bytes = file(kCharacterFile);
    std::memcpy(table, bytes.data(), bytes.size() < sizeof table ? bytes.size() : sizeof table);
    return table[0];
  }
};

// The game's generator started from `seed`, for computing what a test expects.
struct Draws {
  explicit Draws(uint16_t seed) { seed_random(seed); }
  int next(int modulus) { return next_random() % modulus; }
};
