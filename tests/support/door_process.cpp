/*
 * Starts a built program as a child on a socket pair or pty and keeps every byte it sends, in
 * order, in transcript_, which read_until and expect_shown search from consumed_ onward and
 * advance past each match. The constructor makes the link and, with Errors::kFile, a temporary
 * file for standard error. It then forks, and the child rewires its descriptors, changes
 * directory, drops privileges when asked and execs. pump is the only path that adds to
 * transcript_, and read_chunk reads past it. wait reaps the child while pumping, and the
 * destructor kills an unreaped child and removes the error file.
 */
#include "tests/support/door_process.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "data/gamefiles.h"
#include "tests/support/unprivileged.h"

namespace {

// Steady-clock milliseconds, used only as a base for deadlines, so only differences matter.
int64_t now_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// shown_text() of `raw`; when `ends` is given, it also receives, for each shown
// character, the offset in `raw` just past it.
std::string shown_text(std::string_view raw, std::vector<size_t>* ends) {
  std::string text;
  for (size_t i = 0; i < raw.size(); ++i) {
    char c = raw[i];
    if (c == '\x1b') {
      if (i + 1 >= raw.size()) break;  // the rest of it has not arrived yet
      char kind = raw[++i];
      // CSI: skip parameter bytes until the final byte in '@'..'~', then step onto it; for
      // "\x1b[2;5H", i ends on 'H' and the loop resumes after it.
      if (kind == '[') {
        while (i + 1 < raw.size() && !(raw[i + 1] >= '@' && raw[i + 1] <= '~')) ++i;
        ++i;
      } else if (kind == ']') {
        while (i + 1 < raw.size() && raw[i + 1] != '\a' && raw[i + 1] != '\x1b') ++i;
        ++i;
      } else if (kind == '(' || kind == ')' || kind == '*' || kind == '+') {
        // A character set choice is three bytes, as in ESC ( B: step over the set byte too. Any
        // other kind is a two-byte escape, already stepped over.
        ++i;
      }
      continue;
    }
    if (c == ' ' || c == '\r' || c == '\n' || c == '\0') continue;
    text += c;
    // Example: raw "a\x1b[1mb" gives text "ab" with ends {1, 6}, so a match can be mapped back to
    // raw offsets.
    if (ends != nullptr) ends->push_back(i + 1);
  }
  return text;
}

}  // namespace

std::string shown_text(std::string_view raw) { return shown_text(raw, nullptr); }

