// What the soak caller checks in a game directory after each round of calls.
#pragma once

#include <string>
#include <vector>

#include "data/records.h"

// The money of a game directory: every slot's record and bank balance.
struct Money {
  character_rec characters[kSlots] = {};
  double bank[kSlots] = {};
};

// Reads charac.inf and bank.inf of the working directory; false when either
// cannot be read whole.
bool read_money(Money& money);

// Returns what is wrong with the game files of the working directory: a file of
// the wrong size or missing, a temporary file of a save left behind, a record
// with a number that is not finite or out of its range, a text field without
// its end. Empty when all is well.
std::vector<std::string> record_faults();

// Returns how gold moved that the game does not move. Between `before` and
// `after` only the callers of the round (`callers`, BBS user names) took part:
// the bank balance of every other character is unchanged, and its gold on hand
// is unchanged, or 0 (it lost a duel to a caller, who takes all of it), or
// higher only when a caller of the round ended with no gold on hand (it won a
// duel against that caller, who lost all of it).
std::vector<std::string> gold_faults(const Money& before, const Money& after,
                                     const std::vector<std::string>& callers);
