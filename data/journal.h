// Steps of the game that replace several files at once (a deposit: charac.inf
// and bank.inf; a new game; the nightly maintenance), made all-or-nothing by an
// intent record, orvek.jnl in the game directory:
//  1. the record, holding every new file whole, is written to its temporary
//     file, and each new file to its own; one flush of the file system puts
//     them all on disk;
//  2. the record is renamed into place: from now on the step is made;
//  3. each file is renamed over the old one, the record is removed, and the
//     directory is flushed (at once, or by the caller once it has released the
//     lock).
// On file systems that keep renames in order, as ext4 and XFS do, this holds
// after a crash of the machine too: no rename of step 3 reaches the disk
// before the record's, and the record's removal none before them. A program
// killed between 2 and 3 leaves the record behind. The next program that takes
// the game directory's lock finishes the step from it before it reads anything
// (GameLock does this): it replaces the files again, flushes the file system
// and removes the record. So every program finds either the whole step or none
// of it.
#pragma once

#include <string>
#include <vector>

#include "platform/files.h"

using platform::FileStatus;

inline constexpr const char* kJournalFile = "orvek.jnl";

// One file of a step: its name in the game directory and its new contents.
struct FileChange {
  std::string name;
  std::string bytes;
};

// When the directory entries of a step reach the disk.
enum class Entries {
  flushed,  // before replace_files returns
  pending,  // when the caller flushes them (platform::sync_pending_directories),
            // after it has released the lock and before it reports the step done
};

// REQUIRES: the game directory's lock is held; every name is a plain file name.
// Replaces every file of `changes` whole, as one step. Returns ok when the step
// is made, on disk as `entries` says. A failure before the record is in place
// changes nothing; a failure after it leaves the record, and the next holder of
// the lock finishes the step. `failed`, when given, receives the name of the
// file that could not be written.
FileStatus replace_files(const std::vector<FileChange>& changes, std::string* failed = nullptr,
                         Entries entries = Entries::flushed);

// A step written ahead of its renames, for a caller that holds the lock to
// write it and again to rename it (data/call_tables.h): its record and its
// files in temporary files, all flushed by one flush of the file system.
class PreparedStep {
 public:
  explicit PreparedStep(std::vector<FileChange> changes);
  PreparedStep(const PreparedStep&) = delete;
  PreparedStep& operator=(const PreparedStep&) = delete;

  // Writes the record and then each file to its temporary file, unflushed; on
  // failure names the file in `failed` and drops what it wrote.
  FileStatus prepare(std::string* failed);
  // Puts everything prepared on disk.
  FileStatus flush(std::string* failed);
  // REQUIRES: the lock is held; prepared and flushed.
  // Renames the record into place (from now on the step is made), then each
  // file over its old one. A failure after the record's rename leaves it, for
  // the next holder to finish the step.
  FileStatus rename_all(std::string* failed);

  const std::vector<FileChange>& changes() const { return changes_; }
  platform::PreparedReplacement& record() { return record_; }
  // The prepared file of changes()[i].
  platform::PreparedReplacement& file(size_t i) { return files_[i]; }

 private:
  std::vector<FileChange> changes_;
  platform::FileSystemFlush flush_;
  platform::PreparedReplacement record_;
  std::vector<platform::PreparedReplacement> files_;
};

// REQUIRES: the lock is held; a PreparedStep published (data/save_chain.h) and
// renamed.
// Removes the record, counts the step in place and leaves the directory to be
// flushed (platform::sync_pending_directories).
FileStatus finish_committed_step();

// REQUIRES: the lock is held.
// Finishes a step published by a program that no longer holds the step lock
// (data/save_chain.h): puts its record in place, flushed, for
// finish_unfinished_step to finish; or, when its files were renamed already
// and its record removed, counts it in place. Ok when there is none.
FileStatus finish_published_step();

// An unfinished step as found on disk, read without changing anything.
struct UnfinishedStep {
  bool present = false;             // orvek.jnl is there
  FileStatus status;                // why it could not be read, when it could not
  bool damaged = false;             // it is there but not a whole, valid record
  std::vector<FileChange> changes;  // the files it replaces, when it is valid
};
UnfinishedStep read_unfinished_step();

// True when the record of a step is there (finished or not, whole or damaged):
// one lstat, for a reader that only looks.
bool step_record_present();

// REQUIRES: the game directory's lock is held.
// Finishes a step that a killed program left unfinished (a published one
// first, finish_published_step): replaces its files as the record says,
// flushes the directory and removes the record. Ok when there was none. The
// first time in this process, removes the temporary files of
// killed saves first (platform::remove_stale_temporaries_once). A damaged
// record is left where it is and reported as damaged (the files may hold half
// a step: the game must not be played until the sysop has looked); the
// system's error when a file cannot be replaced.
// `keep`: temporary files the sweep leaves (saves and steps still on their way).
FileStatus finish_unfinished_step(const std::vector<std::string>& keep = {});

// Returns the record of `changes` as written to orvek.jnl.
std::string journal_bytes(const std::vector<FileChange>& changes);

// Reads a record made by journal_bytes into `changes`; false when `bytes` is
// not a whole, valid record.
bool parse_journal(const std::string& bytes, std::vector<FileChange>& changes);
