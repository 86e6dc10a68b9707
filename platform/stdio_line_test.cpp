// The caller's line on descriptors: sockets and ptys as a BBS hands them over.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <future>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/line.h"
#include "platform/signals.h"

namespace platform {
namespace {

// Closes a descriptor at the end of a scope unless released.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() { reset(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

struct SocketPair {
  explicit SocketPair(int type = SOCK_STREAM) {
    int fds[2] = {-1, -1};
    EXPECT_EQ(socketpair(AF_UNIX, type, 0, fds), 0);
    door.reset(fds[0]);
    caller.reset(fds[1]);
  }
  Fd door;    // the line's end
  Fd caller;  // the caller's end
};

struct Pty {
  Pty() {
    int m = -1, s = -1;
    EXPECT_EQ(openpty(&m, &s, nullptr, nullptr, nullptr), 0);
    master.reset(m);
    slave.reset(s);
  }
  Fd master;  // the BBS's end
  Fd slave;   // the door's terminal
};

void write_all(int fd, std::string_view bytes) {
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

bool readable(int fd, int timeout_ms) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, timeout_ms) > 0 && (p.revents & POLLIN);
}

// Returns what arrives on `fd` within `timeout_ms` of quiet, up to `limit` bytes.
std::string read_available(int fd, int timeout_ms, size_t limit = 1 << 20) {
  std::string got;
  char buffer[4096];
  while (got.size() < limit && readable(fd, timeout_ms)) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    got.append(buffer, n);
  }
  return got;
}

// Returns the next byte of `line`, waiting up to ten seconds for a pty to pass it.
int receive_soon(Line& line) {
  if (!line.input_waiting()) {
    readable(line.input_fd(), 10000);
    line.after_wait();
  }
  return line.receive();
}

termios settings_of(int fd) {
  termios t{};
  EXPECT_EQ(tcgetattr(fd, &t), 0);
  return t;
}

void expect_same_settings(const termios& a, const termios& b) {
  EXPECT_EQ(a.c_iflag, b.c_iflag);
  EXPECT_EQ(a.c_oflag, b.c_oflag);
  EXPECT_EQ(a.c_cflag, b.c_cflag);
  EXPECT_EQ(a.c_lflag, b.c_lflag);
  EXPECT_EQ(0, memcmp(a.c_cc, b.c_cc, sizeof a.c_cc));
}

void expect_raw(const termios& t) {
  EXPECT_FALSE(t.c_lflag & (ECHO | ICANON | ISIG | IEXTEN));
  EXPECT_FALSE(t.c_iflag & (ICRNL | INLCR | IGNCR | IXON));
  EXPECT_FALSE(t.c_oflag & OPOST);
  EXPECT_EQ(t.c_cc[VMIN], 1);
  EXPECT_EQ(t.c_cc[VTIME], 0);
}

class LineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    install_signal_handlers();
    reset_signals_for_testing();
  }
  void TearDown() override { reset_signals_for_testing(); }
};

TEST_F(LineTest, OutputWaitsForFlushAndLeavesInOneWrite) {
  // SOCK_SEQPACKET keeps write boundaries: one recv() returns one write().
  SocketPair pair(SOCK_SEQPACKET);
  auto line = open_fd_line(pair.door.get(), pair.door.get());
  line->send("Hello, ");
  line->send("\x1b[32mcaller");
  line->send("\r\n");
  EXPECT_FALSE(readable(pair.caller.get(), 0));
  ASSERT_TRUE(line->flush());
  char buffer[256];
  ssize_t n = recv(pair.caller.get(), buffer, sizeof buffer, MSG_DONTWAIT);
  EXPECT_EQ(std::string(buffer, n > 0 ? n : 0), "Hello, \x1b[32mcaller\r\n");
  EXPECT_TRUE(line->flush());  // nothing pending: no write at all
  EXPECT_FALSE(readable(pair.caller.get(), 0));
}

TEST_F(LineTest, LargeOutputSurvivesPartialWritesOnNonBlockingSocket) {
  SocketPair pair;
  fcntl(pair.door.get(), F_SETFL, O_NONBLOCK);
  std::string screen;
  for (int i = 0; screen.size() < (1 << 20); ++i) screen += std::to_string(i) + ' ';
  std::string received;
  std::thread reader([&] { received = read_available(pair.caller.get(), 10000, screen.size()); });
  auto line = open_fd_line(pair.door.get(), pair.door.get());
  line->send(screen);
  EXPECT_TRUE(line->flush());
  reader.join();
  EXPECT_EQ(received, screen);
  EXPECT_TRUE(line->carrier());
}

