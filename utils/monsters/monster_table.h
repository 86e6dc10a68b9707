// The monster installer: the 60 monsters of monster.inf, their numbers drawn
// from the game's random generator in band order.
#pragma once

#include <ostream>

#include "data/records.h"

// Fills `table` with the 60 monsters: names, then for each monster in file order
// strength, agility, hit points, gold and experience drawn as base + (next random
// value mod spread) for its band. Every other byte is 0.
void build_monster_table(monster_rec (&table)[kMonsters]);

// The whole program: draws the table from a fresh generator, writes monster.inf
// and prints "Monsters have been installed!!\n" to `out`. Returns the exit code:
// 0, or 1 without a message when monster.inf cannot be written.
int run_monsters(std::ostream& out);
