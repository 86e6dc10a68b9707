// Waiting for the caller or the sysop: scripted devices, and real descriptors
// where the wait must sleep in poll() until something happens.

#include "platform/wait.h"

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/signals.h"

namespace platform {
namespace {

using namespace std::chrono_literals;

class WaitTest : public ::testing::Test {
 protected:
  // Handlers go in first, so raise() and kill() in the cases are caught and recorded instead of
  // ending the process. Flags are cleared before and after each test so a signal does not carry
  // over.
  void SetUp() override {
    install_signal_handlers();
    reset_signals_for_testing();
  }
  void TearDown() override { reset_signals_for_testing(); }
};

// An in-memory line whose caller never hangs up: its script just stops.
class SilentLine : public MemoryLine {
 public:
  // Never releases anything yet keeps carrier, so wait_for_input finds nothing ready, no
  // descriptor and no clock.
  bool feed_next() override { return false; }
};

// A keyboard on a pipe: each byte written to `writer` is a key.
class PipeKeyboard : public Keyboard {
 public:
  // input_fd() returns the read end, so the wait polls it like a real keyboard's descriptor.
  PipeKeyboard() {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    reader_ = fds[0];
    writer = fds[1];
  }
  ~PipeKeyboard() override {
    close(reader_);
    close(writer);
  }
  // A zero timeout makes this a check that never blocks.
  bool key_waiting() override {
    pollfd p{reader_, POLLIN, 0};
    return poll(&p, 1, 0) > 0;
  }
  int read_key() override {
    unsigned char key = 0;
    // A failed read yields 0 rather than a key.
    return read(reader_, &key, 1) == 1 ? key : 0;
  }
  int input_fd() const override { return reader_; }
  int writer = -1;

