// The daily maintenance program: starts a new game day, and every 61st run
// re-rolls the whole game.
#pragma once

#include <ostream>
#include <span>
#include <string>

#include "data/records.h"

// Writes top.asc and top.ans from the standings of `characters`, then resets
// every slot and balance to its starting values and saves charac.inf and
// bank.inf. Returns false, after saying which and why on `err`, when one of
// those two cannot be saved.
bool reroll_game(character_rec (&characters)[kSlots], std::ostream& out, std::ostream& err);

// The whole program with its arguments `args`, in the game directory: the daily
// reset, the gremlins (from a fresh, unseeded generator), the rankings
// bulletins, the daily logs and the re-roll countdown, with progress on `out`.
//
// charac.inf, tharnvik.cfg and config.inf are read whole, and the files to be
// replaced checked, before anything is written: a file that cannot be used stops
// the run with the file and the cause on `err`, nothing changed; so do values
// in charac.inf, config.inf or bank.inf that no play can produce (damage, named
// on `err` with the advice to run gamecheck). A bulletin or
// log that cannot be written is reported on `out` and skipped. Returns the exit
// code: 0 done, 1 failed (a file could not be read or saved), 2 usage.
int run_dailymaint(std::span<const std::string> args, std::ostream& out, std::ostream& err);
