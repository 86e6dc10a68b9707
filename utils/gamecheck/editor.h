// The sysop's character editor: one character's record shown field by field,
// and fields changed with the same rules as the check.
#pragma once

#include <ostream>
#include <span>
#include <string>

namespace gamecheck {

// Prints the record of the character named by `who` (a slot number 0-19, else a
// character name, else a BBS user name) with every field and its bank balance,
// as "field = value" lines or, with `json`, as one JSON object. Returns the
// exit code: 0, or 1 when charac.inf cannot be read or `who` names nobody (or
// more than one character).
int show_character(const std::string& who, bool json, std::ostream& out, std::ostream& err);

// Sets the fields of `assignments` ("field=value", the balance too) of the
// character named by `who`, under the game directory's lock, then prints the
// changes and the record. Refuses, changing nothing, when the character is in
// play, a field is unknown, a value is no value play can give, the owner would
// be empty or another in-use slot's, or a file cannot be read or written.
// Returns the exit code: 0 changed, 1 refused, 2 when the lock could not be had.
int set_character(const std::string& who, std::span<const std::string> assignments,
                  std::ostream& out, std::ostream& err);

}  // namespace gamecheck
