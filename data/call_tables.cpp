#include "data/call_tables.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "data/character_reset.h"
#include "data/gamelock.h"
#include "data/journal.h"
#include "data/merge.h"
#include "data/owners.h"
#include "data/save_chain.h"
#include "data/world.h"

namespace {

// The lock a call's tables take: they read the latest version of charac.inf
// themselves (data/save_chain.h), so a save on its way is not settled for them.
class CallLock : public GameLock {
 public:
  CallLock() : GameLock(kLockWaitMs, Unfinished::finish, Published::latest) {}
};

// A save's result when the game directory's lock (or the step lock) could not
// be had.
template <typename Lock>
FileStatus not_locked(const Lock& lock) {
  return {FileStatus::unwritable, lock.error(), 0, 0};
}

// True when a save may go on after reading its file: read whole, or missing
// (then the call's own table is written).
bool mergeable(const FileStatus& read) { return read || read.kind == FileStatus::missing; }

void take_characters(const character_rec (&table)[kSlots]) {
  std::copy(std::begin(table), std::end(table), std::begin(world.character));
  std::copy(std::begin(table), std::end(table), std::begin(world.character_base));
  std::fill(std::begin(world.character_whole), std::end(world.character_whole), false);
}

void take_bank(const double (&bank)[kSlots]) {
  std::copy(std::begin(bank), std::end(bank), std::begin(world.bankmoney));
  std::copy(std::begin(bank), std::end(bank), std::begin(world.bank_base));
  std::fill(std::begin(world.bank_whole), std::end(world.bank_whole), false);
}

// Notes whether `theirs`, charac.inf as it is now, shows the caller's character
// beaten in the arena by another program since the call last read it.
void note_beaten(const character_rec (&theirs)[kSlots]) {
  if (!world.playing) return;
  const int slot = world.location;
  if (world.character_base[slot].dead != 'Y' && theirs[slot].dead == 'Y') world.beaten = true;
}

// Reads charac.inf as it is now into `theirs`, over a copy of the call's base:
// where the file is missing the base stands in for it. Under a CallLock the
// latest version is read, which may be a save published and not yet in place.
FileStatus read_characters(character_rec (&theirs)[kSlots]) {
  std::copy(std::begin(world.character_base), std::end(world.character_base), std::begin(theirs));
  const int lock_fd = held_lock_file();
  FileStatus status =
      lock_fd >= 0 ? read_latest_characters(lock_fd, theirs) : load_characters(theirs);
  if (status) note_beaten(theirs);
  return status;
}

template <typename T, size_t N>
std::string bytes_of(const T (&table)[N]) {
  return std::string(reinterpret_cast<const char*>(table), sizeof table);
}

// Reads bank.inf as it is now into `theirs`, as read_characters does: under a
// CallLock, that of a step on its way.
FileStatus read_bank(double (&theirs)[kSlots]) {
  std::copy(std::begin(world.bank_base), std::end(world.bank_base), std::begin(theirs));
  const int lock_fd = held_lock_file();
  return lock_fd >= 0 ? read_latest_bank(lock_fd, theirs) : load_bank(theirs);
}

// The call's characters merged onto `theirs`, charac.inf as just read.
void merge_call_characters(const character_rec (&theirs)[kSlots], character_rec (&merged)[kSlots]) {
  merge_characters(world.character_base, world.character, theirs, world.character_whole, merged);
}

// Takes `theirs`, charac.inf as just read, into memory, keeping the call's own
// changes; the base becomes the file.
void take_their_characters(const character_rec (&theirs)[kSlots]) {
  character_rec merged[kSlots];
  merge_call_characters(theirs, merged);
  std::copy(std::begin(merged), std::end(merged), std::begin(world.character));
  std::copy(std::begin(theirs), std::end(theirs), std::begin(world.character_base));
}

void take_their_bank(const double (&theirs)[kSlots]) {
  double merged[kSlots];
  merge_bank(world.bank_base, world.bankmoney, theirs, world.bank_whole, merged);
  std::copy(std::begin(merged), std::end(merged), std::begin(world.bankmoney));
  std::copy(std::begin(theirs), std::end(theirs), std::begin(world.bank_base));
}

// Takes the others' changes to charac.inf into memory, keeping the call's own.
FileStatus refresh_characters() {
  character_rec theirs[kSlots];
  FileStatus status = read_characters(theirs);
  if (status) take_their_characters(theirs);
  return status;
}

FileStatus refresh_bank() {
  double theirs[kSlots];
  FileStatus status = read_bank(theirs);
  if (status) take_their_bank(theirs);
  return status;
}

// refresh_call_tables without the lock: charac.inf and bank.inf are each
// replaced whole by a rename, so a read finds one whole version of each; the
// two are of one moment when neither changed while both were read and no step
// was on its way meanwhile (a step's record is in place before its first file
// is replaced and removed after its last). False, with nothing taken, when
// that cannot be told or a file cannot be read whole.
bool refresh_without_lock() {
  if (step_record_present()) return false;
  const platform::FileVersion characters = platform::file_version(kCharacterFile);
  const platform::FileVersion bank = platform::file_version(kBankFile);
  character_rec their_characters[kSlots];
  double their_bank[kSlots];
  if (!read_characters(their_characters) || !read_bank(their_bank)) return false;
  if (step_record_present() || !(platform::file_version(kCharacterFile) == characters) ||
      !(platform::file_version(kBankFile) == bank)) {
    return false;
  }
  take_their_characters(their_characters);
  take_their_bank(their_bank);
  return true;
}

// The first half of save_call_characters, without the lock: the call's table
// merged with charac.inf as it is now, written and flushed ready to replace it.
// `seen` receives the version merged with. False when charac.inf is not the
// `expected` version, changed while it was read, cannot be read whole, or the
// new file cannot be written.
bool prepare_characters(const platform::FileVersion& expected,
                        platform::PreparedReplacement& prepared, character_rec (&result)[kSlots],
                        platform::FileVersion& seen) {
  seen = platform::file_version(kCharacterFile);
  character_rec theirs[kSlots];
  if (!seen.exists || !(seen == expected) || !read_characters(theirs) ||
      !(platform::file_version(kCharacterFile) == seen)) {
    return false;
  }
  merge_call_characters(theirs, result);
  return static_cast<bool>(platform::prepare_replacement(kCharacterFile, bytes_of(result),
                                                        platform::Durability::file_only,
                                                        prepared));
}

// The file of a save of this call published and not put in place by it (its
// flush or its second lock failed): others may still need it.
std::string left_behind;

// REQUIRES: the lock is held on `lock_fd`.
// Puts the file left behind in place when it is still the latest version, then
// removes what is left of it.
FileStatus clear_left_behind(int lock_fd) {
  if (left_behind.empty()) return {};
  const SaveChain chain = read_save_chain(lock_fd);
  if (chain.step_pending()) return {};  // it may be merged onto the step: later
  if (!chain.settled() && chain.owner == getpid()) {
    if (FileStatus settled = settle_save_chain(lock_fd, true); !settled) return settled;
  }
  FileStatus removed = platform::remove_file(left_behind);
  if (removed) left_behind.clear();
  return removed;
}

// REQUIRES: the lock is held on `lock_fd` (a CallLock).
// The first half of a busy save: merges the call's table onto the latest
// version of charac.inf into `result`, writes it without a flush into
// `prepared` and publishes it; `published` receives its number, and
// `after_step` whether it was merged onto a step on its way. Where the count
// cannot be kept (0), the save is flushed and put in place here instead.
FileStatus publish_call_characters(int lock_fd, platform::PreparedReplacement& prepared,
                                   character_rec (&result)[kSlots], uint64_t& published,
                                   bool& after_step) {
  if (FileStatus cleared = clear_left_behind(lock_fd); !cleared) return cleared;
  character_rec theirs[kSlots];
  if (FileStatus read = read_characters(theirs); !mergeable(read)) return read;
  merge_call_characters(theirs, result);
  if (FileStatus status = platform::prepare_replacement(kCharacterFile, bytes_of(result),
                                                        platform::Durability::none, prepared);
      !status) {
    return status;
  }
  after_step = read_save_chain(lock_fd).step_pending();
  published = publish_characters(lock_fd, prepared);
  if (published != 0) return {};
  if (FileStatus flushed = platform::flush_prepared(prepared); !flushed) return flushed;
  return platform::commit_replacement(prepared);
}

// Writes charac.inf and bank.inf as one step and takes them as the call's tables.
FileStatus write_tables(const character_rec (&characters)[kSlots], const double (&bank)[kSlots],
                        Entries entries = Entries::flushed) {
  FileStatus status = replace_files(
      {{kCharacterFile, bytes_of(characters)}, {kBankFile, bytes_of(bank)}}, nullptr, entries);
  if (!status) return status;
  take_characters(characters);
  take_bank(bank);
  return status;
}

// Returns the first slot of 1-19 not in use, or -1.
int free_slot() {
  for (int slot = 1; slot < kSlots; ++slot) {
    if (world.character[slot].inuse == 0) return slot;
  }
  return -1;
}

}  // namespace

