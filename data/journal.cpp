/*
 * Turns a step that changes several files into one checksummed record, writes the record and the
 * new files through the platform's prepare and commit calls, and replays a record left on disk.
 * journal_bytes and parse_journal are inverses: replace_files and PreparedStep write the format,
 * read_unfinished_step reads it, and apply_changes replays it. kJournalFile is the state every
 * path shares. It is renamed into place before any target file and removed only after all of them,
 * so while it exists a step is still to be finished. PreparedStep's calls go prepare, flush,
 * rename_all, then finish_committed_step; finish_unfinished_step runs finish_published_step before
 * it reads the record.
 */
#include "data/journal.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "data/gamefiles.h"
#include "data/gamelock.h"
#include "data/save_chain.h"

namespace {

// The first line of every record. parse_journal refuses any other start, so a record of another
// format counts as damaged and is not replayed.
constexpr std::string_view kMagic = "ORVEK STEP 1\n";
constexpr std::string_view kEnd = "END ";
// The trailer is "END ", these 16 hex digits of the checksum, and a line end: 21 bytes that
// parse_journal expects at the very end.
constexpr size_t kChecksumDigits = 16;

uint64_t checksum(std::string_view bytes) {
  uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (unsigned char c : bytes) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

// Always 16 digits with leading zeros, so the trailer has a fixed length. text holds them plus the
// terminating NUL.
std::string hex(uint64_t value) {
  char text[kChecksumDigits + 1];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

// Reads a line of `bytes` from `at`, without its line end; false when there is
// no line end.
bool take_line(const std::string& bytes, size_t& at, std::string& line) {
  size_t end = bytes.find('\n', at);
  if (end == std::string::npos) return false;
  line = bytes.substr(at, end - at);
  at = end + 1;
  return true;
}

// Reads a decimal count of at most 9 digits.
bool take_size(const std::string& bytes, size_t& at, size_t& size) {
  std::string line;
  // The 9-digit limit keeps the value below one billion, so the loop cannot overflow size_t. An
  // empty line or any non-digit fails.
  if (!take_line(bytes, at, line) || line.empty() || line.size() > 9) return false;
  size = 0;
  for (char c : line) {
    if (c < '0' || c > '9') return false;
    size = size * 10 + static_cast<size_t>(c - '0');
  }
  return true;
}

// True when `name` is there (or cannot be told not to be).
bool file_present(const std::string& name) {
  struct stat st;
  // Any lstat failure other than ENOENT counts as present, so a record that cannot be examined is
  // never taken as absent.
  return lstat(name.c_str(), &st) == 0 || errno != ENOENT;
}

// True when the step replaces charac.inf.
bool replaces_characters(const std::vector<FileChange>& changes) {
  for (const FileChange& change : changes) {
    if (change.name == kCharacterFile) return true;
  }
  return false;
}

// The step's charac.inf was merged onto the latest version: every save
// published before it is in it. Counted before the record goes, so that no
// older save can be put in place over the step.
void count_saves_in_place(const std::vector<FileChange>& changes) {
  if (int lock_fd = held_lock_file(); lock_fd >= 0 && replaces_characters(changes)) {
    mark_all_in_place(lock_fd);
  }
}

// Replays a parsed record. Each file is replaced without its own flush, and the one
// sync_file_system afterwards puts them all on disk before the record is removed. A failure stops
// at that file and leaves the record, so the next holder of the lock replays the whole step again.
FileStatus apply_changes(const std::vector<FileChange>& changes, std::string* failed) {
  for (const FileChange& change : changes) {
    FileStatus status =
        platform::replace_file(change.name, change.bytes, platform::Durability::none);
    if (!status) {
      if (failed != nullptr) *failed = change.name;
      return status;
    }
  }
  count_saves_in_place(changes);
  // The record may go only once the replaced files are on disk. Removing it first could leave a
  // crash with half a step and no record to finish it.
  if (FileStatus synced = platform::sync_file_system(kJournalFile); !synced) return synced;
  return platform::remove_file(kJournalFile);
}

}  // namespace

// Layout: the magic line, a count line, then for each file a name line, a byte-count line and its
// raw bytes with no line end after them, then the trailer over everything before it. For one file
// "a" holding "xy", the body is the magic, "1\n", "a\n", "2\n", "xy".
std::string journal_bytes(const std::vector<FileChange>& changes) {
  std::string bytes(kMagic);
  bytes += std::to_string(changes.size()) + "\n";
  for (const FileChange& change : changes) {
    // Byte counts, not separators, bound each file's contents, so the contents may hold line ends
    // or NUL bytes.
    bytes += change.name + "\n" + std::to_string(change.bytes.size()) + "\n" + change.bytes;
  }
  bytes += std::string(kEnd) + hex(checksum(bytes)) + "\n";
  return bytes;
}

bool parse_journal(const std::string& bytes, std::vector<FileChange>& changes) {
  // trailer = 4 + 16 + 1 = 21 bytes. Anything shorter than the magic plus that cannot be a whole
  // record.
  const size_t trailer = kEnd.size() + kChecksumDigits + 1;
  if (bytes.size() < kMagic.size() + trailer || bytes.compare(0, kMagic.size(), kMagic) != 0) {
    return false;
  }
  const size_t body = bytes.size() - trailer;
  // The checksum covers every byte before "END ", so a record that is cut short or changed
  // anywhere fails here, before any field is read.
  if (bytes.compare(body, kEnd.size(), kEnd) != 0 || bytes.back() != '\n' ||
      bytes.compare(body + kEnd.size(), kChecksumDigits,
                    hex(checksum(std::string_view(bytes).substr(0, body)))) != 0) {
    return false;
  }
  size_t at = kMagic.size(), count = 0;
  if (!take_size(bytes, at, count)) return false;
  // Files are collected apart and moved into changes only on success, so on any failure the
  // caller's vector is left as it was.
  std::vector<FileChange> found;
  for (size_t i = 0; i < count; ++i) {
    FileChange change;
    size_t size = 0;
    // Each name must pass plain_file_name, and each size must fit before the trailer, so no file's
    // bytes run into it.
    if (!take_line(bytes, at, change.name) || !plain_file_name(change.name) ||
        !take_size(bytes, at, size) || size > body - at) {
      return false;
    }
    change.bytes = bytes.substr(at, size);
    at += size;
    found.push_back(std::move(change));
  }
  // The files must end exactly where the trailer starts. A count lower than the number of files
  // written leaves bytes over and fails.
  if (at != body) return false;
  changes = std::move(found);
  return true;
}

PreparedStep::PreparedStep(std::vector<FileChange> changes)
    : changes_(std::move(changes)), flush_(kJournalFile) {}

FileStatus PreparedStep::prepare(std::string* failed) {
  // The record is written first. Each file is written only while status is still ok.
  FileStatus status = platform::prepare_replacement(kJournalFile, journal_bytes(changes_),
                                                    platform::Durability::none, record_);
  if (!status && failed != nullptr) *failed = kJournalFile;
  // Sized before the loop so that file(i) lines up with changes_[i].
  files_ = std::vector<platform::PreparedReplacement>(changes_.size());
  for (size_t i = 0; i < changes_.size() && status; ++i) {
    status = platform::prepare_replacement(changes_[i].name, changes_[i].bytes,
                                           platform::Durability::none, files_[i]);
    if (!status && failed != nullptr) *failed = changes_[i].name;
  }
  // On failure nothing prepared is kept: files_ is emptied and the record's replacement is
  // discarded.
  if (!status) {
    files_.clear();
    record_.discard();
  }
  return status;
}

FileStatus PreparedStep::flush(std::string* failed) {
  // flush_ was built for kJournalFile at construction. A failure is reported under the record's
  // name.
  FileStatus synced = flush_.run();
  if (!synced && failed != nullptr) *failed = kJournalFile;
  return synced;
}

FileStatus PreparedStep::rename_all(std::string* failed) {
  // The record's rename comes first. Once it is in place, a failure of any later rename leaves it
  // for the next holder of the lock to finish the step.
  if (FileStatus status = platform::commit_replacement(record_); !status) {
    if (failed != nullptr) *failed = kJournalFile;
    return status;
  }
  for (size_t i = 0; i < changes_.size(); ++i) {
    if (FileStatus status = platform::commit_replacement(files_[i]); !status) {
      if (failed != nullptr) *failed = changes_[i].name;
      return status;
    }
  }
  return {};
}

FileStatus finish_committed_step() {
  // If the record cannot be removed, the error returns and the step is not counted. Only after the
  // record is gone is the step counted in place and the directory queued for a later flush.
  FileStatus removed = platform::remove_file(kJournalFile);
  if (!removed) return removed;
  if (int lock_fd = held_lock_file(); lock_fd >= 0) count_step_in_place(lock_fd);
  platform::flush_directory_later(kJournalFile);
  return removed;
}

FileStatus replace_files(const std::vector<FileChange>& changes, std::string* failed,
                         Entries entries) {
  // Used only on the one-file path: flushed also asks for the directory entry, pending only for
  // the file's contents.
  const platform::Durability one_file = entries == Entries::flushed
                                            ? platform::Durability::with_directory
                                            : platform::Durability::file_only;
  // A single file needs no record, because its own replacement is the whole step.
  if (changes.size() == 1) {
    FileStatus status = platform::replace_file(changes[0].name, changes[0].bytes, one_file);
    if (!status && failed != nullptr) *failed = changes[0].name;
    if (status) count_saves_in_place(changes);
    return status;
  }
  // One flush puts the record and every new file on disk; from the record's
  // rename on, the record finishes the step if this program stops.
  PreparedStep step(changes);
  if (FileStatus status = step.prepare(failed); !status) return status;
  if (FileStatus synced = step.flush(failed); !synced) return synced;
  if (FileStatus status = step.rename_all(failed); !status) return status;
  count_saves_in_place(changes);
  // The record goes only after every rename. If removing it fails, the step is still made and the
  // record stays for the next holder of the lock.
  FileStatus removed = platform::remove_file(kJournalFile);
  if (!removed) return removed;
  if (entries == Entries::flushed) {
    platform::sync_directory(kJournalFile);
  } else {
    platform::flush_directory_later(kJournalFile);
  }
  return removed;
}

bool step_record_present() { return file_present(kJournalFile); }

UnfinishedStep read_unfinished_step() {
  UnfinishedStep step;
  struct stat st;
  // Only ENOENT returns at once. Any other lstat error falls through to the read, which reports
  // its own status.
  if (lstat(kJournalFile, &st) != 0 && errno == ENOENT) return step;  // the common case, at once
  std::string bytes;
  FileStatus status = platform::read_file(kJournalFile, bytes);
  // The record vanished between the lstat and the read, so there is no step.
  if (status.kind == FileStatus::missing) return step;
  step.present = true;
  step.status = status;
  // A read error also counts as damaged. status keeps the error, so finish_unfinished_step returns
  // it instead of the plain damaged status.
  step.damaged = !status || !parse_journal(bytes, step.changes);
  return step;
}

FileStatus finish_published_step() {
  const int lock_fd = held_lock_file();
  // Without the lock held there is nothing to put in place or count, so this returns ok.
  if (lock_fd < 0) return {};
  const SaveChain chain = read_save_chain(lock_fd);
  // Returns ok at once when the save chain shows no pending step, or when step_on_its_way(chain)
  // holds.
  if (!chain.step_pending() || step_on_its_way(chain)) return {};
  // The step's own files, each flushed and renamed as the step would have:
  // its record first, unless the step renamed it already; a file missing was
  // renamed by the step. Its record is removed last, then the step counted.
  auto move = [](const std::string& temporary, const char* target) {
    FileStatus moved = platform::move_into_place(temporary, platform::resolve_path(target));
    // A missing temporary counts as success because, as the comment above says, that file was
    // renamed already.
    return moved || moved.kind == FileStatus::missing ? FileStatus{} : moved;
  };
  if (FileStatus moved = move(chain.record, kJournalFile); !moved) return moved;
  if (step_record_present()) {
    if (FileStatus moved = move(chain.characters, kCharacterFile); !moved) return moved;
    if (FileStatus moved = move(chain.bank, kBankFile); !moved) return moved;
    if (FileStatus removed = platform::remove_file(kJournalFile); !removed) return removed;
  } else if (file_present(chain.characters) || file_present(chain.bank)) {
    return {FileStatus::damaged};  // its record is gone, and not by its rename
  }
  // Reached after the record and files are moved and the record is removed, or when the step's
  // renames had all been done already.
  count_step_in_place(lock_fd);
  return {};
}

FileStatus finish_unfinished_step(const std::vector<std::string>& keep) {
  // Any published step is put in place first, so its record is the one read and replayed below.
  if (FileStatus published = finish_published_step(); !published) return published;
  // Runs only after the published step's temporaries have been moved. keep names the other
  // temporaries to spare.
  platform::remove_stale_temporaries_once(".", keep);
  UnfinishedStep step = read_unfinished_step();
  if (!step.present) return {};
  if (!step.status) return step.status;
  if (step.damaged) return {FileStatus::damaged};
  // No failed name is asked for here; the caller gets only the status.
  return apply_changes(step.changes, nullptr);
}
