// The tables of a call (data/world.h) while other programs use the same game
// directory: callers on other nodes, the nightly maintenance. The call keeps its
// tables in memory; every save is one step under the game directory's lock
// (data/gamelock.h) that reads the file again, applies the call's own changes
// since it last read or wrote that file (data/merge.h), writes the result and
// takes it as the call's table. So no program's changes are lost, and the call
// sees the others' changes at each save.
//
// A file that cannot be read when a save merges onto it (missing, or shorter
// than the table) is replaced by the call's table as it is.
#pragma once

#include <string_view>

#include "data/records.h"

// Loads charac.inf into world.character; the call has changed nothing yet.
bool load_call_characters();

// Loads config.inf into world.config; the call has changed nothing yet.
bool load_call_config();

// Reads bank.inf into world.bankmoney, keeping the balances this call has
// changed and not yet saved. Returns false (nothing changed) when it cannot be
// read.
bool load_call_bank();

// Save steps. Each returns false, and changes nothing in memory, when the lock
// could not be taken or the file could not be replaced.
bool save_call_characters();
bool save_call_bank();
bool save_call_config();

// Under the lock, takes the changes other programs made to charac.inf and
// bank.inf into the call's tables, keeping the call's own unsaved changes.
// Returns false, changing nothing, when the lock could not be taken.
bool refresh_call_tables();

// Records that `slot` was created or re-rolled by this call: its next saves
// write its record and its bank balance whole, as the call has them.
void rewrite_whole(int slot);

// The outcome of take_slot.
struct TakenSlot {
  int slot = -1;       // the caller's slot; -1 when no slot is free
  bool made = false;   // a character was made in it (false: the caller had one)
  bool saved = false;  // charac.inf and bank.inf hold it
};

// A new caller's character, made in one step under the lock: the first slot of
// 1-19 not in use in charac.inf as it is now gets `username`, character name
// `name`, in use 1, starting statistics and 100 in the bank, and both files are
// saved. When charac.inf already has a slot of `username` (made meanwhile by
// another program), that slot is returned and nothing is made. The slot's other
// fields (games today, games played, dead, gremlin mark) stay as they were.
TakenSlot take_slot(std::string_view username, std::string_view name);

// REQUIRES: 1 <= answer <= 5.
// Under the lock, adds one vote for answer `answer` to vote.rec as it is
// now and writes it; `votes` receives the counts written. A count at the 16-bit
// ceiling stays there. Returns false, with
// vote.rec and `votes` unchanged, when vote.rec cannot be read or written.
bool add_vote(int answer, vote_rec& votes);
