// The interactive menu: the settings numbered, a new value typed for one of them,
// then save or quit.
#pragma once

#include <istream>
#include <ostream>

#include "utils/gameconfig/gamedir.h"

namespace gameconfig {

// Runs the menu on `in` and `out`, starting from `stored`. A refused value is
// named under the settings, above the next prompt; so is a setting of a
// tharnvik.cfg that is missing, which only --init sets up. "S" writes the files whose
// settings were changed, names them with the new values and ends; "Q" or the end
// of the input ends without writing, and says so; "Q" after a change first asks
// whether to throw it away. Returns the exit code: 0, or 1
// when a file could not be written (the reason on `err`).
int run_menu(const Stored& stored, std::istream& in, std::ostream& out,
             std::ostream& err);

}  // namespace gameconfig
