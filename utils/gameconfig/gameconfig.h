// The configuration utility as a whole: what `gameconfig` does with its command
// line, in the game directory (the working directory).
#pragma once

#include <istream>
#include <ostream>
#include <span>
#include <string>

#include "utils/gameconfig/gamedir.h"

namespace gameconfig {

// Exit codes.
inline constexpr int kExitOk = 0;
inline constexpr int kExitRefused = 1;  // a value refused, or a file not read or written
inline constexpr int kExitUsage = 2;    // --help, an unknown option or a missing value

// Runs the utility for `args` (without the program name). With no arguments it
// runs the menu when `terminal` is true and prints the usage otherwise. Every
// value is checked before anything is written: when one is refused nothing is
// written at all. Returns the exit code.
int run(std::span<const std::string> args, bool terminal, std::istream& in,
        std::ostream& out, std::ostream& err);

// Prints the settings as --show does: one "name = value" line per setting, after
// a note for each file that is missing.
void print_settings(const Stored& stored, std::ostream& out);

}  // namespace gameconfig
