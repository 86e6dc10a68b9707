// Several programs at once in one game directory: callers on several nodes, and
// the sysop's utilities. Two locks on one lock file (orvek.lck) of the game
// directory serve them, both fcntl locks of an open file description, which the
// system releases when the process ends however it ends, so a killed program
// never leaves one held:
//  - the game directory's lock: every program holds it while it reads a data
//    file, changes it and writes it back, so no other program comes between;
//  - a caller's "in play" mark: held for a whole call, it keeps the same caller
//    out of a second node.
#pragma once

#include <string>
#include <string_view>

inline constexpr const char* kLockFile = "orvek.lck";

// How long a program waits for the game directory's lock before it gives up.
// Holders keep it for the few milliseconds of a save.
inline constexpr int kLockWaitMs = 10000;

// Holds the game directory's lock while it lives. Holders nested in one process
// share one lock: only the outermost waits for it and releases it.
class GameLock {
 public:
  // Waits up to `wait_ms` for the lock; 0 tries once.
  explicit GameLock(int wait_ms = kLockWaitMs);
  ~GameLock();
  GameLock(const GameLock&) = delete;
  GameLock& operator=(const GameLock&) = delete;

  bool held() const { return error_ == 0; }
  // 0 when held; otherwise ETIMEDOUT when another program kept the lock for
  // the whole wait, or the errno of opening or locking the lock file.
  int error() const { return error_; }

 private:
  int error_ = 0;
};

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
