/*
 * Wraps each of the door's outside devices (clock, lines, keyboard, shell, file reads, signal
 * flags) in a layer that makes the real call and then appends an event with its arguments and
 * result to one in-memory buffer, in the order the door made the calls. start_recording opens the
 * file, installs the wrappers into the shared `devices` and the platform hooks, and points the
 * file-wide `recorder` at the live Recorder. Every wrapper reaches the buffer through that
 * pointer. The buffer goes to the file when a typed line ends, when it grows past kLongestBuffer,
 * at finish_recording, at exit and on a sanitizer's death, while DeviceCall marks nesting so
 * signal looks made inside a device call stay off the tape.
 */
#include "record/recorder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <span>
#include <string>

#include "door/devices.h"
#include "platform/read_hook.h"
#include "platform/signals.h"
#include "record/tape.h"

#if defined(__SANITIZE_ADDRESS__)
// Set for AddressSanitizer or UBSan builds, so the death callback registered in start_recording is
// compiled in.
#define ORVEK_HAS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define ORVEK_HAS_SANITIZER 1
#endif
#endif
#ifdef ORVEK_HAS_SANITIZER
#include <sanitizer/common_interface_defs.h>
#endif

namespace record {
namespace {

// Writes past this many unwritten bytes even within a line.
constexpr size_t kLongestBuffer = 1 << 20;

// The recording of this process.
class Recorder {
 public:
  bool open(const char* dir);

  // Encodes the event straight onto the end of buffer_; here only a buffer past kLongestBuffer
  // forces a write, the other writes come from line ends and the end of the call.
  void add(const char* tag, std::initializer_list<int64_t> numbers) {
    Event event{tag, numbers, false, {}};
    encode(event, buffer_);
    if (buffer_.size() > kLongestBuffer) write_out();
  }
  // Like the add above, but the Event is built with its flag set and `bytes` moved in as its
  // payload.
  void add(const char* tag, std::initializer_list<int64_t> numbers, std::string bytes) {
    Event event{tag, numbers, true, std::move(bytes)};
    encode(event, buffer_);
    if (buffer_.size() > kLongestBuffer) write_out();
  }

  // Writes what is buffered. Safe in a sanitizer's death callback.
  void write_out();
  // Closes the file; later events are kept in memory only.
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

  // Inside a device's own call, what the device itself looks at (a line's look
  // at the hang-up flag) is no event of the door's.
  int depth = 0;
  // Index 0 is hang-up and 1 any other flag; an entry is set when that flag's first arrival is
  // recorded, so each flag gives at most one event.
  bool seen_signal[2] = {};
  // Own the wrappers whose addresses start_recording places into `devices`, so they live as long
  // as this Recorder.
  std::unique_ptr<platform::Clock> clock;
  std::unique_ptr<platform::Keyboard> keyboard;

 private:
  void fail(const char* what);