FileStatus load_call_characters() {
  character_rec table[kSlots];
  FileStatus status = load_characters(table);
  if (status) take_characters(table);
  return status;
}

FileStatus load_call_config() {
  config_rec config;
  FileStatus status = load_config(config);
  if (!status) return status;
  world.config = config;
  world.config_base = config;
  return status;
}

FileStatus load_call_bank() { return refresh_bank(); }

FileStatus save_call_characters() {
  // The version of charac.inf this call's last save left in place.
  static platform::FileVersion saved;
  // While no other program has saved since this call's last save, the save is
  // written ahead, against charac.inf as it is now, and holds the lock only to
  // rename it in place, when charac.inf is still that version and nothing is
  // published (so no step was finished and no save is on its way meanwhile).
  // Otherwise it is merged under the lock onto the latest version and
  // published, flushed without the lock, and put in place under the lock
  // again (data/save_chain.h).
  platform::PreparedReplacement prepared;
  character_rec result[kSlots];
  platform::FileVersion seen;
  const bool ahead = saved.exists && prepare_characters(saved, prepared, result, seen);
  uint64_t published = 0;
  bool after_step = false;
  {
    CallLock lock;
    if (!lock.held()) return not_locked(lock);
    const int lock_fd = held_lock_file();
    if (ahead && read_save_chain(lock_fd).settled() &&
        platform::file_version(kCharacterFile) == seen) {
      if (FileStatus status = platform::commit_replacement(prepared); !status) return status;
    } else {
      prepared.discard();
      if (FileStatus status =
              publish_call_characters(lock_fd, prepared, result, published, after_step);
          !status) {
        return status;
      }
    }
  }
  if (published != 0) {
    // Flushed outside the lock; on any failure the file stays for others.
    left_behind = prepared.temporary();
    FileStatus flushed = platform::flush_prepared(prepared);
    run_before_commit_hook();
    // Merged onto a step on its way: put in place only once the step is. The
    // version replaced is freed once the step lock is released.
    platform::ReleaseHold frees;
    std::optional<StepLock> step;
    if (after_step) {
      step.emplace(StepLock::Mode::shared);
      if (!step->held()) return not_locked(*step);
    }
    CallLock lock;
    if (!lock.held()) return not_locked(lock);
    if (!flushed) return flushed;
    if (FileStatus status = commit_characters(held_lock_file(), published, prepared); !status) {
      return status;
    }
    left_behind.clear();
  }
  take_characters(result);
  saved = platform::file_version(kCharacterFile);
  return {};
}

