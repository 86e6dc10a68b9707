#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

namespace platform {
namespace {

// Bytes the file writers may still write before failing; -1 means no limit.
long write_budget = -1;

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

// Creates a new, empty temporary file beside `target`. Returns its descriptor (or
// -1) and its name in `tmp`.
int create_temporary(const std::string& target, std::string& tmp) {
  static unsigned counter = 0;
  std::string prefix = directory_of(target) + "/." + base_of(target) + ".tmp" +
                       std::to_string(getpid()) + "-";
  for (int attempt = 0; attempt < 100; ++attempt) {
    tmp = prefix + std::to_string(counter++);
    int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Flushes the directory holding `path`, so a rename in it survives a crash.
void sync_directory_of(const std::string& path) {
  int fd = open(directory_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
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

bool read_file_range(const std::string& path, uint64_t offset, size_t count,
                     std::string& out) {
  int fd = open(resolve_path(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::string bytes;
  bool ok = lseek(fd, static_cast<off_t>(offset), SEEK_SET) >= 0 &&
            read_up_to(fd, count, bytes);
  close(fd);
  if (ok) out = std::move(bytes);
  return ok;
}

bool read_file(const std::string& path, std::string& out) {
  return read_file_range(path, 0, static_cast<size_t>(-1), out);
}

bool replace_file(const std::string& path, std::string_view bytes) {
  std::string target = resolve_path(path);
  std::string tmp;
  int fd = create_temporary(target, tmp);
  if (fd < 0) return false;
  struct stat old;
  if (stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
    fchmod(fd, old.st_mode & 07777);
  }
  bool ok = write_all(fd, bytes) && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  ok = ok && rename(tmp.c_str(), target.c_str()) == 0;
  if (!ok) {
    unlink(tmp.c_str());
    return false;
  }
  sync_directory_of(target);
  return true;
}

bool append_file(const std::string& path, std::string_view bytes) {
  int fd = open(resolve_path(path).c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  bool ok = write_all(fd, bytes);
  return close(fd) == 0 && ok;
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
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    out += bytes[i];
  }
  return out;
}

void fail_writes_after_for_testing(long bytes) { write_budget = bytes < 0 ? -1 : bytes; }

}  // namespace platform