  std::string path_;
  std::string buffer_;
  // -1 whenever no file is open, which is what stops write_out from writing.
  int fd_ = -1;
};

// Null when no recording runs; every wrapper and hook reaches the recording only through this
// pointer.
Recorder* recorder = nullptr;

// Marks the length of a device call.
struct DeviceCall {
  // Scoped: the depth stays raised for the whole inner call, even if it throws, and observe_signal
  // ignores flag looks made while it is above zero.
  DeviceCall() { ++recorder->depth; }
  ~DeviceCall() { --recorder->depth; }
};

bool Recorder::open(const char* dir) {
  char stamp[32];
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  // The stamp and the process id make the name, as in DIR/<stamp>-1234.orvrec for process 1234.
  path_ = std::string(dir) + "/" + stamp + "-" + std::to_string(getpid()) + ".orvrec";
  // O_EXCL turns an existing file of that name into an error rather than appending to it.
  fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0600);
  if (fd_ < 0) {
    fail("cannot be created");
    return false;
  }
  // The mode given to open is narrowed by the umask; this sets exactly 0600.
  fchmod(fd_, 0600);
  // The header starts the buffer, so the first write_out puts it before every event.
  buffer_ = tape_header();
  return true;
}

void Recorder::fail(const char* what) {
  // Reads errno, so fail has to come straight after the call that failed.
  std::string message = "ORVEK_RECORD: " + path_ + " " + what + " (" + std::strerror(errno) +
                        "); the call goes on without its recording\n";
  [[maybe_unused]] ssize_t ignored = ::write(STDERR_FILENO, message.data(), message.size());
  // Closing and setting fd_ to -1 ends all later writing, so the message appears once per
  // recording.
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void Recorder::write_out() {
  size_t done = 0;
  // Loops because write may take fewer bytes than asked; a failed write closes the file through
  // fail, which ends the loop.
  while (fd_ >= 0 && done < buffer_.size()) {
    ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      fail("could not be written");
      break;
    }
    done += n;
  }
  // Emptied whether or not the bytes reached the file, so memory stays bounded after the file is
  // closed.
  buffer_.clear();
}

// True for the byte that ends a typed line: CR, or an LF not after a CR (one
// write per line, whatever line end the caller's terminal sends).
bool is_line_end(int byte, int previous) {
  // For "ab\r\n" the CR ends the line and the LF after it does not; for "ab\n" the LF does.
  return byte == '\r' || (byte == '\n' && previous != '\r');
}

class RecordingClock : public platform::Clock {
 public:
  explicit RecordingClock(platform::Clock& inner) : inner_(inner) {}
  int64_t now() override {
    // The inner call runs inside a DeviceCall; the event is added after it with the value the door
    // gets back.
    int64_t seconds = [&] { DeviceCall call; return inner_.now(); }();
    recorder->add(tag::kNow, {seconds});
    return seconds;
  }
  std::tm local_time(int64_t seconds) override {
    std::tm t = [&] { DeviceCall call; return inner_.local_time(seconds); }();
    // Keeps the seconds asked for with every broken-down field, so replay can check the moment and
    // rebuild the same tm.
    recorder->add(tag::kLocalTime, {seconds, t.tm_sec, t.tm_min, t.tm_hour, t.tm_mday, t.tm_mon,
                                    t.tm_year, t.tm_wday, t.tm_yday, t.tm_isdst});
    return t;
  }
  void sleep(int seconds) override {
    { DeviceCall call; inner_.sleep(seconds); }
    // The second number tells sleep (0) from sleep_watching (1); the watched descriptors are not
    // recorded.
    recorder->add(tag::kSleep, {seconds, 0});
  }
  void sleep_watching(int seconds, std::span<const int> watched) override {
    { DeviceCall call; inner_.sleep_watching(seconds, watched); }
    recorder->add(tag::kSleep, {seconds, 1});
  }