FileStatus save_call_config() {
  CallLock lock;
  if (!lock.held()) return not_locked(lock);
  config_rec theirs = world.config_base;
  if (FileStatus read = load_config(theirs); !mergeable(read)) return read;
  config_rec result = merge_config(world.config_base, world.config, theirs);
  FileStatus status = save_config(result);
  if (!status) return status;
  world.config = result;
  world.config_base = result;
  return status;
}

FileStatus save_call_tables() {
  StepLock steps(StepLock::Mode::exclusive);
  if (!steps.held()) return not_locked(steps);
  CallLock lock;
  if (!lock.held()) return not_locked(lock);
  character_rec their_characters[kSlots], characters[kSlots];
  double their_bank[kSlots], bank[kSlots];
  if (FileStatus read = read_characters(their_characters); !mergeable(read)) return read;
  if (FileStatus read = read_bank(their_bank); !mergeable(read)) return read;
  merge_call_characters(their_characters, characters);
  merge_bank(world.bank_base, world.bankmoney, their_bank, world.bank_whole, bank);
  return write_tables(characters, bank);
}

namespace {

// A step of run_step published and on its way: written, to be flushed without
// the lock and renamed under it again.
struct StepOnItsWay {
  character_rec characters[kSlots];
  double bank[kSlots];
  std::unique_ptr<PreparedStep> files;  // ready when published
};

// The first hold of run_step: takes the others' changes into the call's tables,
// runs `change` and writes the step and publishes it (data/save_chain.h).
// Where the count cannot be kept, makes the whole step in this hold instead,
// leaving the directory to flush; `step.files` is then empty.
StepOutcome start_step(const std::function<bool()>& change, StepOnItsWay& step) {
  StepOutcome outcome;
  CallLock lock;
  if (!lock.held()) {
    outcome.status = not_locked(lock);
    return outcome;
  }
  if (FileStatus read = refresh_characters(); !mergeable(read)) {
    outcome.status = read;
    return outcome;
  }
  if (FileStatus read = refresh_bank(); !mergeable(read)) {
    outcome.status = read;
    return outcome;
  }
  if (world.beaten || !change()) return outcome;
  // The tables were read under this lock: they are the files plus the change.
  std::copy(std::begin(world.character), std::end(world.character), std::begin(step.characters));
  std::copy(std::begin(world.bankmoney), std::end(world.bankmoney), std::begin(step.bank));
  const int lock_fd = held_lock_file();
  if (read_save_chain(lock_fd).usable) {
    auto files = std::make_unique<PreparedStep>(std::vector<FileChange>{
        {kCharacterFile, bytes_of(step.characters)}, {kBankFile, bytes_of(step.bank)}});
    outcome.status = files->prepare(nullptr);
    if (!outcome.status) return outcome;
    if (publish_step(lock_fd, files->file(0), files->record(), files->file(1)) != 0) {
      step.files = std::move(files);
      outcome.saved = true;
      return outcome;
    }
  }
  outcome.status = write_tables(step.characters, step.bank, Entries::pending);
  outcome.saved = static_cast<bool>(outcome.status);
  return outcome;
}

// The rest of a step published: flushes its files without the lock and renames
// them under the lock again. On a failure the step stays published, and the
// next holder of the lock finishes it from its files.
FileStatus finish_step(StepOnItsWay& step) {
  FileStatus flushed = step.files->flush(nullptr);
  run_before_commit_hook();
  FileStatus status;
  {
    CallLock lock;
    if (!lock.held()) {
      status = not_locked(lock);
    } else if (!flushed) {
      status = flushed;
    } else {
      status = step.files->rename_all(nullptr);
      if (status) status = finish_committed_step();
    }
    set_own_step_on_its_way(false);
  }
  // Published, the step is made, by this program or by the next holder of the
  // lock: the call's tables are the step's from now on, even on a failure.
  take_characters(step.characters);
  take_bank(step.bank);
  return status;
}

// run_step under the step lock.
StepOutcome run_step_locked(const std::function<bool()>& change) {
  StepOutcome outcome;
  StepLock steps(StepLock::Mode::exclusive);
  if (!steps.held()) {
    outcome.status = not_locked(steps);
    return outcome;
  }
  StepOnItsWay step;
  outcome = start_step(change, step);
  if (outcome.saved && step.files) {
    outcome.status = finish_step(step);
    outcome.saved = static_cast<bool>(outcome.status);
  }
  return outcome;
}

}  // namespace

