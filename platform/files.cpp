#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <string_view>
#include <vector>

#include <pthread.h>

namespace platform {
namespace {

// Bytes the file writers may still write before failing; -1 means no limit.
long write_budget = -1;

// The test hook of crash_at_operation_for_testing: operations done so far, and
// the one at which the process is killed (0: none).
long operations_done = 0;
long crash_at = 0;

// The test's observer of operations, if any (observe_operations_for_testing).
std::function<void(const std::string&)> operation_observer;

// Counts one operation that changes a file (a write, an fsync, a rename, an
// unlink); kills the process instead when it is the one chosen by the test hook.
// `kind` and `name` (a path, of which the observer is told the last part) say
// what it is.
void before_operation(const char* kind, const std::string& name = std::string()) {
  ++operations_done;
  if (crash_at > 0 && operations_done >= crash_at) raise(SIGKILL);
  if (operation_observer) {
    operation_observer(name.empty() ? std::string(kind)
                                    : std::string(kind) + " " + name.substr(name.rfind('/') + 1));
  }
}

bool exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x += 'a' - 'A';
    if (y >= 'A' && y <= 'Z') y += 'a' - 'A';
    if (x != y) return false;
  }
  return true;
}

// Returns the entry of directory `dir` named `name` ignoring case (the first in
// byte order when several match), or an empty text when there is none.
std::string find_ignoring_case(const std::string& dir, const std::string& name) {
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return "";
  std::string best;
  while (dirent* entry = readdir(d)) {
    std::string_view candidate = entry->d_name;
    if (!equal_ignoring_case(candidate, name)) continue;
    if (best.empty() || candidate < best) best = candidate;
  }
  closedir(d);
  return best;
}

