// Steps of the game that replace several files at once (a deposit: charac.inf
// and bank.inf; a new game; the nightly maintenance), made all-or-nothing by an
// intent record, orvek.jnl in the game directory:
//  1. the record, holding every new file whole, is written, flushed to disk and
//     renamed into place (so it is there whole or not at all);
//  2. each file is replaced whole (platform::replace_file), without a flush of
//     its own: until the record goes, the record holds every byte of it;
//  3. one flush of the file system puts the files and their names on disk, and
//     the record is removed.
// On file systems that keep renames in order, as ext4 and XFS do, this holds
// after a crash of the machine too. A program killed between 1 and 3 leaves the
// record behind. The next program that takes the game directory's lock
// finishes the step from it before it reads anything (GameLock does this), so
// every program finds either the whole step or none of it.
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

// REQUIRES: the game directory's lock is held; every name is a plain file name.
// Replaces every file of `changes` whole, as one step. Returns ok when the step
// is done. A failure before the record is on disk changes nothing; a failure
// after it leaves the record, and the next holder of the lock finishes the step.
// `failed`, when given, receives the name of the file that could not be written.
FileStatus replace_files(const std::vector<FileChange>& changes, std::string* failed = nullptr);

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
// Finishes a step that a killed program left unfinished: replaces its files as
// the record says, flushes the directory and removes the record. Ok when there
// was none. The first time in this process, removes the temporary files of
// killed saves first (platform::remove_stale_temporaries_once). A damaged
// record is left where it is and reported as damaged (the files may hold half
// a step: the game must not be played until the sysop has looked); the
// system's error when a file cannot be replaced.
// `keep`: a temporary file the sweep leaves (a save still on its way).
FileStatus finish_unfinished_step(const std::string& keep = "");

// Returns the record of `changes` as written to orvek.jnl.
std::string journal_bytes(const std::vector<FileChange>& changes);

// Reads a record made by journal_bytes into `changes`; false when `bytes` is
// not a whole, valid record.
bool parse_journal(const std::string& bytes, std::vector<FileChange>& changes);