DoorProcess::DoorProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::string& dir, Link link, const std::vector<std::string>& env,
                         Errors errors, User user, int inherited_fd)
    : link_(link) {
  int theirs = -1;
  if (link != Link::kPty) {
    int fds[2];
    // kPacket needs SOCK_SEQPACKET so that each write of the door stays one packet for read_chunk;
    // both ends are close-on-exec, and the child's copies made by dup2 are not.
    int type = link == Link::kPacket ? SOCK_SEQPACKET : SOCK_STREAM;
    if (socketpair(AF_UNIX, type | SOCK_CLOEXEC, 0, fds) != 0) throw std::runtime_error("socketpair");
    ours_ = fds[0];
    theirs = fds[1];
  } else {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    // slave_ stays open in the parent after the fork, so that slave_fd() can still read the
    // terminal settings once the door has ended.
    if (openpty(&ours_, &slave_, nullptr, nullptr, &size) != 0) throw std::runtime_error("openpty");
    fcntl(ours_, F_SETFD, FD_CLOEXEC);
    theirs = slave_;
  }
  int err = -1;
  if (errors == Errors::kFile) {
    char tmpl[] = "/tmp/orvek-stderr-XXXXXX";
    err = mkstemp(tmpl);
    error_file_ = tmpl;
  }
  pid_ = fork();
  if (pid_ == 0) {
    // A new session with no controlling terminal is needed before TIOCSCTTY can make the pty slave
    // the child's controlling terminal.
    setsid();
    if (link == Link::kPty) ioctl(theirs, TIOCSCTTY, 0);
    dup2(errors == Errors::kFile ? err : theirs, 2);
    if (link == Link::kInheritedSocket) {
      // dup2 onto the same descriptor would leave FD_CLOEXEC set and the socket would close at
      // exec, so the flag is cleared instead.
      if (theirs == inherited_fd) {
        fcntl(theirs, F_SETFD, 0);
      } else {
        dup2(theirs, inherited_fd);
      }
      int null = open("/dev/null", O_RDWR);
      dup2(null, 0);
      dup2(null, 1);
      if (null > 2 && null != inherited_fd) close(null);
    } else {
      dup2(theirs, 0);
      dup2(theirs, 1);
    }
    if (theirs > 2 && theirs != inherited_fd) close(theirs);
    if (err > 2 && err != inherited_fd) close(err);
    // Distinct exit codes (126 chdir, kNotUnprivileged, 127 exec) let wait() tell why the program
    // never ran.
    if (chdir(dir.c_str()) != 0) _exit(126);
    if (user == User::kUnprivileged && !test_support::drop_privileges()) _exit(kNotUnprivileged);
    for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  // The child holds its own copies; the pty slave is kept for slave_fd().
  if (err >= 0) close(err);
  if (link != Link::kPty) close(theirs);
}

DoorProcess::~DoorProcess() {
  // A child already reaped by wait() is not signalled again.
  if (pid_ > 0 && !exited_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (ours_ >= 0) close(ours_);
  if (slave_ >= 0) close(slave_);
  if (!error_file_.empty()) std::filesystem::remove(error_file_);
}

bool DoorProcess::pump(int timeout_ms) {
  if (ours_ < 0) return false;
  pollfd p{ours_, POLLIN, 0};
  if (poll(&p, 1, timeout_ms) <= 0) return false;
  char chunk[4096];
  ssize_t n = read(ours_, chunk, sizeof chunk);
  if (n > 0) {
    transcript_.append(chunk, static_cast<size_t>(n));
    return true;
  }
  // The pause stops loops that call pump repeatedly, such as read_until, from spinning once the
  // link is at its end.
  if (!(p.revents & POLLIN)) usleep(1000);  // a hang-up is reported at once, every time
  return false;
}

void DoorProcess::drain() {
  while (pump(0)) {
  }
}

std::string DoorProcess::read_until(const std::string& text, int timeout_ms) {
  int64_t deadline = now_ms() + timeout_ms;
  for (;;) {
    // Searching from consumed_ keeps earlier matches from being found again.
    size_t at = transcript_.find(text, consumed_);
    if (at != std::string::npos) {
      std::string out = transcript_.substr(consumed_, at + text.size() - consumed_);
      consumed_ = at + text.size();
      return out;
    }
    int64_t left = deadline - now_ms();
    if (left <= 0) return "";
    // Slices of at most 100 ms let the deadline be checked between reads.
    pump(static_cast<int>(std::min<int64_t>(left, 100)));
  }
}

bool DoorProcess::expect_shown(std::string_view text, int timeout_ms) {
  std::string wanted = shown_text(text);
  int64_t deadline = now_ms() + timeout_ms;
  for (;;) {
    std::vector<size_t> ends;
    // The whole unconsumed tail is filtered again each round, because a cut-off escape sequence
    // may be completed by later bytes.
    std::string shown = shown_text(std::string_view(transcript_).substr(consumed_), &ends);
    size_t at = shown.find(wanted);
    if (at != std::string::npos) {
      // Example: unconsumed "x\x1b[2Ja b!" shows "xab!" with ends {1,6,8,9}; wanted "ab" is at 1,
      // ends[2] is 8, so only "!" stays unconsumed.
      if (!wanted.empty()) consumed_ += ends[at + wanted.size() - 1];
      return true;
    }
    int64_t left = deadline - now_ms();
    if (left <= 0) return false;
    pump(static_cast<int>(std::min<int64_t>(left, 100)));
  }
}

bool DoorProcess::read_chunk(std::string& out, int timeout_ms) {
  pollfd p{ours_, POLLIN, 0};
  if (ours_ < 0 || poll(&p, 1, timeout_ms) <= 0) return false;
  char chunk[65536];
  ssize_t n = read(ours_, chunk, sizeof chunk);
  if (n <= 0) return false;
  out.assign(chunk, static_cast<size_t>(n));
  return true;
}

std::string DoorProcess::received() {
  drain();
  return transcript_.substr(consumed_);
}

std::string DoorProcess::transcript() {
  drain();
  return transcript_;
}

bool DoorProcess::type(std::string_view bytes) {
  while (!bytes.empty()) {
    if (ours_ < 0) return false;
    // send with MSG_NOSIGNAL turns a closed peer into an error instead of SIGPIPE; the pty master
    // is not a socket, so it takes write.
    ssize_t written = link_ == Link::kPty ? write(ours_, bytes.data(), bytes.size())
                                          : send(ours_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

void DoorProcess::hang_up() {
  if (ours_ >= 0) close(ours_);
  // -1 makes pump, type and read_chunk fail, and keeps the destructor from closing it again.
  ours_ = -1;
}

int DoorProcess::wait(int timeout_ms) {
  int64_t deadline = now_ms() + timeout_ms;
  while (!exited_) {
    rusage usage{};
    pid_t done = wait4(pid_, &status_, WNOHANG, &usage);
    // rusage holds the child's figures only once wait4 has reaped it, so peak_kib_ is meaningful
    // only after exit.
    peak_kib_ = usage.ru_maxrss;
    if (done == pid_) {
      exited_ = true;
      break;
    }
    if (now_ms() > deadline) return -1;
    // Reading meanwhile keeps the link from filling while the program finishes writing, and paces
    // the loop.
    pump(10);
  }
  return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
}

// With kLink error_file_ is empty; the file cannot be opened and the result is "".
std::string DoorProcess::errors() const { return read_whole_file(error_file_); }

std::string built_program(const std::string& relative) {
  return std::string(ORVEK_BINARY_DIR) + "/" + relative;
}

std::string read_whole_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void write_whole_file(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string make_game_dir() {
  char tmpl[] = "/tmp/orvek-game-XXXXXX";
  std::string dir = mkdtemp(tmpl);
  // newgame reads the sysop's name from standard input; both tools run inside the new directory
  // through cd.
  std::string newgame = "cd '" + dir + "' && printf 'Sysop\\n' | '" + built_program("utils/newgame") +
                        "' >/dev/null && '" + built_program("utils/monsters") + "' >/dev/null";
  if (std::system(newgame.c_str()) != 0) throw std::runtime_error("newgame or monsters failed");
  cfg_rec cfg{};
  cfg.gamesperday = 3;
  cfg.joustspercall = 3;
  cfg.fightspercall = 20;
  cfg.casinolevel = 5;
  cfg.slotlevel = 3;
  set_text(cfg.rankingsname, "rankings");
  // save_cfg is called with the game directory as the working directory, and the old one is
  // restored before any throw.
  std::filesystem::path old = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  bool saved = static_cast<bool>(save_cfg(cfg));
  std::filesystem::current_path(old);
  if (!saved) throw std::runtime_error("tharnvik.cfg");
  return dir;
}
