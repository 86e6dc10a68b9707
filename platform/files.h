// Files in the game directory (the working directory), as DOS gave them to the
// original: names matched case-blind, text mode with CR LF line ends, and whole-file
// replacement that never leaves a half-written file behind.
//
// Files are opened without blocking and only regular files are read or appended
// to: a FIFO, a device or a directory in place of a file is reported at once
// instead of hanging the program or feeding it endless bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// What became of reading or writing a file: ok, or why not.
struct FileStatus {
  enum Kind {
    ok,
    missing,      // no such file
    unreadable,   // it exists but cannot be opened or read; `error` says why
    not_regular,  // a directory, FIFO, device or socket stands in its place
    too_short,    // shorter than what it must hold: `size` of `needed` bytes
    unwritable,   // it could not be written or replaced; `error` says why
    damaged,      // it is there whole but does not hold what it must
  };
  Kind kind = ok;
  int error = 0;        // the errno of unreadable and unwritable
  uint64_t size = 0;    // too_short: bytes found
  uint64_t needed = 0;  // too_short: bytes needed

  explicit operator bool() const { return kind == ok; }
};

// Returns the cause in a few words, e.g. "missing", "cannot be read (Permission
// denied)", "not a regular file", "damaged: 12 of 37 bytes".
std::string describe(const FileStatus& status);

// Returns the path to open for `path`: when a file whose name equals the last
// component ignoring letter case exists in that directory, its real name; otherwise
// `path` unchanged (a new file gets the program's own spelling). Directory
// components are matched the same way. An exact match is preferred; among several
// case-blind matches the first in byte order is taken.
std::string resolve_path(const std::string& path);

// Reads the whole regular file (found with resolve_path) into `out`. On failure
// (missing, unreadable, not_regular) `out` is left as it was.
FileStatus read_file(const std::string& path, std::string& out);

// Reads at most `count` bytes starting at byte `offset` of the regular file (found
// with resolve_path) into `out`; fewer when the file ends first, none when it
// ends before `offset`. On failure `out` is left as it was.
FileStatus read_file_range(const std::string& path, uint64_t offset, size_t count,
                           std::string& out);

// read_file_range itself, from the disk whatever read hook is set (platform/read_hook.h).
FileStatus read_file_range_from_disk(const std::string& path, uint64_t offset, size_t count,
                                     std::string& out);

// How far a replacement is on disk when replace_file returns.
enum class Durability {
  with_directory,  // the new file and its name: it survives a crash of the machine
  file_only,       // the new file's bytes; its name once the directory is flushed,
                   // by sync_directory or sync_pending_directories (at the latest
                   // when the process exits normally)
  none,            // nothing flushed: after a crash of the machine it may be lost
};

// Replaces the file whole: writes `bytes` to a temporary file in the same
// directory, flushes it to disk (unless `durability` is none) and renames it
// over the old one. The new file keeps the old one's owner, group and mode as
// far as this process may set them. The temporary file is named after the
// target (".<name>.tmp.<pid>", or ".<name>.tmp.<pid>.<n>" while this process
// keeps that one for others). The first replacement of a process in a
// directory removes the temporary files that killed saves left there
// (remove_stale_temporaries_once). Refuses (not_regular) to replace anything
// but a regular file. On failure the old file is left as it was.
FileStatus replace_file(const std::string& path, std::string_view bytes,
                        Durability durability = Durability::with_directory);

// Lets reads of files named `name` (in any directory, letter case aside) come
// from memory while the file is the version this process last read or wrote: a
// read then costs one stat. Only for files that are replaced whole and never
// written in place (a write in place within the file system's clock tick of the
// last read could go unseen). Files of more than 64 KiB are always read.
void remember_reads_of(const std::string& name);

// A replacement of one file written ahead (prepare_replacement) and put in
// place later (commit_replacement): a program may write and flush the new file
// outside a lock and only rename it while it holds the lock. One not committed
// is discarded, its temporary file removed, when it is dropped.
class PreparedReplacement {
 public:
  PreparedReplacement() = default;
  PreparedReplacement(const PreparedReplacement&) = delete;
  PreparedReplacement& operator=(const PreparedReplacement&) = delete;
  ~PreparedReplacement();

  bool ready() const { return !temporary_.empty(); }
  // The temporary file's path, while ready.
  const std::string& temporary() const { return temporary_; }
  // Removes the temporary file; nothing is replaced.
  void discard();
  // With `keep`, from now on the temporary file outlives this object: discard()
  // and the destructor leave it where it is (another program may need it);
  // without, they remove it again.
  void keep_when_dropped(bool keep = true) { keep_ = keep; }

 private:
  friend FileStatus prepare_replacement(const std::string&, std::string_view, Durability,
                                        PreparedReplacement&);
  friend FileStatus commit_replacement(PreparedReplacement&);
  friend FileStatus flush_prepared(PreparedReplacement&);
  friend FileStatus prepare_with_mode(const std::string&, std::string_view, int, Durability,
                                      PreparedReplacement&);
  std::string target_, temporary_;
  int kept_ = -1;      // the new file, kept open for reads remembered
  std::string bytes_;  // its bytes, when kept
  Durability durability_ = Durability::with_directory;
  bool keep_ = false;
};

// The first half of replace_file: writes the temporary file and flushes it
// (unless `durability` is none) into `out`. The old file is untouched.
FileStatus prepare_replacement(const std::string& path, std::string_view bytes,
                               Durability durability, PreparedReplacement& out);

// The second half: renames the prepared file over the old one and flushes the
// directory as its durability asks. Afterwards `prepared` is no longer ready.
FileStatus commit_replacement(PreparedReplacement& prepared);

