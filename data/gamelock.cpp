#include "data/gamelock.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>

#include "data/gamefiles.h"
#include "data/journal.h"
#include "data/save_chain.h"

namespace {

// Byte 0 of the lock file is the game directory's lock; a caller's mark is one
// byte further on, chosen by a 62-bit hash of the caller's name; the step lock
// is the byte after the marks.
constexpr off_t kDirectoryByte = 0;
constexpr uint64_t kMarkBytes = uint64_t{1} << 62;
constexpr off_t kStepByte = static_cast<off_t>(kMarkBytes + 1);

// Interrupts a lock wait of this thread when its time is up.
const int kWakeSignal = SIGRTMIN + 7;

// The lock file stays open between two holds, so that taking the lock again
// costs one request; it is opened afresh when the working directory's lock file
// is no longer the one held open (another directory, or the file was replaced).
struct DirectoryLock {
  int fd = -1;
  dev_t device = 0;  // the open lock file's identity
  ino_t inode = 0;
  int depth = 0;  // holders alive in this process
  int step_depth = 0;  // step lock holders alive in this process
};
DirectoryLock directory_lock;

int mark_fd = -1;  // the open lock file holding this process's in-play mark

// A forked child shares its parent's open lock file, and so its locks, until it
// closes it: it starts with no lock and no mark of its own.
void forget_in_child() {
  if (directory_lock.fd >= 0) close(directory_lock.fd);
  directory_lock = DirectoryLock{};
  if (mark_fd >= 0) close(mark_fd);
  mark_fd = -1;
}
[[maybe_unused]] const bool kForgetInChild = pthread_atfork(nullptr, nullptr, forget_in_child) == 0;

// The mode and group the lock file must have: for each of owner, group and
// others, read and write where that class may write charac.inf, else nothing. A
// user who cannot change the game cannot open the lock file, and so cannot take
// a lock on it that would keep the game waiting. With no charac.inf yet, only
// the owner.
struct LockAccess {
  mode_t mode = S_IRUSR | S_IWUSR;
  gid_t group = static_cast<gid_t>(-1);  // -1: the process's own
};

LockAccess lock_access() {
  LockAccess access;
  struct stat game;
  if (stat(platform::resolve_path(kCharacterFile).c_str(), &game) != 0) return access;
  access.mode = 0;
  if (game.st_mode & S_IWUSR) access.mode |= S_IRUSR | S_IWUSR;
  if (game.st_mode & S_IWGRP) access.mode |= S_IRGRP | S_IWGRP;
  if (game.st_mode & S_IWOTH) access.mode |= S_IROTH | S_IWOTH;
  access.group = game.st_gid;
  return access;
}

// Gives the lock file `fd` the access of lock_access(), where this process owns
// it (a lock file made by an older version may be readable by everyone).
void restrict_access(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0 || st.st_uid != geteuid()) return;
  LockAccess access = lock_access();
  if (access.group != static_cast<gid_t>(-1) && st.st_gid != access.group) {
    [[maybe_unused]] int ignored = fchown(fd, static_cast<uid_t>(-1), access.group);
  }
  if ((st.st_mode & 0777) != access.mode) fchmod(fd, access.mode);
}

int open_lock_file() {
  int fd = open(kLockFile, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
  if (fd >= 0) restrict_access(fd);
  return fd;
}

// Returns the working directory's lock file, open: the one kept open since an
// earlier hold when it is still that file, else opened now (-1 with errno set
// when it cannot be).
int directory_lock_file() {
  struct stat st;
  if (directory_lock.fd >= 0) {
    // Closing it would release the locks held on it.
    if (directory_lock.depth > 0 || directory_lock.step_depth > 0) return directory_lock.fd;
    if (lstat(kLockFile, &st) == 0 && st.st_dev == directory_lock.device &&
        st.st_ino == directory_lock.inode) {
      return directory_lock.fd;
    }
    close(directory_lock.fd);
    directory_lock.fd = -1;
  }
  int fd = open_lock_file();
  if (fd < 0) return -1;
  if (fstat(fd, &st) != 0) {
    int error = errno;
    close(fd);
    errno = error;
    return -1;
  }
  directory_lock.fd = fd;
  directory_lock.device = st.st_dev;
  directory_lock.inode = st.st_ino;
  return fd;
}

struct flock byte_lock(short type, off_t at) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = at;
  lock.l_len = 1;
  return lock;
}

