// Saving the call's tables (data/world.h) at the game's save points. Other nodes
// and the nightly maintenance may change the same files during the call: each
// save applies only this call's own changes to the file as it is then
// (data/call_tables.h), and the call's tables take the result. A save that fails
// during play ends the call (a damaged file closes the game for repair); during
// an exit it is given up quietly.
#pragma once

#include "data/gamefiles.h"

// Writes the character table to charac.inf, once it has been loaded.
void writeinfo();

// Reads bank.inf into the bank balances, keeping this call's unsaved changes;
// tells the caller when it is missing and goes on. A bank.inf that is there but
// cannot be read whole closes the game for repair: the balances are never
// written over from a table that was not read.
void loadbankinfo();

// Writes the bank balances to bank.inf.
void writebankinfo();

// Ends the call after a save of `name` that failed with `status`, unless the call
// is already ending: a damaged file closes the game for repair, a file that could
// not be written (or the game directory's lock not had in time) ends the call.
void save_failed(const char* name, const FileStatus& status);
