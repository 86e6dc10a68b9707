// A caller's save of charac.inf in a busy game, with the flush of its new file
// outside the game directory's lock. The save:
//  1. under the lock, merges the call's characters onto the latest version of
//     charac.inf (the newest one published, else the file itself), writes the
//     result to its temporary file without flushing it and publishes it as the
//     latest version (publish_characters);
//  2. without the lock, flushes its temporary file to disk;
//  3. under the lock again, renames it over charac.inf unless a newer version
//     is in place already, which holds this save's changes too, since it was
//     merged onto this one or a later one (commit_characters).
// The versions published and the one in place are counted in the lock file
// (orvek.lck), with the boot of the machine they were counted in: after a
// restart, the files published before it are not trusted (they may never have
// reached the disk) and charac.inf is the latest version.
//
// Every other holder of the lock either reads the latest version itself (a
// call's tables: read_latest_characters) or first settles it: flushes it and
// renames it into place (GameLock does this), so that it finds charac.inf up to
// date. A step that replaces charac.inf (data/journal.h) puts in place a file
// merged onto the latest version, so every version published before it counts
// as in place (mark_all_in_place).
//
// A caller's step of charac.inf and bank.inf (run_step of data/call_tables.h)
// is published too, with its record and its bank.inf, so that it holds the
// lock only to merge and write, and again to rename: saves merge onto it
// meanwhile, readers of the latest version see all of it, and no save merged
// onto it is put in place before it (such a save waits for the step lock,
// data/gamelock.h, which the step holds from its read to its commit). A step
// published whose program no longer holds the step lock is finished by the
// next holder from its record (finish_published_step of data/journal.h).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/records.h"
#include "platform/files.h"

using platform::FileStatus;

// The count kept in the lock file. Version n is the n-th published; 0 is
// charac.inf as the count began.
struct SaveChain {
  bool usable = false;      // the machine's boot is known: the count may be kept
  uint64_t in_place = 0;    // the newest version renamed over charac.inf
  uint64_t latest = 0;      // the newest version published
  long owner = 0;           // the process that published it
  std::string file;         // its temporary file, a name in the game directory
  uint64_t step = 0;        // a step published and not yet in place, else 0
  long step_owner = 0;      // the process that published it
  std::string record;       // its record's temporary file
  std::string characters;   // its charac.inf's temporary file
  std::string bank;         // its bank.inf's temporary file

  // True when nothing published waits to be put in place.
  bool settled() const { return latest == in_place; }
  bool step_pending() const { return step != 0; }
  // The temporary files the count names: none of them may be swept.
  std::vector<std::string> named_files() const;
};

// REQUIRES (all below): the game directory's lock is held on `lock_fd`, the
// open lock file.

// The count as the lock file holds it; a count of another boot, or none, is
// read as a fresh one (nothing published).
SaveChain read_save_chain(int lock_fd);

// Writes `chain` as the count of this boot. False when it cannot be written.
bool write_save_chain(int lock_fd, const SaveChain& chain);

// Puts the latest version in place when it is not: always with `always`, else
// only when the process that published it no longer runs (it never will).
// Ok when nothing was to be done or it was done. `after`, when given, receives
// the count as it is afterwards.
FileStatus settle_save_chain(int lock_fd, bool always, SaveChain* after = nullptr);

// Reads the latest version of charac.inf into `table`: the newest published, or
// charac.inf itself when that is in place.
FileStatus read_latest_characters(int lock_fd, character_rec (&table)[kSlots]);

// Reads the latest version of bank.inf into `bank`: that of a step published,
// else bank.inf itself.
FileStatus read_latest_bank(int lock_fd, double (&bank)[kSlots]);

// Publishes `prepared`, a replacement of charac.inf written (not necessarily
// flushed) from the latest version, as the new latest. Returns its number, 0
// when the count cannot be kept (then nothing is published). The temporary
// file outlives `prepared` from now on: other programs may merge onto it.
uint64_t publish_characters(int lock_fd, platform::PreparedReplacement& prepared);

// Puts version `mine`, published from `prepared` and since flushed, in place
// unless a newer one is there; then removes what is left of its file.
FileStatus commit_characters(int lock_fd, uint64_t mine, platform::PreparedReplacement& prepared);

// Counts every published version as in place: charac.inf was just replaced by
// a file merged onto the latest.
void mark_all_in_place(int lock_fd);

// True when the step published is on its way: its record is not renamed yet,
// and its program runs and holds the step lock (or is this process, on its way
// itself). Else the next holder finishes it (finish_published_step of
// data/journal.h).
bool step_on_its_way(const SaveChain& chain);

// Publishes a step: `characters`, its charac.inf merged onto the latest
// version, as the new latest, with the temporary files of its record and its
// bank.inf. Returns its number, 0 when the count cannot be kept (then nothing
// is published). From now on the three files outlive the step's objects.
uint64_t publish_step(int lock_fd, platform::PreparedReplacement& characters,
                      platform::PreparedReplacement& record, platform::PreparedReplacement& bank);

// The step published, all of its files renamed into place and its record
// removed: counts it in place and forgets it.
void count_step_in_place(int lock_fd);

// True while this process has a step published and not yet in place: the
// holders of the lock it takes meanwhile leave the step to it.
bool own_step_on_its_way();
void set_own_step_on_its_way(bool on_its_way);

// Test hook: runs `hook` in a busy save or a published step between the flush
// of its files and the lock that puts them in place (empty: nothing).
void before_commit_for_testing(std::function<void()> hook);
// Runs the hook set, if any.
void run_before_commit_hook();