TEST_F(LineTest, ReceivesEveryByteValueInOrder) {
  SocketPair pair;
  auto line = open_fd_line(pair.door.get(), pair.door.get());
  EXPECT_FALSE(line->input_waiting());
  EXPECT_EQ(line->receive(), -1);
  write_all(pair.caller.get(), std::string("a\0\r\xff", 4));
  EXPECT_TRUE(line->input_waiting());
  EXPECT_EQ(line->receive(), 'a');
  EXPECT_EQ(line->receive(), 0);
  EXPECT_EQ(line->receive(), '\r');
  EXPECT_EQ(line->receive(), 255);
  EXPECT_EQ(line->receive(), -1);
  EXPECT_TRUE(line->carrier());
}

TEST_F(LineTest, DiscardInputDropsBufferedAndReadableBytes) {
  SocketPair pair;
  auto line = open_fd_line(pair.door.get(), pair.door.get());
  write_all(pair.caller.get(), "typed");
  EXPECT_EQ(line->receive(), 't');  // the rest is in the line's buffer now
  write_all(pair.caller.get(), " ahead");
  line->discard_input();
  EXPECT_FALSE(line->input_waiting());
  write_all(pair.caller.get(), "y");
  EXPECT_EQ(line->receive(), 'y');
  EXPECT_TRUE(line->carrier());
}

// Each way the caller's end can go away; every one must drop the carrier.
struct HangUp {
  const char* name;
  void (*act)(SocketPair&);
  bool seen_on_input;  // receive() notices it, not only carrier()
};

const HangUp kSocketHangUps[] = {
    {"peer closed", [](SocketPair& p) { p.caller.reset(); }, true},
    {"peer shut down writing (end of file)",
     [](SocketPair& p) { shutdown(p.caller.get(), SHUT_WR); }, true},
    {"SIGHUP", [](SocketPair&) { raise(SIGHUP); }, false},
};

// What the door does between asking for the carrier and asking again: after
// either the line asks its device afresh, so a hang-up meanwhile is seen.
struct Between {
  const char* name;
  void (*act)(Line&);
};

const Between kBetween[] = {
    {"a wait", [](Line& line) { line.after_wait(); }},
    {"a write (printing goes on)",
     [](Line& line) {
       line.send("You hit the Vortex for 12 points!\r\n");
       line.flush();
     }},
};

TEST_F(LineTest, HangUpDropsCarrierSeenByCarrier) {
  for (const HangUp& hang_up : kSocketHangUps) {
    for (const Between& between : kBetween) {
      SCOPED_TRACE(std::string(hang_up.name) + ", then " + between.name);
      reset_signals_for_testing();
      SocketPair pair;
      auto line = open_fd_line(pair.door.get(), pair.door.get());
      EXPECT_TRUE(line->carrier());
      hang_up.act(pair);
      between.act(*line);
      EXPECT_FALSE(line->carrier());
      line->send("lost");
      EXPECT_FALSE(line->flush());
      EXPECT_FALSE(line->carrier());  // stays lost
    }
  }
}

// The carrier learned from a look at the input does not hide what was typed.
TEST_F(LineTest, TypedAheadIsReceivedWhateverTheCarrierCheckSaw) {
  for (const Between& between : kBetween) {
    SCOPED_TRACE(between.name);
    SocketPair pair;
    auto line = open_fd_line(pair.door.get(), pair.door.get());
    EXPECT_EQ(line->receive(), -1);  // asked the device: nothing, caller there
    write_all(pair.caller.get(), "1");
    EXPECT_TRUE(line->carrier());
    EXPECT_EQ(line->receive(), '1') << "typed before the door asked again";
    write_all(pair.caller.get(), "2\r");
    EXPECT_TRUE(line->carrier());
    between.act(*line);
    EXPECT_TRUE(line->carrier());
    EXPECT_EQ(line->receive(), '2');
    EXPECT_EQ(line->receive(), '\r');
    EXPECT_EQ(line->receive(), -1);
  }
}

TEST_F(LineTest, HangUpDropsCarrierSeenByReceive) {
  for (const HangUp& hang_up : kSocketHangUps) {
    if (!hang_up.seen_on_input) continue;
    SCOPED_TRACE(hang_up.name);
    SocketPair pair;
    auto line = open_fd_line(pair.door.get(), pair.door.get());
    hang_up.act(pair);
    EXPECT_EQ(line->receive(), -1);
    EXPECT_FALSE(line->carrier());
  }
}

