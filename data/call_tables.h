// The tables of a call (data/world.h) while other programs use the same game
// directory: callers on other nodes, the nightly maintenance. The call keeps its
// tables in memory; every save is one step under the game directory's lock
// (data/gamelock.h) that reads the file again, applies the call's own changes
// since it last read or wrote that file (data/merge.h), writes the result and
// takes it as the call's table. So no program's changes are lost, and the call
// sees the others' changes at each save.
//
// When a save finds its file missing, the call's table is written as it is. A
// file that is there but cannot be read whole is damaged: the save writes
// nothing and returns why, as the loads do. A lock that cannot be had in time
// (kLockWaitMs) gives unwritable with ETIMEDOUT.
#pragma once

#include <functional>
#include <string_view>

#include "data/gamefiles.h"
#include "data/records.h"

// Loads charac.inf into world.character; the call has changed nothing yet. On
// failure nothing changes.
FileStatus load_call_characters();

// Loads config.inf into world.config; the call has changed nothing yet.
FileStatus load_call_config();

// Reads bank.inf into world.bankmoney, keeping the balances this call has
// changed and not yet saved. On failure nothing changes.
FileStatus load_call_bank();

// Save steps. On failure nothing changes, in memory or on disk.
// save_call_characters flushes charac.inf's bytes before it replaces the old
// file but leaves its directory to be flushed where the call ends
// (platform::sync_pending_directories): a call saves often, and a crash of the
// machine before the end loses at most the saves since the last flush, never a
// part of one. It writes the new file before it takes the lock, merged with
// charac.inf as it was then, and holds the lock only to rename it, when
// charac.inf is still that version; else it merges and writes again under the
// lock.
FileStatus save_call_characters();
FileStatus save_call_config();

// Saves charac.inf and bank.inf as one step (data/journal.h): after a crash
// both hold the call's changes or neither does.
FileStatus save_call_tables();

// The outcome of run_step.
struct StepOutcome {
  FileStatus status;   // how reading and saving went
  bool saved = false;  // the change was made and saved
};

// One step of the call that may move gold between records: under the lock,
// takes the other programs' changes into the call's tables, then runs `change`
// on them, so that it sees every record as it is on disk now; when `change`
// returns true, saves charac.inf and bank.inf as one step. When the caller's
// character has been beaten meanwhile (world.beaten), `change` is not run and
// nothing is saved. The step holds the step lock (data/gamelock.h) throughout,
// and the game directory's lock twice: to read, change, write its files and
// publish them (data/save_chain.h), and, once they are flushed, to rename them.
// It returns once the step is on disk.
StepOutcome run_step(const std::function<bool()>& change);

// Takes the changes other programs made to charac.inf and bank.inf into the
// call's tables, keeping the call's own unsaved changes. Both files are read
// without the lock when they can be seen to be of one moment, with no step
// half done; else under the lock. A table whose file cannot be read whole is
// left as it is; returns the first failure. Every read of charac.inf sets world.beaten when it shows the
// caller's character, in play, beaten in the arena by another program.
FileStatus refresh_call_tables();

// Records that `slot` was created or re-rolled by this call: its next saves
// write its record and its bank balance whole, as the call has them.
void rewrite_whole(int slot);

// The outcome of take_slot.
struct TakenSlot {
  int slot = -1;      // the caller's slot; -1 when no slot is free
  bool made = false;  // a character was made in it (false: the caller had one)
  FileStatus status;  // how saving bank.inf and charac.inf went
};

// A new caller's character, made in one step under the lock: the first slot of
// 1-19 not in use in charac.inf as it is now gets `username`, character name
// `name`, in use 1, no gremlin mark, alive (dead 'N'), starting statistics and
// 100 in the bank. When charac.inf already has the caller's slot (made
// meanwhile by another program), that slot is returned and nothing is made. The
// slot's other fields (games today, games played) stay as they were. Both files
// are saved as one step.
TakenSlot take_slot(std::string_view username, std::string_view name);

// REQUIRES: 1 <= answer <= 5.
// Under the lock, adds one vote for answer `answer` to vote.rec as it is now
// and writes it; `votes` receives the counts written. A count at the 16-bit
// ceiling stays there. On failure vote.rec and `votes` are unchanged.
FileStatus add_vote(int answer, vote_rec& votes);
