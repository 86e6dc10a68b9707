// Saving the call's tables (data/world.h) at the game's save points. Other nodes
// and the nightly maintenance may change the same files during the call: each
// save applies only this call's own changes to the file as it is then
// (data/call_tables.h), and the call's tables take the result. A save that fails
// during play ends the call (a damaged file closes the game for repair); during
// an exit it is given up quietly.
#pragma once

#include <functional>

#include "data/gamefiles.h"

// Writes the character table to charac.inf, once it has been loaded.
void writeinfo();

// Reads bank.inf into the bank balances, keeping this call's unsaved changes;
// tells the caller when it is missing and goes on. A bank.inf that is there but
// cannot be read whole closes the game for repair: the balances are never
// written over from a table that was not read.
void loadbankinfo();

// Ends the call after a save of `name` that failed with `status`, unless the call
// is already ending: a damaged file closes the game for repair, a file that could
// not be written (or the game directory's lock not had in time) ends the call.
void save_failed(const char* name, const FileStatus& status);

// Runs `change` as one step of the call that may move gold between records
// (run_step of data/call_tables.h): under the game directory's lock, on every
// record as it is on disk now, saved with the bank as one step. A save that
// fails ends the call as writeinfo's does. Returns whether the change was made.
bool savestep(const std::function<bool()>& change);

// What the call does once it finds that another node has beaten the caller's
// character in the arena (world.beaten): set by the program; it tells the
// caller and ends the call. It runs at the start of the next line read, or at
// once when a step finds it.
void on_beaten(void (*notice)());

// Runs the notice set with on_beaten when world.beaten is set.
void check_beaten();