 private:
  platform::Clock& inner_;
};

class RecordingLine : public platform::Line {
 public:
  explicit RecordingLine(std::unique_ptr<platform::Line> inner) : inner_(std::move(inner)) {}
  // Sending makes no event: the bytes gather in pending_ and go into the next flush or close
  // event.
  void send(std::string_view bytes) override {
    DeviceCall call;
    inner_->send(bytes);
    pending_ += bytes;
  }
  bool flush() override {
    bool sent = [&] { DeviceCall call; return inner_->flush(); }();
    // pending_ is cleared after the move because a moved-from string need not be empty.
    recorder->add(tag::kFlush, {sent ? 1 : 0}, std::move(pending_));
    pending_.clear();
    return sent;
  }
  int receive() override {
    int byte = [&] { DeviceCall call; return inner_->receive(); }();
    recorder->add(tag::kReceive, {byte});
    if (is_line_end(byte, previous_)) recorder->write_out();
    // A negative result leaves previous_ alone, so a CR, a negative result and then an LF still
    // count as one line end.
    if (byte >= 0) previous_ = byte;
    return byte;
  }
  bool input_waiting() override {
    bool waiting = [&] { DeviceCall call; return inner_->input_waiting(); }();
    recorder->add(tag::kInputWaiting, {waiting ? 1 : 0});
    return waiting;
  }
  void discard_input() override {
    { DeviceCall call; inner_->discard_input(); }
    recorder->add(tag::kDiscard, {});
  }
  bool carrier() override {
    bool up = [&] { DeviceCall call; return inner_->carrier(); }();
    recorder->add(tag::kCarrier, {up ? 1 : 0});
    return up;
  }
  // Not recorded: these only expose the descriptor to poll and pass poll results on.
  int input_fd() const override { return inner_->input_fd(); }
  void after_wait(short events = 0) override { inner_->after_wait(events); }
  bool feed_next() override {
    bool fed = [&] { DeviceCall call; return inner_->feed_next(); }();
    recorder->add(tag::kLineFed, {fed ? 1 : 0});
    return fed;
  }
  void close() override {
    { DeviceCall call; inner_->close(); }
    recorder->add(tag::kClose, {}, std::move(pending_));
    pending_.clear();
  }

 private:
  std::unique_ptr<platform::Line> inner_;
  std::string pending_;  // sent since the last flush
  int previous_ = -1;    // the byte received last
};

// Wraps a line opened by `kind` (0 stdio, 1 socket, 2 serial).
std::unique_ptr<platform::Line> recorded(int kind, std::unique_ptr<platform::Line> line,
                                         int error = 0) {
  // Numbers, in the order replay_open reads them: kind, whether the line opened, the open error,
  // and whether it can be polled.
  recorder->add(tag::kOpenLine, {kind, line ? 1 : 0, error, line && line->input_fd() >= 0 ? 1 : 0});
  // A failed open still gives its event, then is returned as null without a wrapper.
  if (!line) return line;
  return std::make_unique<RecordingLine>(std::move(line));
}

class RecordingKeyboard : public platform::Keyboard {
 public:
  // Follows `keys`; says so when the keyboard in use changes between one that
  // can be polled and one that cannot.
  RecordingKeyboard& follow(platform::Keyboard& keys) {
    int pollable = keys.input_fd() >= 0 ? 1 : 0;
    // The first keyboard, and later only a change of pollability, makes an event, so switching
    // between keyboards of one kind adds nothing.
    if (inner_ == nullptr || pollable != pollable_) recorder->add(tag::kKeyboard, {pollable});
    inner_ = &keys;
    pollable_ = pollable;
    return *this;
  }
  bool key_waiting() override {
    bool waiting = [&] { DeviceCall call; return inner_->key_waiting(); }();
    recorder->add(tag::kKeyWaiting, {waiting ? 1 : 0});
    return waiting;
  }
  int read_key() override {
    int key = [&] { DeviceCall call; return inner_->read_key(); }();
    recorder->add(tag::kKey, {key});
    // The sysop's Enter writes the buffer out, as a line end does for the caller.
    if (key == platform::kKeyEnter) recorder->write_out();
    return key;
  }
  int input_fd() const override { return inner_->input_fd(); }
  bool feed_next() override {
    bool fed = [&] { DeviceCall call; return inner_->feed_next(); }();
    recorder->add(tag::kKeysFed, {fed ? 1 : 0});
    return fed;
  }

