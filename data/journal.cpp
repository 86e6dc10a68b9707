#include "data/journal.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "data/gamefiles.h"
#include "data/gamelock.h"
#include "data/save_chain.h"

namespace {

constexpr std::string_view kMagic = "ORVEK STEP 1\n";
constexpr std::string_view kEnd = "END ";
constexpr size_t kChecksumDigits = 16;

uint64_t checksum(std::string_view bytes) {
  uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (unsigned char c : bytes) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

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
  if (!take_line(bytes, at, line) || line.empty() || line.size() > 9) return false;
  size = 0;
  for (char c : line) {
    if (c < '0' || c > '9') return false;
    size = size * 10 + static_cast<size_t>(c - '0');
  }
  return true;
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
  if (FileStatus synced = platform::sync_file_system(kJournalFile); !synced) return synced;
  return platform::remove_file(kJournalFile);
}

// Prepares a replacement of the record of `changes` and then of each of its
// files, each without a flush; on failure names the file in `failed` and drops
// what it prepared.
FileStatus prepare_step(const std::vector<FileChange>& changes,
                        std::vector<platform::PreparedReplacement>& files,
                        platform::PreparedReplacement& record, std::string* failed) {
  FileStatus status = platform::prepare_replacement(kJournalFile, journal_bytes(changes),
                                                    platform::Durability::none, record);
  if (!status && failed != nullptr) *failed = kJournalFile;
  files = std::vector<platform::PreparedReplacement>(changes.size());
  for (size_t i = 0; i < changes.size() && status; ++i) {
    status = platform::prepare_replacement(changes[i].name, changes[i].bytes,
                                           platform::Durability::none, files[i]);
    if (!status && failed != nullptr) *failed = changes[i].name;
  }
  if (!status) {
    files.clear();
    record.discard();
  }
  return status;
}

}  // namespace

std::string journal_bytes(const std::vector<FileChange>& changes) {
  std::string bytes(kMagic);
  bytes += std::to_string(changes.size()) + "\n";
  for (const FileChange& change : changes) {
    bytes += change.name + "\n" + std::to_string(change.bytes.size()) + "\n" + change.bytes;
  }
  bytes += std::string(kEnd) + hex(checksum(bytes)) + "\n";
  return bytes;
}

bool parse_journal(const std::string& bytes, std::vector<FileChange>& changes) {
  const size_t trailer = kEnd.size() + kChecksumDigits + 1;
  if (bytes.size() < kMagic.size() + trailer || bytes.compare(0, kMagic.size(), kMagic) != 0) {
    return false;
  }
  const size_t body = bytes.size() - trailer;
  if (bytes.compare(body, kEnd.size(), kEnd) != 0 || bytes.back() != '\n' ||
      bytes.compare(body + kEnd.size(), kChecksumDigits,
                    hex(checksum(std::string_view(bytes).substr(0, body)))) != 0) {
    return false;
  }
  size_t at = kMagic.size(), count = 0;
  if (!take_size(bytes, at, count)) return false;
  std::vector<FileChange> found;
  for (size_t i = 0; i < count; ++i) {
    FileChange change;
    size_t size = 0;
    if (!take_line(bytes, at, change.name) || !plain_file_name(change.name) ||
        !take_size(bytes, at, size) || size > body - at) {
      return false;
    }
    change.bytes = bytes.substr(at, size);
    at += size;
    found.push_back(std::move(change));
  }
  if (at != body) return false;
  changes = std::move(found);
  return true;
}

FileStatus replace_files(const std::vector<FileChange>& changes, std::string* failed,
                         Entries entries) {
  const platform::Durability one_file = entries == Entries::flushed
                                            ? platform::Durability::with_directory
                                            : platform::Durability::file_only;
  if (changes.size() == 1) {
    FileStatus status = platform::replace_file(changes[0].name, changes[0].bytes, one_file);
    if (!status && failed != nullptr) *failed = changes[0].name;
    if (status) count_saves_in_place(changes);
    return status;
  }
  platform::FileSystemFlush flush(kJournalFile);
  std::vector<platform::PreparedReplacement> files;
  platform::PreparedReplacement record;
  if (FileStatus status = prepare_step(changes, files, record, failed); !status) return status;
  // One flush puts the record and every new file on disk; from the record's
  // rename on, the record finishes the step if this program stops.
  if (FileStatus synced = flush.run(); !synced) {
    if (failed != nullptr) *failed = kJournalFile;
    return synced;
  }
  if (FileStatus status = platform::commit_replacement(record); !status) {
    if (failed != nullptr) *failed = kJournalFile;
    return status;
  }
  for (size_t i = 0; i < changes.size(); ++i) {
    if (FileStatus status = platform::commit_replacement(files[i]); !status) {
      if (failed != nullptr) *failed = changes[i].name;
      return status;
    }
  }
  count_saves_in_place(changes);
  FileStatus removed = platform::remove_file(kJournalFile);
  if (!removed) return removed;
  if (entries == Entries::flushed) {
    platform::sync_directory(kJournalFile);
  } else {
    platform::flush_directory_later(kJournalFile);
  }
  return removed;
}

bool step_record_present() {
  struct stat st;
  return lstat(kJournalFile, &st) == 0 || errno != ENOENT;
}

UnfinishedStep read_unfinished_step() {
  UnfinishedStep step;
  struct stat st;
  if (lstat(kJournalFile, &st) != 0 && errno == ENOENT) return step;  // the common case, at once
  std::string bytes;
  FileStatus status = platform::read_file(kJournalFile, bytes);
  if (status.kind == FileStatus::missing) return step;
  step.present = true;
  step.status = status;
  step.damaged = !status || !parse_journal(bytes, step.changes);
  return step;
}

FileStatus finish_unfinished_step(const std::string& keep) {
  platform::remove_stale_temporaries_once(".", keep);
  UnfinishedStep step = read_unfinished_step();
  if (!step.present) return {};
  if (!step.status) return step.status;
  if (step.damaged) return {FileStatus::damaged};
  return apply_changes(step.changes, nullptr);
}
