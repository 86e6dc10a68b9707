/*
 * Builds a character's starting values in three layers, each calling the one below it.
 * reset_character_stats writes the playing fields. reroll_character adds death, plays today,
 * reserved364 and the gremlin mark. new_game_character zeroes a whole record, then names it and
 * marks it free and unused before re-rolling it. A starting value changed in reset_character_stats
 * therefore reaches all three.
 */
#include "data/character_reset.h"

#include <cstring>

#include "data/gamefiles.h"

void reset_character_stats(character_rec& c) {
  c.strength = 10;
  c.intelligence = 10;
  c.wisdom = 10;
  c.agility = 10;
  c.experience = 0.0;
  c.reserved94 = 500.0;
  c.hitpoints = 10.0;
  c.currenthp = 10.0;
  c.joustwins = 0;
  c.joustlosses = 0;
  for (int i = 0; i < kSpells; ++i) c.spells[i] = 0;
  c.cloudsmist = 0;
  c.weaponnumber = 1;
  c.weaponstrength = 10;
  c.weaponagility = 10;
  c.weapondice = 1;
  c.weaponplus = 0;
  set_text(c.weapon, "Club");
  set_text(c.shield, "Trash Can Lid");
  set_text(c.armor, "Large Paper Sack");
  set_text(c.helmet, "Hair");
  c.shieldnumber = 0;
  c.shieldagility = 0;
  c.shielddice = 0;
  c.shieldplus = 0;
  c.armornumber = 0;
  c.armorstrength = 0;
  c.armordice = 0;
  c.armorplus = 0;
  c.helmetnumber = 0;
  c.helmetdice = 0;
  c.helmetplus = 0;
  c.level = 1;
  c.gold = 300.0;
}

void reroll_character(character_rec& c) {
  c.dead = 'N';
  c.timestoday = 0;
  reset_character_stats(c);
  c.reserved364 = 0;
  c.gremlinmark = 1;
  c.reserved378 = 0;
  c.reserved380 = 0;
}

character_rec new_game_character(const char* name) {
  character_rec c;
  // Zeroing first gives every byte not set below, padding included, a fixed value, so new-game
  // records match byte for byte.
  std::memset(&c, 0, sizeof c);
  set_text(c.username, kFreeSlotUsername);
  set_text(c.name, name);
  c.inuse = 0;
  c.reserved73 = 'N';
  c.timesplayed = 0;
  reroll_character(c);
  return c;
}