 private:
  platform::Keyboard* inner_ = nullptr;
  int pollable_ = 0;
};

bool observe_signal(platform::SignalFlag flag, bool arrived) {
  int which = flag == platform::SignalFlag::hangup ? 0 : 1;
  // Only the first arrival of each flag outside device calls is an event; looks that find it down,
  // or up again, pass through.
  if (recorder->depth > 0 || !arrived || recorder->seen_signal[which]) return arrived;
  recorder->seen_signal[which] = true;
  recorder->add(tag::kSignal, {which});
  return arrived;
}

platform::FileStatus recorded_read(const std::string& path, uint64_t offset, size_t count,
                         std::string& out) {
  platform::FileStatus status = platform::read_file_range_from_disk(path, offset, count, out);
  // Path and bytes are joined by a NUL so replay can split them; a failed read keeps only the
  // path.
  std::string payload = path + '\0' + (status ? out : std::string());
  recorder->add(tag::kRead,
                {static_cast<int64_t>(offset), static_cast<int64_t>(count), status.kind,
                 status.error, static_cast<int64_t>(status.size),
                 static_cast<int64_t>(status.needed)},
                std::move(payload));
  return status;
}

void write_at_exit() {
  if (recorder) recorder->write_out();
}

}  // namespace

void start_recording(const char* dir, int argc, char** argv) {
  // Static so the Recorder outlives start_recording for the atexit and sanitizer callbacks.
  static std::unique_ptr<Recorder> current;
  // Cleared first, so a failed open leaves no recording running and finish_recording then does
  // nothing.
  recorder = nullptr;
  auto instance = std::make_unique<Recorder>();
  if (!instance->open(dir)) return;
  static bool registered = false;
  // Registers the exit callbacks once, however often start_recording runs.
  if (!registered) {
    std::atexit(write_at_exit);
#ifdef ORVEK_HAS_SANITIZER
    __sanitizer_set_death_callback(write_at_exit);
#endif
    registered = true;
  }
  current = std::move(instance);
  recorder = current.get();
  // Arguments and then set settings come before any device event; replay_call skips them in this
  // order.
  for (int i = 0; i < argc; ++i) recorder->add(tag::kArgument, {}, argv[i]);
  for (const char* name : kRecordedSettings) {
    if (const char* value = std::getenv(name)) {
      recorder->add(tag::kSetting, {}, std::string(name) + "=" + value);
    }
  }
  recorder->clock = std::make_unique<RecordingClock>(*devices.clock);
  devices.clock = recorder->clock.get();
  auto stdio = devices.open_stdio_line;
  // Each opener keeps the previous function, so the real line opens first and the wrapper records
  // its outcome.
  devices.open_stdio_line = [stdio] { return recorded(0, stdio()); };
  auto socket = devices.open_socket_line;
  devices.open_socket_line = [socket](int fd, std::string& why) {
    return recorded(1, socket(fd, why));
  };
  auto serial = devices.open_serial_line;
  devices.open_serial_line = [serial](const std::string& device, long baud, int& error) {
    auto line = serial(device, baud, error);
    // The error is recorded only for a serial line that failed to open.
    return recorded(2, std::move(line), line ? 0 : error);
  };
  auto shell = devices.run_shell;
  devices.run_shell = [shell](const std::string& command, int terminal) {
    int status = [&] { DeviceCall call; return shell(command, terminal); }();
    recorder->add(tag::kShell, {status});
    return status;
  };
  // Records the outcome it is handed and returns it unchanged.
  devices.in_play_tap = [](int outcome) {
    recorder->add(tag::kInPlay, {outcome});
    return outcome;
  };
  recorder->keyboard = std::make_unique<RecordingKeyboard>();
  // The door passes each keyboard it uses through this tap and works with the returned wrapper.
  devices.keyboard_tap = [](platform::Keyboard& keys) -> platform::Keyboard& {
    return static_cast<RecordingKeyboard&>(*recorder->keyboard).follow(keys);
  };
  platform::set_read_hook(recorded_read);
  platform::set_signal_hook(observe_signal);
}

void finish_recording(int code) {
  if (!recorder) return;
  // Added before the final write, so that write carries the exit code.
  recorder->add(tag::kEnd, {code});
  recorder->write_out();
  recorder->close();
  platform::set_read_hook(nullptr);
  platform::set_signal_hook(nullptr);
  devices.keyboard_tap = nullptr;
  devices.in_play_tap = nullptr;
}

}  // namespace record