// What the caller typed before hanging up is read first; then the line is gone.
TEST_F(LineTest, TypedBeforeAHangUpIsReceivedThenTheCarrierIsGone) {
  SocketPair pair;
  auto line = open_fd_line(pair.door.get(), pair.door.get());
  EXPECT_TRUE(line->carrier());
  write_all(pair.caller.get(), "y");
  pair.caller.reset();
  EXPECT_EQ(line->receive(), 'y');
  EXPECT_FALSE(line->carrier());
  EXPECT_EQ(line->receive(), -1);
}

TEST_F(LineTest, FailedWriteDropsCarrierAndPendingOutput) {
  SocketPair pair;
  // The caller stops reading but its end stays open: only the write can tell.
  shutdown(pair.caller.get(), SHUT_RD);
  auto line = open_fd_line(pair.door.get(), pair.door.get());
  line->send("nobody hears this");
  EXPECT_FALSE(line->flush());  // EPIPE, with SIGPIPE ignored
  EXPECT_FALSE(line->carrier());
  EXPECT_FALSE(line->flush());
}

TEST_F(LineTest, CloseFlushesAndLeavesDescriptorsToTheirOwner) {
  SocketPair pair;
  auto line = open_fd_line(pair.door.get(), pair.door.get());
  line->send("Returning to BBS....");
  line->close();
  line->close();
  EXPECT_EQ(read_available(pair.caller.get(), 0), "Returning to BBS....");
  EXPECT_FALSE(line->carrier());
  EXPECT_EQ(line->input_fd(), -1);
  EXPECT_NE(fcntl(pair.door.get(), F_GETFD), -1);
}

// DOOR32.SYS hands the door a socket by number; anything that cannot carry a
// caller is refused, with the reason, so that the door falls back to standard
// input and output and can tell the sysop why.
TEST_F(LineTest, SocketLineOnlyOnAConnectedStreamSocket) {
  SocketPair pair;
  std::string why = "stale";
  auto line = open_socket_line(pair.door.get(), why);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(why, "");
  EXPECT_EQ(line->input_fd(), pair.door.get());
  EXPECT_NE(fcntl(pair.door.get(), F_GETFD) & FD_CLOEXEC, 0) << "a shell never inherits the call";
  write_all(pair.caller.get(), "y");
  EXPECT_EQ(line->receive(), 'y');
  line->send("ok");
  EXPECT_TRUE(line->flush());
  EXPECT_EQ(read_available(pair.caller.get(), 0), "ok");
}

TEST_F(LineTest, SocketLineRefusesWhatCarriesNoCaller) {
  Pty pty;
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  Fd read_end(pipe_fds[0]), write_end(pipe_fds[1]);
  Fd listening(socket(AF_UNIX, SOCK_STREAM, 0));
  sa_family_t autobind = AF_UNIX;  // an address of the family alone: a fresh abstract name
  ASSERT_EQ(bind(listening.get(), reinterpret_cast<sockaddr*>(&autobind), sizeof autobind), 0);
  ASSERT_EQ(listen(listening.get(), 1), 0);
  Fd datagram(socket(AF_UNIX, SOCK_DGRAM, 0));
  Fd unconnected(socket(AF_UNIX, SOCK_STREAM, 0));
  Fd closed(dup(unconnected.get()));  // the highest number in use: nothing takes it again
  int closed_number = closed.get();
  closed.reset();
  struct Case {
    int fd;
    std::string why;
  } cases[] = {
      {-1, "descriptor -1 is not open"},
      {closed_number, "descriptor " + std::to_string(closed_number) + " is not open"},
      {pty.slave.get(), "descriptor " + std::to_string(pty.slave.get()) + " is not a socket"},
      {read_end.get(), "descriptor " + std::to_string(read_end.get()) + " is not a socket"},
      {listening.get(), "socket " + std::to_string(listening.get()) +
                            " is listening for connections, not connected to a caller"},
      {datagram.get(), "socket " + std::to_string(datagram.get()) +
                           " is not a stream socket (a datagram socket, perhaps)"},
      {unconnected.get(), "socket " + std::to_string(unconnected.get()) + " is not connected"},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_EQ(open_socket_line(c.fd, why), nullptr) << c.why;
    EXPECT_EQ(why, c.why);
  }
}

TEST_F(LineTest, PtyIsRawWhileOpenAndRestoredOnClose) {
  Pty pty;
  termios cooked = settings_of(pty.slave.get());
  ASSERT_TRUE(cooked.c_lflag & ICANON);  // a fresh pty is cooked, as a BBS leaves it
  auto line = open_fd_line(pty.slave.get(), pty.slave.get());
  expect_raw(settings_of(pty.slave.get()));
  line->close();
  expect_same_settings(settings_of(pty.slave.get()), cooked);
}

