// The daily maintenance program: starts a new game day, and every 61st run
// re-rolls the whole game.
#pragma once

#include <ostream>

#include "data/records.h"

// Writes top.asc and top.ans from the standings of `characters`, then resets
// every slot and balance to its starting values and saves charac.inf and
// bank.inf. Returns false, after saying which, when one of those two cannot be
// saved.
bool reroll_game(character_rec (&characters)[kSlots], std::ostream& out);

// The whole program, in the game directory: the daily reset, the gremlins (from a
// fresh, unseeded generator), the rankings bulletins, the daily logs and the
// re-roll countdown, with progress on `out`. A missing data file stops it with a
// message. Returns the exit code, always 0.
int run_dailymaint(std::ostream& out);
