// Several programs at once in one game directory: callers on several nodes, and
// the sysop's utilities. Two locks on one lock file (orvek.lck) of the game
// directory serve them, both fcntl locks of an open file description, which the
// system releases when the process ends however it ends, so a killed program
// never leaves one held:
//  - the game directory's lock: every program holds it while it reads a data
//    file, changes it and writes it back, so no other program comes between;
//  - the step lock: held by a caller's step of several files from its read to
//    its commit (data/call_tables.h), and by every holder that would put a
//    published save in place or write bank.inf, so that none of them comes
//    between; a save merged onto a step on its way waits for it, shared;
//  - a caller's "in play" mark: held for a whole call, it keeps the same caller
//    out of a second node.
// A program takes the step lock before the game directory's lock, never
// while it holds that one.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/files.h"

inline constexpr const char* kLockFile = "orvek.lck";

// How long a program waits for the game directory's lock before it gives up.
// Holders keep it for the few milliseconds of a save. The lock file is made
// readable and writable only by those who may write charac.inf.
inline constexpr int kLockWaitMs = 10000;

// Holds the game directory's lock while it lives. Holders nested in one process
// share one lock: only the outermost waits for it and releases it. The
// outermost holder first finishes a step of several files that a killed
// program left unfinished (data/journal.h); when that cannot be done the lock
// is not held, so nothing reads or writes a game that holds half a step.
class GameLock {
 public:
  // What the outermost holder does with a step left unfinished by a crash.
  enum class Unfinished {
    finish,  // finishes it first (every program that reads or writes the game)
    leave,   // leaves it as it is (a check that only looks)
  };
  // What a holder does with a save of charac.inf published but not yet in place
  // (data/save_chain.h).
  enum class Published {
    settle,  // puts it in place first, so that charac.inf is the latest version
    latest,  // leaves it while its program runs: the holder reads the latest
             // version itself, or does not read charac.inf at all
  };
  // Waits up to `wait_ms` for the lock; 0 tries once. A holder that leaves an
  // unfinished step also leaves what is published. The outermost holder that
  // settles takes the step lock first (StepLock), so that no step is on its
  // way while it holds the lock.
  explicit GameLock(int wait_ms = kLockWaitMs, Unfinished unfinished = Unfinished::finish,
                    Published published = Published::settle);
  ~GameLock();
  GameLock(const GameLock&) = delete;
  GameLock& operator=(const GameLock&) = delete;

  bool held() const { return error_ == 0; }
  // 0 when held; otherwise ETIMEDOUT when another program kept the lock for
  // the whole wait, the errno of opening or locking the lock file, or of
  // finishing an unfinished step (EBADMSG: its record is damaged).
  int error() const { return error_; }
  // Why the lock is not held, in a few words (lock_problem, or what became of
  // the unfinished step).
  std::string problem() const;
  // True when the lock is not held because an unfinished step could not be
  // finished.
  bool unfinished_step() const { return !step_; }

 private:
  // Ends after the lock is released (members outlive the destructor's body):
  // the versions this holder replaced are freed outside the lock.
  platform::ReleaseHold releases_;
  std::unique_ptr<class StepLock> steps_;  // released after the lock
  int error_ = 0;
  platform::FileStatus step_;       // finishing an unfinished step
  platform::FileStatus published_;  // putting a published save in place
};

// Holds the step lock while it lives; nested holders in one process share it.
class StepLock {
 public:
  enum class Mode {
    exclusive,  // a step, or a holder that settles or writes bank.inf
    shared,     // a save that waits for a step on its way
  };
  // REQUIRES: this process does not hold the game directory's lock, unless it
  // holds the step lock already.
  // Waits up to `wait_ms` for the lock; 0 tries once.
  explicit StepLock(Mode mode, int wait_ms = kLockWaitMs);
  ~StepLock();
  StepLock(const StepLock&) = delete;
  StepLock& operator=(const StepLock&) = delete;

  bool held() const { return error_ == 0; }
  // As GameLock::error.
  int error() const { return error_; }

 private:
  int error_ = 0;
};

// REQUIRES: the game directory's lock is held.
// True when another program holds the step lock exclusively: a step of its own
// is on its way.
bool step_lock_held_elsewhere();

// The open lock file while this process holds the game directory's lock, else -1.
int held_lock_file();

// Returns why a lock could not be taken, in a few words: "the game directory is
// locked by another program" for ETIMEDOUT, else "orvek.lck: <system error>".
std::string lock_problem(int error);

// What became of marking a caller in play.
enum class InPlay {
  marked,     // this process holds the mark
  elsewhere,  // another process holds the same caller's mark
  failed,     // the lock file could not be opened or locked
};

// Marks `username` as in play in the game directory (the working directory)
// until clear_in_play() or the end of the process. A process holds at most one
// mark: marking another caller clears the previous one first. Never waits.
InPlay mark_in_play(std::string_view username);

// Clears this process's in-play mark, if any.
void clear_in_play();

// True when some process holds `username`'s in-play mark (this process's own
// included), found without taking it. False when there is no lock file or it
// cannot be opened: then no program holds a mark that could be seen.
bool in_play_now(std::string_view username);