TEST_F(LineTest, PtyPassesBytesUntranslatedAndWithoutEcho) {
  Pty pty;
  auto line = open_fd_line(pty.slave.get(), pty.slave.get());
  line->send("a\nb\r\n");
  ASSERT_TRUE(line->flush());
  EXPECT_EQ(read_available(pty.master.get(), 10000, 5), "a\nb\r\n");
  write_all(pty.master.get(), "x\r\x03\x7f");
  EXPECT_EQ(receive_soon(*line), 'x');
  EXPECT_EQ(receive_soon(*line), '\r');
  EXPECT_EQ(receive_soon(*line), 3);
  EXPECT_EQ(receive_soon(*line), 0x7f);
  EXPECT_EQ(read_available(pty.master.get(), 100), "");  // no echo
}

TEST_F(LineTest, PtyDiscardInputDropsTypedAhead) {
  struct Case {
    const char* name;
    bool asked_first;  // the line saw the input waiting before the discard
  };
  for (const Case& c : {Case{"unseen", false}, Case{"seen by a carrier check", true}}) {
    SCOPED_TRACE(c.name);
    Pty pty;
    auto line = open_fd_line(pty.slave.get(), pty.slave.get());
    write_all(pty.master.get(), "typed ahead");
    ASSERT_TRUE(readable(pty.slave.get(), 10000));
    if (c.asked_first) {
      EXPECT_TRUE(line->carrier());
    }
    // The terminal's own flush empties the device: a read must not follow.
    std::future<bool> waiting = std::async(std::launch::async, [&] {
      line->discard_input();
      return line->input_waiting();
    });
    if (waiting.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
      write_all(pty.master.get(), "!");  // lets the stuck read go
      FAIL() << "the line blocked in a read after the discard";
    }
    EXPECT_FALSE(waiting.get());
    write_all(pty.master.get(), "n");
    EXPECT_EQ(receive_soon(*line), 'n');
  }
}

TEST_F(LineTest, PtyMasterClosedDropsCarrier) {
  Pty pty;
  auto line = open_fd_line(pty.slave.get(), pty.slave.get());
  EXPECT_TRUE(line->carrier());
  pty.master.reset();
  line->after_wait();  // the door waits on its line before it asks again
  EXPECT_FALSE(line->carrier());
  EXPECT_EQ(line->receive(), -1);
  line->send("gone");
  EXPECT_FALSE(line->flush());
}

TEST_F(LineTest, RestoreLineSettingsServesExitPathsOfTheOpenRawLine) {
  Pty first;
  termios first_cooked = settings_of(first.slave.get());
  auto line = open_fd_line(first.slave.get(), first.slave.get());
  restore_line_settings();
  expect_same_settings(settings_of(first.slave.get()), first_cooked);
  line->close();

  // Once closed, the next raw line is the one an exit path restores.
  Pty second;
  termios second_cooked = settings_of(second.slave.get());
  auto next = open_fd_line(second.slave.get(), second.slave.get());
  expect_raw(settings_of(second.slave.get()));
  restore_line_settings();
  expect_same_settings(settings_of(second.slave.get()), second_cooked);
}

TEST_F(LineTest, RawModeCanBeLeftOff) {
  Pty pty;
  termios cooked = settings_of(pty.slave.get());
  auto line = open_fd_line(pty.slave.get(), pty.slave.get(), {.raw_mode = false});
  expect_same_settings(settings_of(pty.slave.get()), cooked);
}

// A child process with the pty slave as standard input and output, as a BBS
// starts a door: it opens the stdio line, reports, waits for one byte and exits
// without close(). Exit code 0 when the byte came through.
[[noreturn]] void run_door_child(int master, int slave) {
  ::close(master);
  if (dup2(slave, STDIN_FILENO) < 0 || dup2(slave, STDOUT_FILENO) < 0) _exit(2);
  auto line = open_stdio_line();
  line->send("ready");
  if (!line->flush()) _exit(3);
  pollfd p{STDIN_FILENO, POLLIN, 0};
  poll(&p, 1, 10000);
  int byte = line->receive();
  line.release();  // leaves through exit(), as an abrupt way out does
  std::exit(byte == 'q' ? 0 : 4);
}

TEST_F(LineTest, StdioLineOnPtyIsRestoredAtExitWithoutClose) {
  Pty pty;
  termios cooked = settings_of(pty.slave.get());
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) run_door_child(pty.master.get(), pty.slave.get());
  EXPECT_EQ(read_available(pty.master.get(), 10000, 5), "ready");
  expect_raw(settings_of(pty.slave.get()));
  write_all(pty.master.get(), "q");
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  expect_same_settings(settings_of(pty.slave.get()), cooked);
}

}  // namespace
}  // namespace platform