// Returns true when `error` says another description holds a conflicting lock.
bool busy(int error) { return error == EAGAIN || error == EACCES; }

void wake(int) {}

// A one-shot timer that sends kWakeSignal to the calling thread, so that a
// blocking lock request returns EINTR when the wait is over.
class WakeTimer {
 public:
  explicit WakeTimer(int ms) {
    static bool installed = false;
    if (!installed) {
      struct sigaction action {};
      action.sa_handler = wake;  // no SA_RESTART: the lock request is interrupted
      sigemptyset(&action.sa_mask);
      sigaction(kWakeSignal, &action, nullptr);
      installed = true;
    }
    sigevent event{};
    event.sigev_notify = SIGEV_THREAD_ID;
    event.sigev_signo = kWakeSignal;
    event._sigev_un._tid = static_cast<pid_t>(syscall(SYS_gettid));
    armed_ = timer_create(CLOCK_MONOTONIC, &event, &timer_) == 0;
    if (!armed_) return;
    // Then again every 50 ms, in case the first signal came between two requests.
    itimerspec when{};
    when.it_value.tv_sec = ms / 1000;
    when.it_value.tv_nsec = static_cast<long>(ms % 1000) * 1000000;
    when.it_interval.tv_nsec = 50 * 1000000;
    timer_settime(timer_, 0, &when, nullptr);
  }
  ~WakeTimer() {
    if (armed_) timer_delete(timer_);
  }
  bool armed() const { return armed_; }

 private:
  timer_t timer_{};
  bool armed_ = false;
};

// Takes the lock of byte `at` of `fd` (F_WRLCK, or F_RDLCK to share it),
// waiting up to `wait_ms`. Returns 0, ETIMEDOUT, or the errno of the request.
int lock_byte(int fd, off_t at, int wait_ms, short type = F_WRLCK) {
  struct flock lock = byte_lock(type, at);
  if (fcntl(fd, F_OFD_SETLK, &lock) == 0) return 0;
  if (!busy(errno)) return errno;
  if (wait_ms <= 0) return ETIMEDOUT;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
  WakeTimer timer(wait_ms);
  for (;;) {
    struct flock request = byte_lock(type, at);
    // Without a timer the wait polls, a millisecond at a time.
    int result = timer.armed() ? fcntl(fd, F_OFD_SETLKW, &request) : fcntl(fd, F_OFD_SETLK, &request);
    if (result == 0) return 0;
    if (errno != EINTR && !busy(errno)) return errno;
    if (std::chrono::steady_clock::now() >= deadline) return ETIMEDOUT;
    if (!timer.armed()) usleep(1000);
  }
}

void unlock_byte(int fd, off_t at) {
  struct flock unlock = byte_lock(F_UNLCK, at);
  fcntl(fd, F_OFD_SETLK, &unlock);
}

// Returns the byte of the lock file that marks `username` in play.
off_t mark_byte(std::string_view username) {
  uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (unsigned char c : username) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return static_cast<off_t>(1 + hash % kMarkBytes);
}

}  // namespace

StepLock::StepLock(Mode mode, int wait_ms) {
  if (directory_lock.step_depth > 0) {
    ++directory_lock.step_depth;
    return;
  }
  int fd = directory_lock_file();
  if (fd < 0) {
    error_ = errno;
    return;
  }
  // Under the game directory's lock a wait could be for a step that waits for
  // that lock: try once.
  if (directory_lock.depth > 0) wait_ms = 0;
  error_ = lock_byte(fd, kStepByte, wait_ms, mode == Mode::shared ? F_RDLCK : F_WRLCK);
  if (error_ == 0) directory_lock.step_depth = 1;
}

