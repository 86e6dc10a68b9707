// gamecheck: the sysop's check, repair and character editor of a game
// directory (the working directory).
#pragma once

#include <ostream>
#include <span>
#include <string>

#include "utils/gamecheck/world_scan.h"

namespace gamecheck {

// The whole program with its arguments `args` (without the program name).
// Returns the exit code: 0 the world is sound (or the change was made), 1 a
// problem found or remaining (or a change refused), 2 usage, or it could not
// run (no game here, the game directory locked).
int run(std::span<const std::string> args, std::ostream& out, std::ostream& err);

// Prints the check: one line per problem, one per character in play, then the
// summary line.
void print_scan(const Scan& scan, std::ostream& out);

// Prints the check as one JSON object: "sound", "problems" (each with file,
// slot, character, field, value, problem, damage, repair and advice; null where
// a finding has none) and "in_play" (slot, character, caller).
void print_scan_json(const Scan& scan, std::ostream& out);

}  // namespace gamecheck
