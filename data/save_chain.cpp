#include "data/save_chain.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <string_view>

#include "data/gamefiles.h"
#include "data/gamelock.h"

namespace {

// The count is one line at the start of the lock file, padded to a fixed size
// so that every write replaces the whole of it:
//   ORVEK SAVES 1 <boot> <in place> <latest> <owner> <file>
// and, on the same line while a step is published,
//   STEP <n> <its owner> <its record> <its charac.inf> <its bank.inf>
constexpr std::string_view kMagic = "ORVEK SAVES 1";
constexpr size_t kCountBytes = 256;
constexpr std::string_view kStepWord = "STEP";

bool own_step = false;

std::function<void()>& before_commit() {
  static std::function<void()> hook;
  return hook;
}

// This boot of the machine, as the kernel names it; empty when unknown.
const std::string& boot_id() {
  static const std::string id = [] {
    char bytes[64];
    ssize_t n = -1;
    int fd = open("/proc/sys/kernel/random/boot_id", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
      n = read(fd, bytes, sizeof bytes);
      close(fd);
    }
    std::string text(bytes, n > 0 ? static_cast<size_t>(n) : 0);
    text = text.substr(0, text.find('\n'));
    return text.size() == 36 && text.find(' ') == std::string::npos ? text : std::string();
  }();
  return id;
}

// True when `name` may be a temporary file of a save of charac.inf in the game
// directory: a plain name beginning with a dot.
bool published_file_name(const std::string& name) {
  return name.size() > 1 && name[0] == '.' && plain_file_name(name);
}

// True while process `pid` runs (or may: one of another user).
bool runs(long pid) {
  if (pid <= 0) return false;
  return kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace

bool write_save_chain(int lock_fd, const SaveChain& chain) {
  std::string line = std::string(kMagic) + " " + boot_id() + " " + std::to_string(chain.in_place) +
                     " " + std::to_string(chain.latest) + " " + std::to_string(chain.owner) + " " +
                     (chain.file.empty() ? "-" : chain.file);
  if (chain.step_pending()) {
    line += " " + std::string(kStepWord) + " " + std::to_string(chain.step) + " " +
            std::to_string(chain.step_owner) + " " + chain.record + " " + chain.characters + " " +
            chain.bank;
  }
  if (line.size() >= kCountBytes) return false;
  line.resize(kCountBytes - 1, ' ');
  line += '\n';
  platform::operation_boundary("count");
  return pwrite(lock_fd, line.data(), line.size(), 0) == static_cast<ssize_t>(line.size());
}

// Takes the next word of `text` from `at` (words are separated by one space).
std::string_view next_word(std::string_view text, size_t& at) {
  size_t end = std::min(text.find(' ', at), text.size());
  std::string_view word = text.substr(at, end - at);
  at = end < text.size() ? end + 1 : end;
  return word;
}

template <typename Number>
bool number_of(std::string_view word, Number& value) {
  auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  return error == std::errc() && end == word.data() + word.size() && !word.empty();
}

SaveChain read_save_chain(int lock_fd) {
  SaveChain chain;
  chain.usable = !boot_id().empty();
  if (!chain.usable) return chain;
  char bytes[kCountBytes];
  ssize_t n = pread(lock_fd, bytes, sizeof bytes, 0);
  if (n <= static_cast<ssize_t>(kMagic.size())) return chain;
  std::string_view text(bytes, static_cast<size_t>(n));
  text = text.substr(0, text.find('\n'));
  text = text.substr(0, text.find_last_not_of(' ') + 1);
  if (text.substr(0, kMagic.size()) != kMagic || text.size() == kMagic.size() ||
      text[kMagic.size()] != ' ') {
    return chain;
  }
  size_t at = kMagic.size() + 1;
  std::string_view boot = next_word(text, at);
  uint64_t in_place = 0, latest = 0;
  long owner = 0;
  if (boot != boot_id() || !number_of(next_word(text, at), in_place) ||
      !number_of(next_word(text, at), latest) || !number_of(next_word(text, at), owner) ||
      in_place > latest) {
    return chain;  // another boot's count, or none: charac.inf is the latest
  }
  std::string file(next_word(text, at));
  if (in_place < latest && !published_file_name(file)) return chain;
  if (at != text.size()) {
    uint64_t step = 0;
    long step_owner = 0;
    if (next_word(text, at) != kStepWord || !number_of(next_word(text, at), step) ||
        step <= in_place || step > latest || !number_of(next_word(text, at), step_owner)) {
      return chain;
    }
    std::string record(next_word(text, at)), characters(next_word(text, at)),
        bank(next_word(text, at));
    if (at != text.size() || !published_file_name(record) || !published_file_name(characters) ||
        !published_file_name(bank)) {
      return chain;
    }
    chain.step = step;
    chain.step_owner = step_owner;
    chain.record = record;
    chain.characters = characters;
    chain.bank = bank;
  }
  chain.in_place = in_place;
  chain.latest = latest;
  chain.owner = owner;
  chain.file = file == "-" ? "" : file;
  return chain;
}

FileStatus settle_save_chain(int lock_fd, bool always, SaveChain* after) {
  SaveChain chain = read_save_chain(lock_fd);
  if (after != nullptr) *after = chain;
  if (!chain.usable || chain.settled()) return {};
  // A step on its way goes in place first (its own program, or the next
  // holder's finish_published_step when that program stopped).
  if (chain.step_pending()) {
    return always ? FileStatus{FileStatus::unwritable, EBUSY} : FileStatus{};
  }
  if (!always && runs(chain.owner)) return {};
  FileStatus moved = platform::move_into_place(chain.file, platform::resolve_path(kCharacterFile));
  // A file gone is one this count can no longer put in place: charac.inf stays.
  if (!moved && moved.kind != FileStatus::missing) return moved;
  chain.in_place = chain.latest;
  if (!write_save_chain(lock_fd, chain)) return {FileStatus::unwritable, errno};
  if (after != nullptr) *after = chain;
  return {};
}

namespace {

// Reads the table a published file holds, `size` bytes, into `table`. A file
// that is gone is not a missing table (whose reader would write its own
// instead) but one that cannot be read.
FileStatus read_published(const std::string& file, void* table, size_t size) {
  std::string bytes;
  FileStatus status = platform::read_file_range(file, 0, size, bytes);
  if (status.kind == FileStatus::missing) {
    return {FileStatus::unreadable, status.error != 0 ? status.error : ENOENT};
  }
  if (!status) return status;
  if (bytes.size() < size) {
    return {FileStatus::too_short, 0, static_cast<uint64_t>(bytes.size()), size};
  }
  std::memcpy(table, bytes.data(), size);
  return status;
}

}  // namespace

FileStatus read_latest_characters(int lock_fd, character_rec (&table)[kSlots]) {
  const SaveChain chain = read_save_chain(lock_fd);
  if (!chain.usable || chain.settled()) return load_characters(table);
  return read_published(chain.file, table, sizeof table);
}

FileStatus read_latest_bank(int lock_fd, double (&bank)[kSlots]) {
  const SaveChain chain = read_save_chain(lock_fd);
  if (!chain.usable || !chain.step_pending()) return load_bank(bank);
  return read_published(chain.bank, bank, sizeof bank);
}

uint64_t publish_characters(int lock_fd, platform::PreparedReplacement& prepared) {
  SaveChain chain = read_save_chain(lock_fd);
  if (!chain.usable || !prepared.ready()) return 0;
  const std::string& path = prepared.temporary();
  const std::string file = path.substr(path.rfind('/') + 1);
  if (!published_file_name(file)) return 0;
  chain.latest += 1;
  chain.owner = getpid();
  chain.file = file;
  if (!write_save_chain(lock_fd, chain)) return 0;
  prepared.keep_when_dropped();
  return chain.latest;
}

FileStatus commit_characters(int lock_fd, uint64_t mine, platform::PreparedReplacement& prepared) {
  SaveChain chain = read_save_chain(lock_fd);
  // Merged onto a step not yet in place: put in place, it would show half of it.
  if (chain.step_pending() && chain.step < mine) return {FileStatus::unwritable, EBUSY};
  if (chain.in_place < mine) {
    FileStatus status = platform::commit_replacement(prepared);
    if (!status) return status;
    chain.in_place = mine;
    if (!write_save_chain(lock_fd, chain)) return {FileStatus::unwritable, errno};
    return status;
  }
  // A newer version is in place (or this one, put there by another program):
  // it holds this save's changes, and its name reaches the disk with the
  // directory, which this process flushes before it ends.
  prepared.keep_when_dropped(false);
  prepared.discard();
  platform::flush_directory_later(kCharacterFile);
  return {};
}

void mark_all_in_place(int lock_fd) {
  SaveChain chain = read_save_chain(lock_fd);
  if (!chain.usable || chain.settled() || chain.step_pending()) return;
  chain.in_place = chain.latest;
  write_save_chain(lock_fd, chain);
}

namespace {

// The name of a prepared file in the game directory, empty when it is not one
// a count may name.
std::string published_name(const platform::PreparedReplacement& prepared) {
  if (!prepared.ready()) return "";
  const std::string& path = prepared.temporary();
  std::string name = path.substr(path.rfind('/') + 1);
  return published_file_name(name) ? name : "";
}

}  // namespace

uint64_t publish_step(int lock_fd, platform::PreparedReplacement& characters,
                      platform::PreparedReplacement& record, platform::PreparedReplacement& bank) {
  SaveChain chain = read_save_chain(lock_fd);
  const std::string file = published_name(characters);
  chain.record = published_name(record);
  chain.characters = file;
  chain.bank = published_name(bank);
  if (!chain.usable || chain.step_pending() || file.empty() || chain.record.empty() ||
      chain.bank.empty()) {
    return 0;
  }
  chain.latest += 1;
  chain.owner = getpid();
  chain.file = file;
  chain.step = chain.latest;
  chain.step_owner = getpid();
  if (!write_save_chain(lock_fd, chain)) return 0;
  for (platform::PreparedReplacement* prepared : {&characters, &record, &bank}) {
    prepared->keep_when_dropped();
  }
  own_step = true;
  return chain.step;
}

void count_step_in_place(int lock_fd) {
  SaveChain chain = read_save_chain(lock_fd);
  if (!chain.step_pending()) return;
  chain.in_place = std::max(chain.in_place, chain.step);
  chain.step = 0;
  chain.step_owner = 0;
  chain.record.clear();
  chain.characters.clear();
  chain.bank.clear();
  write_save_chain(lock_fd, chain);
}

std::vector<std::string> SaveChain::named_files() const {
  std::vector<std::string> names;
  if (!settled()) names.push_back(file);
  if (step_pending()) names.insert(names.end(), {record, characters, bank});
  return names;
}

bool step_on_its_way(const SaveChain& chain) {
  if (!chain.step_pending()) return false;
  if (chain.step_owner == getpid()) return own_step;
  // Its program renames its record in its second hold, and in that hold puts
  // the step in place or leaves it for good: a record gone is a step no longer
  // on its way, whatever process has its owner's id now.
  struct stat record;
  if (lstat(chain.record.c_str(), &record) != 0 && errno == ENOENT) return false;
  return runs(chain.step_owner) && step_lock_held_elsewhere();
}

bool own_step_on_its_way() { return own_step; }
void set_own_step_on_its_way(bool on_its_way) { own_step = on_its_way; }

void before_commit_for_testing(std::function<void()> hook) { before_commit() = std::move(hook); }

void run_before_commit_hook() {
  if (before_commit()) before_commit()();
}
