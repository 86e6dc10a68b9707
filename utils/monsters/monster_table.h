// The monster installer: the 60 monsters of monster.inf, their numbers drawn
// from the game's random generator in band order.
#pragma once

#include <ostream>
#include <span>
#include <string>

#include "data/records.h"

// Fills `table` with the 60 monsters: names, then for each monster in file order
// strength, agility, hit points, gold and experience drawn as base + (next random
// value mod spread) for its band. Every other byte is 0.
void build_monster_table(monster_rec (&table)[kMonsters]);

// The whole program with its arguments `args`: draws the table from a fresh
// generator, writes monster.inf and prints "Monsters have been installed!!\n" to
// `out`. Returns the exit code: 0; 1 when monster.inf cannot be written (the file
// and the cause on `err`, the old file left as it was); 2 for --help or an
// unknown argument, before anything is written.
int run_monsters(std::span<const std::string> args, std::ostream& out, std::ostream& err);