StepOutcome run_step(const std::function<bool()>& change) {
  StepOutcome outcome;
  {
    // The versions the step replaced are freed once the step lock is released.
    platform::ReleaseHold frees;
    outcome = run_step_locked(change);
  }
  if (outcome.saved) platform::sync_pending_directories();
  return outcome;
}

FileStatus refresh_call_tables() {
  if (refresh_without_lock()) return {};
  CallLock lock;
  if (!lock.held()) return not_locked(lock);
  FileStatus characters = refresh_characters();
  FileStatus bank = refresh_bank();
  return characters ? bank : characters;
}

void rewrite_whole(int slot) {
  world.character_whole[slot] = true;
  world.bank_whole[slot] = true;
}

TakenSlot take_slot(std::string_view username, std::string_view name) {
  TakenSlot taken;
  StepLock steps(StepLock::Mode::exclusive);
  if (!steps.held()) {
    taken.status = not_locked(steps);
    return taken;
  }
  CallLock lock;
  if (!lock.held()) {
    taken.status = not_locked(lock);
    return taken;
  }
  if (FileStatus read = refresh_characters(); !mergeable(read)) {
    taken.status = read;
    return taken;
  }
  if (FileStatus read = refresh_bank(); !mergeable(read)) {
    taken.status = read;
    return taken;
  }
  if (int mine = find_caller_slot(world.character, username, world.sysopname); mine >= 0) {
    taken.slot = mine;
    return taken;
  }
  taken.slot = free_slot();
  if (taken.slot < 0) return taken;
  character_rec& c = world.character[taken.slot];
  set_text(c.username, std::string(username).c_str());
  set_text(c.name, std::string(name).c_str());
  c.inuse = 1;
  c.gremlinmark = 0;  // the slot's new owner has never dropped the line
  c.dead = 'N';       // nor been beaten in the arena
  reset_character_stats(c);
  world.bankmoney[taken.slot] = kStartingBankBalance;
  rewrite_whole(taken.slot);
  taken.made = true;
  taken.status = save_call_tables();
  return taken;
}

FileStatus add_vote(int answer, vote_rec& votes) {
  CallLock lock;
  if (!lock.held()) return not_locked(lock);
  vote_rec now{};
  if (FileStatus status = load_votes(now); !status) return status;
  int16_t& count = now.votes[answer - 1];
  if (count < INT16_MAX) ++count;
  FileStatus status = save_votes(now);
  if (status) votes = now;
  return status;
}