StepLock::~StepLock() {
  if (error_ != 0 || directory_lock.step_depth == 0) return;
  if (--directory_lock.step_depth > 0) return;
  unlock_byte(directory_lock.fd, kStepByte);
}

bool step_lock_held_elsewhere() {
  struct flock probe = byte_lock(F_RDLCK, kStepByte);
  return directory_lock.fd >= 0 && fcntl(directory_lock.fd, F_OFD_GETLK, &probe) == 0 &&
         probe.l_type != F_UNLCK;
}

GameLock::GameLock(int wait_ms, Unfinished unfinished, Published published) {
  if (directory_lock.depth > 0) {
    ++directory_lock.depth;
    if (published == Published::settle && unfinished == Unfinished::finish) {
      published_ = settle_save_chain(directory_lock.fd, true);
      if (!published_) {
        error_ = published_.error != 0 ? published_.error : EIO;
        --directory_lock.depth;
      }
    }
    return;
  }
  if (published == Published::settle && unfinished == Unfinished::finish) {
    steps_ = std::make_unique<StepLock>(StepLock::Mode::exclusive, wait_ms);
    if (!steps_->held()) {
      error_ = steps_->error();
      return;
    }
  }
  int fd = directory_lock_file();
  if (fd < 0) {
    error_ = errno;
    return;
  }
  error_ = lock_byte(fd, kDirectoryByte, wait_ms);
  if (error_ != 0) return;
  directory_lock.depth = 1;
  if (unfinished == Unfinished::leave) return;
  // A step left by a program that stopped is finished first, then a save it
  // published is put in place; the sweep of stale temporary files keeps a save
  // still on its way.
  step_ = finish_unfinished_step(read_save_chain(fd).named_files());
  if (step_) published_ = settle_save_chain(fd, published == Published::settle);
  if (!published_ || !step_) {
    const FileStatus& failed = step_ ? published_ : step_;
    error_ = failed.kind == FileStatus::damaged ? EBADMSG : failed.error != 0 ? failed.error : EIO;
    directory_lock.depth = 0;
    unlock_byte(fd, kDirectoryByte);
  }
}

GameLock::~GameLock() {
  if (error_ != 0 || directory_lock.depth == 0) return;
  if (--directory_lock.depth > 0) return;
  unlock_byte(directory_lock.fd, kDirectoryByte);
}

int held_lock_file() { return directory_lock.depth > 0 ? directory_lock.fd : -1; }

std::string GameLock::problem() const {
  if (!published_) return file_problem(kCharacterFile, published_);
  if (!step_) return file_problem(kJournalFile, step_) + ": a step left unfinished by a crash";
  return lock_problem(error_);
}

std::string lock_problem(int error) {
  if (error == ETIMEDOUT) return "the game directory is locked by another program";
  return std::string(kLockFile) + ": " + std::strerror(error);
}

InPlay mark_in_play(std::string_view username) {
  clear_in_play();
  int fd = open_lock_file();
  if (fd < 0) return InPlay::failed;
  struct flock lock = byte_lock(F_WRLCK, mark_byte(username));
  if (fcntl(fd, F_OFD_SETLK, &lock) != 0) {
    int error = errno;
    close(fd);
    return busy(error) ? InPlay::elsewhere : InPlay::failed;
  }
  mark_fd = fd;
  return InPlay::marked;
}

void clear_in_play() {
  if (mark_fd < 0) return;
  close(mark_fd);
  mark_fd = -1;
}

bool in_play_now(std::string_view username) {
  int fd = open(kLockFile, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  struct flock lock = byte_lock(F_WRLCK, mark_byte(username));
  bool held = fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
  close(fd);
  return held;
}
