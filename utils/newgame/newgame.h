// The new-game initialiser: replaces charac.inf, bank.inf, config.inf and
// vote.rec with a fresh world whose slot 0 is the sysop's character.
#pragma once

#include <istream>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "data/records.h"

// Returns slot 0's character name: "Lord " followed by the first 24 characters of
// `answer`.
std::string sysop_character_name(std::string_view answer);

// Fills the 20 records with a new game's values and default names (slot 0 named
// "Lord " and marked as the sysop's), and every balance with 100.
void build_new_game(character_rec (&characters)[kSlots], double (&bank)[kSlots]);

// The whole program with its arguments `args` (--yes, --help): asks the sysop
// for a name on `in`, writes the four files and reports on `out`. With
// `terminal` set, the screen is cleared and windowed with ANSI sequences;
// otherwise only the texts are printed.
//
// Before anything is written it checks that each of the four files can be
// replaced and, when a game exists here and --yes was not given, asks for "YES"
// on `in`. Returns the exit code: 0; 1 when refused or a file cannot be written
// (the cause on `err`; the files before it are already replaced); 2 usage.
int run_newgame(std::span<const std::string> args, std::istream& in, std::ostream& out,
                std::ostream& err, bool terminal);
