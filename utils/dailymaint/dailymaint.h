// The daily maintenance program: starts a new game day, and every 61st run
// re-rolls the whole game.
#pragma once

#include <ostream>
#include <span>
#include <string>

#include "data/records.h"

// Resets every slot of `characters` and every balance of `bank` to its
// starting values.
void reroll_game(character_rec (&characters)[kSlots], double (&bank)[kSlots]);

// The whole program with its arguments `args`, in the game directory: the daily
// reset, the gremlins (from a fresh, unseeded generator), the rankings
// bulletins, the daily logs and the re-roll countdown, with progress on `out`.
//
// charac.inf, tharnvik.cfg and config.inf are read whole, and the files to be
// replaced checked, before anything is written: a file that cannot be used stops
// the run with the file and the cause on `err`, nothing changed; so do values
// in charac.inf, config.inf or bank.inf that no play can produce (damage, named
// on `err` with the advice to run gamecheck). The game files (charac.inf,
// config.inf, bank.inf at a re-roll) and the daily logs are saved as one step
// (data/journal.h); the bulletins are written after it. A bulletin or log that
// cannot be written is reported on `out` and skipped. After the night's work,
// still under the lock, the realm's web pages are rewritten when a web
// directory is set; one that cannot be written is reported on `err` and changes
// nothing else. Returns the exit
// code: 0 done, 1 failed (a file could not be read or saved), 2 usage.
int run_dailymaint(std::span<const std::string> args, std::ostream& out, std::ostream& err);