 private:
  int reader_ = -1;
};

// door is the end given to the line, and caller plays the remote party.
struct SocketPair {
  SocketPair() {
    int fds[2] = {-1, -1};
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    door = fds[0];
    caller = fds[1];
  }
  ~SocketPair() {
    close(door);
    // hang_up sets caller to -1, so that end is not closed twice.
    if (caller >= 0) close(caller);
  }
  int door;
  int caller;
};

// Closing the caller's end makes the door end see end of file.
void hang_up(SocketPair& pair) {
  close(pair.caller);
  pair.caller = -1;
}

// Returns the kernel's view of thread `tid` of this process: its state letter and
// the system call it sleeps in (-1 when the kernel does not say).
struct ThreadState {
  char state = '?';
  long syscall = -1;
  long wakeups = -1;  // voluntary context switches so far
};

// Reads three /proc files for the thread. Whatever cannot be read keeps its default.
ThreadState state_of(pid_t tid) {
  ThreadState result;
  std::string base = "/proc/self/task/" + std::to_string(tid);
  std::ifstream stat(base + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The command name in parentheses may contain ')' or spaces, so the last ')' is used. The state
  // letter sits two characters after it, past one space.
  size_t paren = text.rfind(')');
  if (paren != std::string::npos && paren + 2 < text.size()) result.state = text[paren + 2];
  std::ifstream syscall_file(base + "/syscall");
  syscall_file >> result.syscall;
  std::ifstream status(base + "/status");
  for (std::string line; std::getline(status, line);) {
    // 24 is the length of the "voluntary_ctxt_switches:" prefix, and stol skips the whitespace
    // after it.
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0) result.wakeups = std::stol(line.substr(24));
  }
  return result;
}

// Some architectures have no poll system call, and poll() goes through ppoll there, so both
// numbers count.
bool is_poll_syscall(long number) {
#ifdef SYS_poll
  if (number == SYS_poll) return true;
#endif
  return number == SYS_ppoll;
}

// Runs `wait` on another thread and returns once that thread sleeps in poll().
// The future is ready when the wait returns.
std::future<void> start_waiting(std::function<void()> wait) {
  std::promise<pid_t> tid;
  std::future<pid_t> tid_known = tid.get_future();
  // The thread reports its kernel thread id before it enters the wait, so it can be watched in
  // /proc.
  std::future<void> done = std::async(std::launch::async, [wait, tid = std::move(tid)]() mutable {
    tid.set_value(gettid());
    wait();
  });
  pid_t waiter = tid_known.get();
  ThreadState state;
  // Checks every 5 ms. 'S' is interruptible sleep, and when the kernel gives no syscall number the
  // state alone is enough.
  for (int i = 0; i < 2000; ++i) {  // 10 s at most
    state = state_of(waiter);
    if (state.state == 'S' && (state.syscall < 0 || is_poll_syscall(state.syscall))) break;
    std::this_thread::sleep_for(5ms);
  }
  EXPECT_EQ(state.state, 'S') << "the waiting thread does not sleep";
  if (state.syscall >= 0) {
    EXPECT_TRUE(is_poll_syscall(state.syscall)) << "sleeps in system call " << state.syscall;
  }
  // Asleep for good: a loop of short polls would wake up in between.
  std::this_thread::sleep_for(50ms);
  // The count of voluntary switches, taken when the thread was first seen asleep, must not grow
  // over 50 ms. A loop of short polls or sleeps would add one switch per wake.
  EXPECT_EQ(state_of(waiter).wakeups, state.wakeups);
  // Nothing has been sent yet, so the wait must still be running.
  EXPECT_EQ(done.wait_for(0ms), std::future_status::timeout) << "returned without input";
  return done;
}

std::future<void> start_waiting(Line* line, Keyboard& keyboard) {
  return start_waiting([line, &keyboard] { wait_for_input(line, keyboard); });
}

TEST_F(WaitTest, ReturnsAtOnceWhenSomethingIsAlreadyThere) {
  struct Case {
    const char* name;
    void (*prepare)(MemoryLine&, MemoryKeyboard&);
  };
  const Case cases[] = {
      {"caller typed ahead", [](MemoryLine& l, MemoryKeyboard&) { l.type_ahead("x"); }},
      {"sysop key waiting", [](MemoryLine&, MemoryKeyboard& k) { k.press_now(kKeyF5); }},
      {"carrier lost", [](MemoryLine& l, MemoryKeyboard&) { l.hang_up(); }},
      {"SIGHUP arrived", [](MemoryLine&, MemoryKeyboard&) { raise(SIGHUP); }},
      {"SIGTERM arrived", [](MemoryLine&, MemoryKeyboard&) { raise(SIGTERM); }},
  };
  // Signal flags are cleared per case, because a raised signal stays recorded.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset_signals_for_testing();
    MemoryLine line;
    MemoryKeyboard keyboard;
    line.type("scripted");
    keyboard.press({'k'});
    // The preparation comes after the scripts are loaded, so only what it adds is there without
    // feeding.
    c.prepare(line, keyboard);
    wait_for_input(&line, keyboard);
    // Nothing scripted was released: the wait had no need to.
    std::string typed;
    while (line.input_waiting()) typed += static_cast<char>(line.receive());
    // "scripted" must not appear: the wait returned on what was already ready and never called
    // feed_next.
    EXPECT_EQ(typed.find("scripted"), std::string::npos);
    while (keyboard.key_waiting()) EXPECT_NE(keyboard.read_key(), 'k');
  }
}

// The prompt must reach the output even though input is already waiting and the wait returns at
// once.
TEST_F(WaitTest, FlushesTheLineFirst) {
  MemoryLine line;
  MemoryKeyboard keyboard;
  line.send("Your command? ");
  line.type_ahead("x");
  wait_for_input(&line, keyboard);
  EXPECT_EQ(line.output(), "Your command? ");
}

TEST_F(WaitTest, ReleasesOneScriptedPiecePerWait) {
  MemoryLine line;
  MemoryKeyboard keyboard;
  line.type("one");
  line.type("two");
  wait_for_input(&line, keyboard);
  // The first piece was released whole.
  EXPECT_EQ(line.receive(), 'o');
  // Drops the rest of "one" so the next wait has nothing ready and must release "two".
  line.discard_input();
  wait_for_input(&line, keyboard);
  EXPECT_EQ(line.receive(), 't');
}

// feed_scripts feeds both the keyboard and the line in one wait rather than stopping after the
// first that fed.
TEST_F(WaitTest, ReleasesSysopKeysAlongsideTheCaller) {
  MemoryLine line;
  MemoryKeyboard keyboard;
  keyboard.press({kKeyF5});
  line.type("n\r");
  wait_for_input(&line, keyboard);
  ASSERT_TRUE(keyboard.key_waiting());
  EXPECT_EQ(keyboard.read_key(), kKeyF5);
  EXPECT_EQ(line.receive(), 'n');
}

// With no script at all, the in-memory caller drops carrier instead of the wait throwing.
TEST_F(WaitTest, ScriptedCallerHangsUpWhenItsScriptIsOver) {
  MemoryLine line;
  MemoryKeyboard keyboard;
  wait_for_input(&line, keyboard);
  EXPECT_FALSE(line.carrier());
  wait_for_input(&line, keyboard);  // a lost carrier returns at once
}

// Both cases have no descriptor to poll and no clock to sleep on.
TEST_F(WaitTest, ThrowsWhenNothingCanEverArrive) {
  MemoryKeyboard keyboard;
  EXPECT_THROW(wait_for_input(nullptr, keyboard), ScriptExhausted);
  SilentLine silent;
  EXPECT_THROW(wait_for_input(&silent, keyboard), ScriptExhausted);
}

TEST_F(WaitTest, LocalSessionTakesScriptedKeys) {
  MemoryKeyboard keyboard;
  keyboard.press({'a', kKeyEnter});
  wait_for_input(nullptr, keyboard);
  EXPECT_EQ(keyboard.read_key(), 'a');
  EXPECT_EQ(keyboard.read_key(), kKeyEnter);
}

TEST_F(WaitTest, RealLineSleepsInPollUntilTheCallerTypes) {
  SocketPair pair;
  auto line = open_fd_line(pair.door, pair.door);
  NullKeyboard keyboard;
  line->send("prompt");
  // start_waiting returns only once the thread sleeps in poll(), so the byte written below must
  // wake it.
  std::future<void> done = start_waiting(line.get(), keyboard);
  char buffer[16] = {};
  EXPECT_EQ(read(pair.caller, buffer, sizeof buffer), 6);  // flushed before sleeping
  ASSERT_EQ(write(pair.caller, "y", 1), 1);
  EXPECT_EQ(done.wait_for(10s), std::future_status::ready);
  EXPECT_EQ(line->receive(), 'y');
}

// SIGTERM must wake the wait yet leave carrier up. A hang-up, a half-close and SIGHUP must leave
// carrier lost.
TEST_F(WaitTest, RealLineWakesOnEveryKindOfEnd) {
  struct Case {
    const char* name;
    void (*end)(SocketPair&);
    bool carrier_after;
  };
  const Case cases[] = {
      {"caller hangs up", [](SocketPair& p) { hang_up(p); }, false},
      {"caller shuts down writing", [](SocketPair& p) { shutdown(p.caller, SHUT_WR); }, false},
      {"SIGHUP", [](SocketPair&) { kill(getpid(), SIGHUP); }, false},
      {"SIGTERM", [](SocketPair&) { kill(getpid(), SIGTERM); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset_signals_for_testing();
    SocketPair pair;
    auto line = open_fd_line(pair.door, pair.door);
    NullKeyboard keyboard;
    std::future<void> done = start_waiting(line.get(), keyboard);
    c.end(pair);
    EXPECT_EQ(done.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(line->carrier(), c.carrier_after);
    // std::async's future waits for its task on destruction, so a waiter still blocked is released
    // by hanging up.
    if (done.wait_for(0s) != std::future_status::ready) hang_up(pair);  // let the waiter go
  }
}

TEST_F(WaitTest, LocalKeyboardDescriptorIsPolled) {
  PipeKeyboard keyboard;
  std::future<void> done = start_waiting(nullptr, keyboard);
  // A CR byte on the pipe is read back as kKeyEnter.
  ASSERT_EQ(write(keyboard.writer, "\r", 1), 1);
  EXPECT_EQ(done.wait_for(10s), std::future_status::ready);
  EXPECT_EQ(keyboard.read_key(), kKeyEnter);
}

// The scripted keyboard releases its key before poll() is reached, so the empty socket is never
// waited on.
TEST_F(WaitTest, RealLineWithScriptedKeyboardTakesTheKeysWithoutBlocking) {
  SocketPair pair;
  auto line = open_fd_line(pair.door, pair.door);
  MemoryKeyboard keyboard;
  keyboard.press({kKeyAltX});
  wait_for_input(line.get(), keyboard);
  ASSERT_TRUE(keyboard.key_waiting());
  EXPECT_EQ(keyboard.read_key(), kKeyAltX);
}

TEST_F(WaitTest, ALimitedWaitOnASilentScriptSleepsOnTheClock) {
  FakeClock clock(1000);
  MemoryLine silent;
  // Carrier stays up when the script runs out, so the wait neither returns on a hang-up nor
  // throws, and sleeps on the clock instead.
  silent.stay_on_line();
  MemoryKeyboard keyboard;
  wait_for_input(&silent, keyboard, clock, 240);
  // 1000 plus the 240 seconds slept.
  EXPECT_EQ(clock.now(), 1240);
  silent.type("x");
  wait_for_input(&silent, keyboard, clock, 240);
  EXPECT_EQ(clock.now(), 1240) << "the script had more to say";
  EXPECT_EQ(silent.receive(), 'x');
  EXPECT_TRUE(silent.carrier());
}

// 3600 s is passed to poll() as 3,600,000 ms, so only the typed byte can end this in time.
TEST_F(WaitTest, ALimitedWaitOnARealLineReturnsWhenTheCallerTypes) {
  SocketPair pair;
  auto line = open_fd_line(pair.door, pair.door);
  NullKeyboard keyboard;
  SystemClock clock;
  std::future<void> done =
      start_waiting([&] { wait_for_input(line.get(), keyboard, clock, 3600); });
  ASSERT_EQ(write(pair.caller, "y", 1), 1);
  EXPECT_EQ(done.wait_for(10s), std::future_status::ready);
  EXPECT_EQ(line->receive(), 'y');
}

// A pause of a minute with input waiting sleeps on; the caller hanging up ends it.
TEST_F(WaitTest, PauseEndsWhenTheCallerHangsUpNotWhenTheCallerTypes) {
  SocketPair pair;
  auto line = open_fd_line(pair.door, pair.door);
  NullKeyboard keyboard;
  SystemClock clock;
  // Input already waiting would end wait_for_input at once, but pause_watching must keep sleeping
  // over it.
  ASSERT_EQ(write(pair.caller, "typed ahead", 11), 11);
  std::future<void> done = start_waiting([&] { pause_watching(line.get(), keyboard, clock, 60); });
  // The hang-up comes after the pause is asleep, so it is the watched descriptor that ends it.
  hang_up(pair);
  EXPECT_EQ(done.wait_for(10s), std::future_status::ready);
  EXPECT_EQ(line->receive(), 't') << "what was typed is still there";
}

// Neither device has a descriptor, so sleep_watching gets an empty list and the fake clock
// advances 5 s. No script is fed here, so carrier stays up.
TEST_F(WaitTest, PauseOnScriptedDevicesSleepsOnTheClock) {
  FakeClock clock(0);
  MemoryLine line;
  MemoryKeyboard keyboard;
  pause_watching(&line, keyboard, clock, 5);
  EXPECT_EQ(clock.now(), 5);
  EXPECT_TRUE(line.carrier());
}

}  // namespace
}  // namespace platform
