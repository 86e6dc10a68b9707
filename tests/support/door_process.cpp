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

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "data/gamefiles.h"

namespace {

int64_t now_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

DoorProcess::DoorProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::string& dir, Link link, const std::vector<std::string>& env) {
  int theirs = -1;
  if (link != Link::kPty) {
    int fds[2];
    int type = link == Link::kPacket ? SOCK_SEQPACKET : SOCK_STREAM;
    if (socketpair(AF_UNIX, type | SOCK_CLOEXEC, 0, fds) != 0) throw std::runtime_error("socketpair");
    ours_ = fds[0];
    theirs = fds[1];
  } else {
    if (openpty(&ours_, &slave_, nullptr, nullptr, nullptr) != 0) throw std::runtime_error("openpty");
    fcntl(ours_, F_SETFD, FD_CLOEXEC);
    theirs = slave_;
  }
  char tmpl[] = "/tmp/orvek-stderr-XXXXXX";
  int err = mkstemp(tmpl);
  error_file_ = tmpl;
  pid_ = fork();
  if (pid_ == 0) {
    setsid();
    if (link == Link::kPty) ioctl(theirs, TIOCSCTTY, 0);
    dup2(theirs, 0);
    dup2(theirs, 1);
    dup2(err, 2);
    if (chdir(dir.c_str()) != 0) _exit(126);
    for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  close(err);
  if (link != Link::kPty) close(theirs);
}

DoorProcess::~DoorProcess() {
  if (pid_ > 0 && !exited_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (ours_ >= 0) close(ours_);
  if (slave_ >= 0) close(slave_);
  std::filesystem::remove(error_file_);
}

void DoorProcess::pump(int timeout_ms) {
  if (ours_ < 0) return;
  pollfd p{ours_, POLLIN, 0};
  if (poll(&p, 1, timeout_ms) <= 0) return;
  char chunk[4096];
  ssize_t n = read(ours_, chunk, sizeof chunk);
  if (n > 0) buffer_.append(chunk, static_cast<size_t>(n));
  if (n <= 0 && !(p.revents & POLLIN)) usleep(1000);
}

std::string DoorProcess::read_until(const std::string& text, int timeout_ms) {
  int64_t deadline = now_ms() + timeout_ms;
  for (;;) {
    size_t at = buffer_.find(text);
    if (at != std::string::npos) {
      std::string out = buffer_.substr(0, at + text.size());
      buffer_.erase(0, at + text.size());
      return out;
    }
    int64_t left = deadline - now_ms();
    if (left <= 0) return "";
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
  pump(0);
  return buffer_;
}

void DoorProcess::type(const std::string& bytes) {
  ssize_t written = write(ours_, bytes.data(), bytes.size());
  (void)written;
}

void DoorProcess::hang_up() {
  if (ours_ >= 0) close(ours_);
  ours_ = -1;
}

int DoorProcess::wait(int timeout_ms) {
  int64_t deadline = now_ms() + timeout_ms;
  while (!exited_) {
    rusage usage{};
    pid_t done = wait4(pid_, &status_, WNOHANG, &usage);
    peak_kib_ = usage.ru_maxrss;
    if (done == pid_) {
      exited_ = true;
      break;
    }
    if (now_ms() > deadline) return -1;
    pump(10);
  }
  return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
}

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
  std::filesystem::path old = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  bool saved = save_cfg(cfg);
  std::filesystem::current_path(old);
  if (!saved) throw std::runtime_error("tharnvik.cfg");
  return dir;
}