std::string directory_of(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string base_of(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Writes all of `bytes` to `fd` within the write budget. Returns false on failure.
bool write_all(int fd, std::string_view bytes) {
  size_t allowed = bytes.size();
  if (write_budget >= 0 && static_cast<size_t>(write_budget) < allowed) allowed = write_budget;
  size_t done = 0;
  while (done < allowed) {
    before_operation("write");
    ssize_t n = write(fd, bytes.data() + done, allowed - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += n;
  }
  if (write_budget >= 0) write_budget -= static_cast<long>(allowed);
  if (allowed < bytes.size()) {
    errno = ENOSPC;
    return false;
  }
  return true;
}

// Reads from `fd` until end of file or until `limit` bytes, appending to `out`.
bool read_up_to(int fd, size_t limit, std::string& out) {
  char buffer[8192];
  while (limit > 0) {
    size_t want = limit < sizeof buffer ? limit : sizeof buffer;
    ssize_t n = read(fd, buffer, want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    out.append(buffer, n);
    limit -= n;
  }
  return true;
}

// The prefix of the temporary files of saves of `target` (in its directory).
std::string temporary_prefix(const std::string& target) {
  return "." + base_of(target) + ".tmp.";
}

// True when `name` is a temporary file of a save with `prefix` (any save when
// `prefix` is empty), made by a process other than this one that no longer
// runs: a save that was killed part way.
bool is_stale_temporary(std::string_view name, const std::string& prefix) {
  std::string_view digits;
  if (prefix.empty()) {
    size_t mark = name.rfind(".tmp.");
    if (name.empty() || name[0] != '.' || mark == std::string_view::npos || mark == 0) return false;
    digits = name.substr(mark + 5);
  } else {
    if (name.size() <= prefix.size() || !equal_ignoring_case(name.substr(0, prefix.size()), prefix)) {
      return false;
    }
    digits = name.substr(prefix.size());
  }
  // "<pid>", or "<pid>.<n>" for a second file of one target (temporary_name).
  if (size_t dot = digits.find('.'); dot != std::string_view::npos) {
    if (digits.size() != dot + 2 || digits[dot + 1] < '1' || digits[dot + 1] > '9') return false;
    digits = digits.substr(0, dot);
  }
  if (digits.empty()) return false;
  if (digits.size() > 9) return false;
  long pid = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    pid = pid * 10 + (c - '0');
  }
  if (pid <= 0 || pid == getpid()) return pid == getpid();
  return kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// Removes the temporary files that killed saves left behind in `dir`: those of
// saves with `prefix`, or of any save when it is empty.
void remove_stale_temporaries(const std::string& dir, const std::string& prefix,
                              const std::vector<std::string>& keep = {}) {
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return;
  std::vector<std::string> stale;
  while (dirent* entry = readdir(d)) {
    if (std::find(keep.begin(), keep.end(), entry->d_name) == keep.end() &&
        is_stale_temporary(entry->d_name, prefix)) {
      stale.push_back(entry->d_name);
    }
  }
  closedir(d);
  for (const std::string& name : stale) unlink((dir + "/" + name).c_str());
}

int flush(int fd) {
  before_operation("fsync");
  return fsync(fd);
}

// Directories of this process, by absolute path: those swept of stale
// temporaries, and those holding a file_only replacement not yet flushed.
std::mutex directories_mutex;
std::vector<std::string> swept_directories;
std::vector<std::string> pending_directories;

// A forked child is a process of its own: it sweeps afresh, and its parent
// flushes what the parent left pending.
void forget_directories_in_child() {
  swept_directories.clear();
  pending_directories.clear();
}
[[maybe_unused]] const bool kForgetInChild =
    pthread_atfork(nullptr, nullptr, forget_directories_in_child) == 0;

// `dir` as an absolute path, so that a change of working directory does not
// change what it names.
std::string absolute_directory(const std::string& dir) {
  if (!dir.empty() && dir[0] == '/') return dir;
  char cwd[4096];
  if (getcwd(cwd, sizeof cwd) == nullptr) return dir;
  return std::string(cwd) + "/" + dir;
}

// Adds `item` to `list`; false when it was there already.
bool add_once(std::vector<std::string>& list, const std::string& item) {
  for (const std::string& known : list) {
    if (known == item) return false;
  }
  list.push_back(item);
  return true;
}

void flush_pending_at_exit() { sync_pending_directories(); }

// Notes that directory `dir` holds a replacement whose name is not yet on disk.
void note_pending(const std::string& dir) {
  static bool at_exit = false;
  std::lock_guard<std::mutex> hold(directories_mutex);
  if (!at_exit) at_exit = std::atexit(flush_pending_at_exit) == 0;
  add_once(pending_directories, absolute_directory(dir));
}

// Flushes directory `dir` and takes it off the pending list: first, so that a
// replacement noted meanwhile stays pending; back on it when the flush fails.
void flush_directory(const std::string& dir) {
  bool was_pending = false;
  {
    std::lock_guard<std::mutex> hold(directories_mutex);
    const std::string absolute = absolute_directory(dir);
    for (size_t i = 0; i < pending_directories.size(); ++i) {
      if (pending_directories[i] == absolute) {
        pending_directories.erase(pending_directories.begin() + static_cast<long>(i));
        was_pending = true;
        break;
      }
    }
  }
  int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  bool flushed = fd >= 0 && flush(fd) == 0;
  if (fd >= 0) close(fd);
  if (!flushed && was_pending) note_pending(dir);
}

// Creates the temporary file of a save of `target`. Returns its descriptor (or
// -1 with errno set) and its name in `tmp`: ".<name>.tmp.<pid>", or, while this
// process keeps that one for others (a save published and not yet in place),
// ".<name>.tmp.<pid>.<n>" with the first n of 1-9 free.
int create_temporary(const std::string& target, std::string& tmp) {
  remove_stale_temporaries_once(directory_of(target));
  const std::string first = directory_of(target) + "/" + temporary_prefix(target) + std::to_string(getpid());
  for (int n = 0; n <= 9; ++n) {
    tmp = n == 0 ? first : first + "." + std::to_string(n);
    int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Opens `path` with `flags` without blocking (opening a FIFO the ordinary way
// waits for ever for the other end) and makes sure it is a regular file.
// Returns the descriptor, or -1 with the reason in `status`.
int open_regular(const std::string& path, int flags, FileStatus& status) {
  int fd = open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (errno == ENOENT) {
      status = {FileStatus::missing};
    } else if (errno == ENXIO || errno == EISDIR) {
      status = {FileStatus::not_regular};  // a socket, a FIFO without reader, a directory
    } else {
      status = {(flags & O_ACCMODE) == O_RDONLY ? FileStatus::unreadable : FileStatus::unwritable,
                errno};
    }
    return -1;
  }
  struct stat st;
  if (fstat(fd, &st) != 0) {
    status = {FileStatus::unreadable, errno};
    close(fd);
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    status = {FileStatus::not_regular};
    close(fd);
    return -1;
  }
  return fd;
}

// The version of the file `st` describes (see FileVersion).
FileVersion version_of(const struct stat& st) {
  FileVersion version;
  version.exists = true;
  version.device = static_cast<uint64_t>(st.st_dev);
  version.inode = static_cast<uint64_t>(st.st_ino);
  version.size = static_cast<uint64_t>(st.st_size);
  version.modified_s = st.st_mtim.tv_sec;
  version.modified_ns = st.st_mtim.tv_nsec;
  version.changed_s = st.st_ctim.tv_sec;
  version.changed_ns = st.st_ctim.tv_nsec;
  return version;
}

// `count` bytes of `whole` from byte `offset`: fewer where it ends first.
std::string range_of(const std::string& whole, uint64_t offset, size_t count) {
  return offset < whole.size() ? whole.substr(offset, count) : std::string();
}

// Files read from memory while they are unchanged (remember_reads_of): the
// bytes of the version last read or written, with a descriptor of it kept open,
// so that its inode cannot be freed and its number given to another file while
// the bytes are kept. A version is the same while the name still leads to that
// inode and its size, modification and change times are the same: every
// replacement is a new inode, and a write in place changes the times.
constexpr size_t kLargestRemembered = 64 * 1024;

struct RememberedFile {
  std::string path;  // as resolved
  int fd = -1;
  FileVersion version;
  std::string bytes;
};

std::mutex remembered_mutex;
std::vector<std::string> remembered_names;
std::vector<RememberedFile> remembered;

// True when reads of `path` (as resolved) may be kept: its name was given to
// remember_reads_of, letter case aside.
bool remembers(const std::string& path) {
  const std::string name = base_of(path);
  for (const std::string& known : remembered_names) {
    if (equal_ignoring_case(known, name)) return true;
  }
  return false;
}

RememberedFile* remembered_file(const std::string& path) {
  for (RememberedFile& file : remembered) {
    if (file.path == path) return &file;
  }
  return nullptr;
}

// Descriptors of versions no name leads to any more, closed when the last
// ReleaseHold ends: the file system frees a version's blocks at its last close.
// At most kMostReleases wait; beyond that they are closed at once.
constexpr size_t kMostReleases = 64;
std::mutex releases_mutex;
int release_holds = 0;
std::vector<int> releases;

// Closes `fd` (if open), or puts it off while a ReleaseHold lives.
void close_or_defer(int fd) {
  if (fd < 0) return;
  {
    std::lock_guard<std::mutex> hold(releases_mutex);
    if (release_holds > 0 && releases.size() < kMostReleases) {
      releases.push_back(fd);
      return;
    }
  }
  close(fd);
}

// While a ReleaseHold lives: opens the version `path` names now, so that a
// rename over it or its removal does not free it (-1 when there is none, or no
// hold). Only the path is opened: neither read permission nor a device's open
// is involved. The caller gives the descriptor to close_or_defer afterwards.
int pin_version(const char* path) {
  {
    std::lock_guard<std::mutex> hold(releases_mutex);
    if (release_holds == 0) return -1;
  }
  return open(path, O_PATH | O_NOFOLLOW | O_CLOEXEC);
}

// Removes the name `path`; the version it named is freed as close_or_defer says.
int unlink_pinned(const char* path) {
  int pinned = pin_version(path);
  int result = unlink(path);
  int error = errno;
  close_or_defer(pinned);
  errno = error;
  return result;
}

// Keeps `bytes` as the version of `path` that descriptor `fd` holds, as fstat
// showed it before the bytes were taken (taking `fd`); forgets the file instead
// when the bytes cannot be that version.
void remember(const std::string& path, int fd, const struct stat& st, std::string_view bytes) {
  RememberedFile* file = remembered_file(path);
  if (file == nullptr) {
    remembered.push_back(RememberedFile{path, -1, {}, {}});
    file = &remembered.back();
  }
  close_or_defer(file->fd);
  file->fd = -1;
  file->bytes.clear();
  if (bytes.size() > kLargestRemembered || static_cast<uint64_t>(st.st_size) != bytes.size()) {
    close(fd);
    return;
  }
  file->fd = fd;
  file->version = version_of(st);
  file->bytes.assign(bytes);
}

// Gives `count` bytes of `path` from byte `offset` when the version kept is the
// file as `now` shows it; false when it is not.
bool read_remembered(const std::string& path, const struct stat& now, uint64_t offset,
                     size_t count, std::string& out) {
  RememberedFile* file = remembered_file(path);
  if (file == nullptr || file->fd < 0 || !(file->version == version_of(now))) return false;
  out = range_of(file->bytes, offset, count);
  return true;
}

// Reads the whole of `fd`, at most kLargestRemembered bytes, into `whole` and
// keeps it as `path`'s version (taking `fd`). False, with `fd` still the
// caller's, when it cannot be read.
bool read_and_remember(const std::string& path, int fd, std::string& whole) {
  struct stat st;
  whole.clear();
  if (fstat(fd, &st) != 0 || !read_up_to(fd, kLargestRemembered + 1, whole)) return false;
  remember(path, fd, st, whole);
  return true;
}

// Gives the new file `fd` the owner, group and mode of the file it replaces, as
// far as this process may: a file of the BBS's group stays readable by the BBS.
// The owner and group come first, since changing them may clear the mode's
// set-id bits.
void keep_owner_and_mode(int fd, const struct stat& old) {
  struct stat made;
  if (fstat(fd, &made) == 0 && made.st_uid == old.st_uid && made.st_gid == old.st_gid &&
      (made.st_mode & 07777) == (old.st_mode & 07777)) {
    return;  // made so already: the common case
  }
  if (fchown(fd, old.st_uid, old.st_gid) != 0) {
    [[maybe_unused]] int ignored = fchown(fd, static_cast<uid_t>(-1), old.st_gid);
  }
  fchmod(fd, old.st_mode & 07777);
}

}  // namespace

std::string resolve_path(const std::string& path) {
  if (path.empty() || exists(path)) return path;
  std::string result;
  size_t start = 0;
  if (path[0] == '/') {
    result = "/";
    start = 1;
  }
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string part = path.substr(start, end - start);
    std::string dir = result.empty() ? "." : result;
    std::string joined = result.empty() || result.back() == '/' ? result : result + "/";
    if (!part.empty() && part != "." && part != ".." && !exists(joined + part)) {
      std::string found = find_ignoring_case(dir, part);
      if (!found.empty()) part = found;
    }
    result = joined + part;
    if (end == path.size()) break;
    start = end + 1;
  }
  return result;
}

std::string describe(const FileStatus& status) {
  switch (status.kind) {
    case FileStatus::ok:
      return "ok";
    case FileStatus::missing:
      return "missing";
    case FileStatus::unreadable:
      return std::string("cannot be read (") + std::strerror(status.error) + ")";
    case FileStatus::not_regular:
      return "not a regular file";
    case FileStatus::too_short:
      return "damaged: " + std::to_string(status.size) + " of " +
             std::to_string(status.needed) + " bytes";
    case FileStatus::unwritable:
      return std::string("cannot be written (") + std::strerror(status.error) + ")";
    case FileStatus::damaged:
      return "damaged";
  }
  return "?";
}

FileStatus read_file_range_from_disk(const std::string& path, uint64_t offset, size_t count,
                                     std::string& out) {
  FileStatus status;
  // The name as given is the usual case: one stat then finds it and tells
  // whether a version kept is still the file.
  struct stat now;
  const bool found = stat(path.c_str(), &now) == 0;
  const std::string target = found ? path : resolve_path(path);
  std::unique_lock<std::mutex> hold(remembered_mutex);
  if (remembers(target)) {
    if ((found || stat(target.c_str(), &now) == 0) && S_ISREG(now.st_mode) &&
        static_cast<uint64_t>(now.st_size) <= kLargestRemembered) {
      if (read_remembered(target, now, offset, count, out)) return status;
      int fd = open_regular(target, O_RDONLY, status);
      if (fd < 0) return status;
      std::string whole;
      if (!read_and_remember(target, fd, whole)) {
        status = {FileStatus::unreadable, errno};
        close(fd);
        return status;
      }
      out = range_of(whole, offset, count);
      return status;
    }
  }
  hold.unlock();
  int fd = open_regular(target, O_RDONLY, status);
  if (fd < 0) return status;
  std::string bytes;
  if (lseek(fd, static_cast<off_t>(offset), SEEK_SET) < 0 || !read_up_to(fd, count, bytes)) {
    status = {FileStatus::unreadable, errno};
  }
  close(fd);
  if (status) out = std::move(bytes);
  return status;
}

FileStatus read_file(const std::string& path, std::string& out) {
  return read_file_range(path, 0, static_cast<size_t>(-1), out);
}

FileStatus check_replaceable(const std::string& path) {
  std::string target = resolve_path(path);
  struct stat st;
  if (stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return {FileStatus::not_regular};
  if (faccessat(AT_FDCWD, directory_of(target).c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    return {FileStatus::unwritable, errno};
  }
  return {};
}

// Writes `bytes` to the temporary file of a replacement of `path` (the new
// file given `mode`; -1: the old file's mode, if any) and flushes it unless
// `durability` is none. On failure nothing is left behind.
FileStatus prepare_with_mode(const std::string& path, std::string_view bytes, int mode,
                             Durability durability, PreparedReplacement& out) {
  out.discard();
  struct stat old;
  bool exists = stat(path.c_str(), &old) == 0;
  std::string target = exists ? path : resolve_path(path);
  if (!exists && target != path) exists = stat(target.c_str(), &old) == 0;
  if (exists && !S_ISREG(old.st_mode)) return {FileStatus::not_regular};
  std::string tmp;
  int fd = create_temporary(target, tmp);
  if (fd < 0) return {FileStatus::unwritable, errno};
  if (exists) keep_owner_and_mode(fd, old);
  if (mode >= 0) fchmod(fd, static_cast<mode_t>(mode));
  bool ok = write_all(fd, bytes) && (durability == Durability::none || flush(fd) == 0);
  int error = errno;
  // The new version's bytes are kept for the next read when its name is
  // remembered; the descriptor kept is a second one, so that closing the first
  // still reports a failed write.
  int kept = -1;
  if (ok) {
    std::lock_guard<std::mutex> hold(remembered_mutex);
    if (remembers(target)) kept = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  }
  if (close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    if (kept >= 0) close(kept);
    unlink(tmp.c_str());
    return {FileStatus::unwritable, error};
  }
  out.target_ = std::move(target);
  out.temporary_ = std::move(tmp);
  out.kept_ = kept;
  if (kept >= 0) out.bytes_.assign(bytes);
  out.durability_ = durability;
  return {};
}

static FileStatus replace_with_mode(const std::string& path, std::string_view bytes, int mode,
                                    Durability durability) {
  PreparedReplacement prepared;
  FileStatus status = prepare_with_mode(path, bytes, mode, durability, prepared);
  if (!status) return status;
  return commit_replacement(prepared);
}

PreparedReplacement::~PreparedReplacement() { discard(); }

void PreparedReplacement::discard() {
  if (!temporary_.empty() && !keep_) unlink_pinned(temporary_.c_str());
  close_or_defer(kept_);
  kept_ = -1;
  temporary_.clear();
  target_.clear();
  bytes_.clear();
}

FileStatus prepare_replacement(const std::string& path, std::string_view bytes,
                               Durability durability, PreparedReplacement& out) {
  return prepare_with_mode(path, bytes, -1, durability, out);
}

FileStatus commit_replacement(PreparedReplacement& prepared) {
  if (!prepared.ready()) return {FileStatus::unwritable, EINVAL};
  before_operation("rename", prepared.target_);
  int old = pin_version(prepared.target_.c_str());
  if (rename(prepared.temporary_.c_str(), prepared.target_.c_str()) != 0) {
    FileStatus failed{FileStatus::unwritable, errno};
    close_or_defer(old);
    prepared.discard();
    return failed;
  }
  close_or_defer(old);
  prepared.temporary_.clear();
  const std::string target = prepared.target_;
  const Durability durability = prepared.durability_;
  if (prepared.kept_ >= 0) {
    std::lock_guard<std::mutex> hold(remembered_mutex);
    struct stat st;  // after the rename, which changes the file's change time
    if (fstat(prepared.kept_, &st) == 0) {
      remember(target, prepared.kept_, st, prepared.bytes_);
    } else {
      close(prepared.kept_);
    }
    prepared.kept_ = -1;
  }
  prepared.discard();
  if (durability == Durability::with_directory) sync_directory(target);
  if (durability == Durability::file_only) note_pending(directory_of(target));
  return {};
}

FileStatus flush_prepared(PreparedReplacement& prepared) {
  if (!prepared.ready()) return {FileStatus::unwritable, EINVAL};
  int fd = prepared.kept_;
  if (fd < 0) fd = open(prepared.temporary_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return {FileStatus::unwritable, errno};
  FileStatus status;
  if (flush(fd) != 0) status = {FileStatus::unwritable, errno};
  if (fd != prepared.kept_) close(fd);
  if (status && prepared.durability_ == Durability::none) {
    prepared.durability_ = Durability::file_only;
  }
  return status;
}

FileStatus move_into_place(const std::string& temporary, const std::string& target) {
  FileStatus status;
  int fd = open_regular(temporary, O_RDONLY | O_NOFOLLOW, status);
  if (fd < 0) return status;
  if (flush(fd) != 0) status = {FileStatus::unwritable, errno};
  close(fd);
  if (!status) return status;
  before_operation("rename", target);
  int old = pin_version(target.c_str());
  int renamed = rename(temporary.c_str(), target.c_str());
  int error = errno;
  close_or_defer(old);
  if (renamed != 0) return {error == ENOENT ? FileStatus::missing : FileStatus::unwritable, error};
  note_pending(directory_of(target));
  return status;
}

void flush_directory_later(const std::string& path) {
  note_pending(directory_of(resolve_path(path)));
}

bool FileVersion::operator==(const FileVersion& other) const {
  return exists == other.exists && device == other.device && inode == other.inode &&
         size == other.size && modified_s == other.modified_s && modified_ns == other.modified_ns &&
         changed_s == other.changed_s && changed_ns == other.changed_ns;
}

FileVersion file_version(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0 && stat(resolve_path(path).c_str(), &st) != 0) return {};
  return version_of(st);
}

FileStatus replace_file(const std::string& path, std::string_view bytes, Durability durability) {
  return replace_with_mode(path, bytes, -1, durability);
}

FileStatus replace_file_unflushed(const std::string& path, std::string_view bytes,
                                  unsigned mode) {
  return replace_with_mode(path, bytes, static_cast<int>(mode & 07777), Durability::none);
}

void remember_reads_of(const std::string& name) {
  std::lock_guard<std::mutex> hold(remembered_mutex);
  add_once(remembered_names, name);
}

void sync_directory(const std::string& path) { flush_directory(directory_of(resolve_path(path))); }

void sync_pending_directories() {
  std::vector<std::string> pending;
  {
    std::lock_guard<std::mutex> hold(directories_mutex);
    pending = pending_directories;
  }
  for (const std::string& dir : pending) flush_directory(dir);
}

bool directory_pending(const std::string& path) {
  std::lock_guard<std::mutex> hold(directories_mutex);
  const std::string absolute = absolute_directory(directory_of(resolve_path(path)));
  for (const std::string& dir : pending_directories) {
    if (dir == absolute) return true;
  }
  return false;
}

FileSystemFlush::FileSystemFlush(const std::string& path)
    : fd_(open(directory_of(resolve_path(path)).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)),
      error_(fd_ < 0 ? errno : 0) {}

FileSystemFlush::~FileSystemFlush() {
  if (fd_ >= 0) close(fd_);
}

FileStatus FileSystemFlush::run() {
  if (fd_ < 0) return {FileStatus::unwritable, error_};
  before_operation("syncfs");
  if (syncfs(fd_) != 0) return {FileStatus::unwritable, errno};
  return {};
}

FileStatus sync_file_system(const std::string& path) { return FileSystemFlush(path).run(); }

void remove_stale_temporaries(const std::string& dir) { remove_stale_temporaries(dir, ""); }

void remove_stale_temporaries_once(const std::string& dir, const std::vector<std::string>& keep) {
  {
    std::lock_guard<std::mutex> hold(directories_mutex);
    if (!add_once(swept_directories, absolute_directory(dir))) return;
  }
  remove_stale_temporaries(dir, "", keep);
}

FileStatus remove_file(const std::string& path) {
  before_operation("unlink", path);
  if (unlink_pinned(resolve_path(path).c_str()) == 0 || errno == ENOENT) return {};
  return {FileStatus::unwritable, errno};
}

ReleaseHold::ReleaseHold() {
  std::lock_guard<std::mutex> hold(releases_mutex);
  ++release_holds;
}

ReleaseHold::~ReleaseHold() {
  std::vector<int> due;
  {
    std::lock_guard<std::mutex> hold(releases_mutex);
    if (--release_holds > 0) return;
    due.swap(releases);
  }
  for (int fd : due) close(fd);
}

FileStatus append_file(const std::string& path, std::string_view bytes) {
  FileStatus status;
  int fd = open_regular(resolve_path(path), O_WRONLY | O_APPEND | O_CREAT, status);
  if (fd < 0) return status;
  if (!write_all(fd, bytes)) status = {FileStatus::unwritable, errno};
  if (close(fd) != 0 && status) status = {FileStatus::unwritable, errno};
  return status;
}

std::string to_dos_text(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

std::string from_dos_text(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size() && bytes[i] != '\x1a'; ++i) {
    if (bytes[i] == '\r') continue;
    out += bytes[i];
  }
  return out;
}

void fail_writes_after_for_testing(long bytes) { write_budget = bytes < 0 ? -1 : bytes; }

void operation_boundary(const char* kind) { before_operation(kind); }

void observe_operations_for_testing(std::function<void(const std::string&)> observer) {
  operation_observer = std::move(observer);
}

long crash_at_operation_for_testing(long n) {
  crash_at = n;
  long done = operations_done;
  operations_done = 0;
  return done;
}

}  // namespace platform