// Flushes the prepared file to disk (one prepared with Durability::none, say,
// outside a lock). Its durability becomes file_only.
FileStatus flush_prepared(PreparedReplacement& prepared);

// Flushes the file `temporary` to disk and renames it over `target` (in the same
// directory), whose directory is then flushed when the process flushes its
// pending directories. For a file another process prepared. Missing when there
// is no `temporary`.
FileStatus move_into_place(const std::string& temporary, const std::string& target);

// Notes that the directory holding `path` must be flushed before the process
// ends (sync_pending_directories), as after a file_only replacement of this
// process: for a change another program renamed into place.
void flush_directory_later(const std::string& path);

// Which version of a file a name leads to: a replacement, or a write in place
// that the file's clock shows, gives another version.
struct FileVersion {
  bool exists = false;
  uint64_t device = 0, inode = 0, size = 0;
  int64_t modified_s = 0, modified_ns = 0, changed_s = 0, changed_ns = 0;
  bool operator==(const FileVersion& other) const;
};

// The version of `path` now (found as resolve_path finds it).
FileVersion file_version(const std::string& path);

// While a ReleaseHold lives, anywhere in the process, a version of a file that
// this process replaces or removes (or stops keeping for its reads) is freed
// only when the last hold ends, not at the rename, unlink or close: on a file
// system mounted to discard freed blocks, freeing a version waits for the disk
// (a fifth of a millisecond for charac.inf). A holder of a lock keeps one
// beside it, so that this happens after the lock is released.
class ReleaseHold {
 public:
  ReleaseHold();
  ~ReleaseHold();
  ReleaseHold(const ReleaseHold&) = delete;
  ReleaseHold& operator=(const ReleaseHold&) = delete;
};

// Flushes the directory holding `path` to disk, so that the renames and
// removals made in it survive a crash of the machine. It is no longer pending.
void sync_directory(const std::string& path);

// Flushes to disk everything written to the file system that holds `path`'s
// directory, data and names alike: one flush for many files. The system's
// error when it could not.
FileStatus sync_file_system(const std::string& path);

// sync_file_system in two halves: made before the writes it must cover, run()
// after them reports a failed write-back of any of them, even one another
// program's flush met first.
class FileSystemFlush {
 public:
  explicit FileSystemFlush(const std::string& path);
  ~FileSystemFlush();
  FileSystemFlush(const FileSystemFlush&) = delete;
  FileSystemFlush& operator=(const FileSystemFlush&) = delete;
  FileStatus run();

 private:
  int fd_ = -1;
  int error_ = 0;  // of opening the directory
};

// Flushes every directory in which a file_only replacement of this process has
// not been flushed yet. Runs by itself when the process exits normally (exit or
// a return from main); a program calls it where the end of its work is reported
// before it exits.
void sync_pending_directories();

// True when a file_only replacement of this process in the directory holding
// `path` has not been flushed yet.
bool directory_pending(const std::string& path);

// Removes from directory `dir` the temporary files of every save that was
// killed part way (".<name>.tmp.<pid>[.<n>]" of a process that no longer runs).
void remove_stale_temporaries(const std::string& dir);

// remove_stale_temporaries, the first time this process asks for directory
// `dir` (a forked child asks afresh); later calls for it do nothing. A save
// killed while this process runs leaves its temporary file to the next program
// started in the directory. The temporary files named in `keep` (names in
// `dir`) are left, however stale.
void remove_stale_temporaries_once(const std::string& dir,
                                   const std::vector<std::string>& keep = {});

// Removes the file; ok when it is gone (or was never there).
FileStatus remove_file(const std::string& path);

// Replaces the file whole as replace_file does, so a reader finds the old file
// or the new one and never a part, giving it the permission bits `mode` (e.g.
// 0644) whatever the old one had, but without flushing it to disk: after a
// crash of the whole system it may be lost or empty. For files written again
// soon, whose loss costs nothing (the web pages), where a flush would cost more
// than everything else.
FileStatus replace_file_unflushed(const std::string& path, std::string_view bytes,
                                  unsigned mode);

// Returns ok when replace_file(path) can be expected to succeed: the file is a
// regular file or missing, and its directory lets this process create files.
// Lets a program check every file it will write before it writes the first.
FileStatus check_replaceable(const std::string& path);

// Appends `bytes` to the regular file, creating it when missing.
FileStatus append_file(const std::string& path, std::string_view bytes);

// DOS text mode on write: every "\n" becomes CR LF.
std::string to_dos_text(std::string_view text);

// DOS text mode on read: every CR is dropped (so CR LF and the CR LF CR of a line
// written with "\n\r" both become one LF) and a Ctrl-Z ends the text.
std::string from_dos_text(std::string_view bytes);

// Test hook: when set, the next file writes (replace_file, append_file) fail after
// `bytes` bytes have been written; -1 turns the failure off.
void fail_writes_after_for_testing(long bytes);

// Test hook: from now on the process kills itself (SIGKILL) as it is about to do
// its n-th operation that changes a file (each write, fsync, rename and unlink
// of replace_file, append_file, remove_file and sync_directory); 0 turns it off.
// Returns the number of such operations done since the previous call, so that a
// test can count the operations of a step and then crash at each of them.
long crash_at_operation_for_testing(long n);

// One operation of a step that such a test may crash at, for a write made
// outside this file (the count in the lock file, say), just before it; `kind`
// names it for observe_operations_for_testing.
void operation_boundary(const char* kind);

// Calls `observer` (none: stops) at each operation counted for
// crash_at_operation_for_testing, before it is made, with what it is: "write",
// "fsync", "syncfs", "rename NAME" (the file it replaces), "unlink NAME", or
// the kind given to operation_boundary.
void observe_operations_for_testing(std::function<void(const std::string&)> observer);

}  // namespace platform
