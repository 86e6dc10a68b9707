// The new-game initialiser: replaces charac.inf, bank.inf, config.inf and
// vote.rec with a fresh world whose slot 0 is the sysop's character.
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <string_view>

#include "data/records.h"

// Returns slot 0's character name: "Lord " followed by the first 24 characters of
// `answer`.
std::string sysop_character_name(std::string_view answer);

// Fills the 20 records with a new game's values and default names (slot 0 named
// "Lord " and marked as the sysop's), and every balance with 100.
void build_new_game(character_rec (&characters)[kSlots], double (&bank)[kSlots]);

// The whole program: asks the sysop for a name on `in`, writes the four files and
// reports on `out`. With `terminal` set, the screen is cleared and windowed with
// ANSI sequences; otherwise only the texts are printed. Returns the exit code: 0,
// or 1 when a file cannot be written (the files before it are already replaced).
int run_newgame(std::istream& in, std::ostream& out, bool terminal);
