/*
 * Runs game_main again on devices fed from a recorded event list: the file-wide `tape` hands out
 * events strictly in order, and each replay device, hook and tap takes the next event, checks its
 * tag and answers with the recorded numbers. replay_call first writes the files the recording read
 * into the working directory and restores the recorded settings, then installs the devices, runs
 * the call and removes the hooks. Bytes the door sends are gathered at each flush or close beside
 * the bytes recorded for that flush. A mismatch of tag, file, offset, line kind or moment throws
 * Diverged, which ends the run with its message.
 */
#include "record/replay.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
#include <string_view>

#include "door/devices.h"
#include "door/exits.h"
#include "door/session.h"
#include "game/call.h"
#include "game/startup.h"
#include "platform/read_hook.h"
#include "platform/signals.h"
#include "record/recorder.h"

namespace record {
namespace {

// Thrown when the replayed call asks for something the recording does not hold
// next.
struct Diverged : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The events of the recording, taken in order.
class Tape {
 public:
  // Keeps references only, so `events` and `result` must outlive the Tape.
  Tape(const std::vector<Event>& events, ReplayResult& result)
      : events_(events), result_(result) {}

  // Returns the next event, which must have tag `tag`.
  const Event& take(const char* tag) {
    if (next_ >= events_.size()) {
      throw Diverged("the call asked for \"" + std::string(tag) + "\" after the recording's last event (" +
                     std::to_string(events_.size()) + "): the recorded call ended there");
    }
    const Event& event = events_[next_];
    // Positions in messages count from 1, so the first event is "event 1".
    if (event.tag != tag) {
      throw Diverged("event " + std::to_string(next_ + 1) + ": the call asked for \"" + tag +
                     "\" where the recording has \"" + event.tag + "\"");
    }
    ++next_;
    return event;
  }
  // REQUIRES: an event is left.
  const Event& peek() const { return events_[next_]; }
  // Checks the bound, so replay_signal uses it before peek.
  bool next_is(const char* tag) const { return next_ < events_.size() && events_[next_].tag == tag; }
  // Skips the events of the start (arguments, settings).
  void skip(const char* tag) {
    while (next_is(tag)) ++next_;
  }
  ReplayResult& result() { return result_; }

 private:
  const std::vector<Event>& events_;
  size_t next_ = 0;
  ReplayResult& result_;
};

// Set by replay_call for the running replay and cleared in clear_devices.
Tape* tape = nullptr;

// A descriptor that is always ready to read (/dev/null): the replayed door polls
// it where the recorded door polled its line or keyboard, and never waits.
int ready_fd() {
  // Opened once and kept open; a read there returns end of file at once, so a poll on it never
  // waits.
  static int fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
  return fd;
}

class ReplayClock : public platform::Clock {
 public:
  int64_t now() override { return tape->take(tag::kNow).number(0); }
  std::tm local_time(int64_t seconds) override {
    const Event& e = tape->take(tag::kLocalTime);
    // The recorded seconds must equal those asked for, or the door is asking about another moment
    // than before.
    if (e.number(0) != seconds) throw Diverged("the call asked the local time of another moment");
    std::tm t{};
    t.tm_sec = static_cast<int>(e.number(1));
    t.tm_min = static_cast<int>(e.number(2));
    t.tm_hour = static_cast<int>(e.number(3));
    t.tm_mday = static_cast<int>(e.number(4));
    t.tm_mon = static_cast<int>(e.number(5));
    t.tm_year = static_cast<int>(e.number(6));
    t.tm_wday = static_cast<int>(e.number(7));
    t.tm_yday = static_cast<int>(e.number(8));
    t.tm_isdst = static_cast<int>(e.number(9));
    return t;
  }
  // Sleeps return at once; only the event is taken, and neither the length nor the watched
  // descriptors are compared.
  void sleep(int) override { tape->take(tag::kSleep); }
  void sleep_watching(int, std::span<const int>) override { tape->take(tag::kSleep); }
};

class ReplayLine : public platform::Line {
 public:
  // Sent bytes are only kept until the next flush or close takes them.
  void send(std::string_view bytes) override { pending_ += bytes; }
  bool flush() override { return deliver(tape->take(tag::kFlush)); }
  int receive() override { return static_cast<int>(tape->take(tag::kReceive).number(0)); }
  bool input_waiting() override { return tape->take(tag::kInputWaiting).number(0) != 0; }
  void discard_input() override { tape->take(tag::kDiscard); }
  bool carrier() override { return tape->take(tag::kCarrier).number(0) != 0; }
  // A pollable line polls ready at once, and the door's next look (input_waiting or receive) is
  // answered from the tape.
  int input_fd() const override { return pollable_ ? ready_fd() : -1; }
  bool feed_next() override { return tape->take(tag::kLineFed).number(0) != 0; }
  void close() override { deliver(tape->take(tag::kClose)); }
  bool pollable_ = true;

 private:
  // The door's pending bytes go to the replayed output, the recorded ones to
  // the recorded output. Returns the recorded flush's result.
  bool deliver(const Event& event) {
    tape->result().sent += pending_;
    // Both sides grow flush by flush, so same_call can compare the whole output at the end.
    tape->result().recorded += event.bytes;
    pending_.clear();
    return event.number(0) != 0;
  }
  std::string pending_;
};

std::unique_ptr<platform::Line> replay_open(int kind, int* error = nullptr) {
  const Event& e = tape->take(tag::kOpenLine);
  // The kind must match the recorded one (0 stdio, 1 socket, 2 serial).
  if (e.number(0) != kind) throw Diverged("the call opened another kind of line");
  if (e.number(1) == 0) {
    // Only serial opens have somewhere to put the error; the others just get null.
    if (error) *error = static_cast<int>(e.number(2));
    return nullptr;
  }
  auto line = std::make_unique<ReplayLine>();
  line->pollable_ = e.number(3) != 0;
  return line;
}

class ReplayKeyboard : public platform::Keyboard {
 public:
  bool key_waiting() override { return tape->take(tag::kKeyWaiting).number(0) != 0; }
  int read_key() override { return static_cast<int>(tape->take(tag::kKey).number(0)); }
  int input_fd() const override { return pollable_ ? ready_fd() : -1; }
  bool feed_next() override { return tape->take(tag::kKeysFed).number(0) != 0; }
  // Changed only by the keyboard tap installed in set_devices.
  bool pollable_ = false;
};

// One per process, reset by set_devices before each replay.
ReplayKeyboard keyboard;

// Each flag is up from the look at which the recording first saw it up.
bool signal_seen[2];

bool replay_signal(platform::SignalFlag flag, bool) {
  int which = flag == platform::SignalFlag::hangup ? 0 : 1;
  // The real flag is ignored: a flag rises only when the next event is its signal, and then stays
  // up for the rest of the replay, matching the recorder's one event per flag.
  if (tape != nullptr && !signal_seen[which] && tape->next_is(tag::kSignal) &&
      tape->peek().number(0) == which) {
    tape->take(tag::kSignal);
    signal_seen[which] = true;
  }
  return signal_seen[which];
}

using platform::FileStatus;

FileStatus replay_read(const std::string& path, uint64_t offset, size_t count, std::string& out) {
  const Event& e = tape->take(tag::kRead);
  size_t nul = e.bytes.find('\0');
  // The path before the NUL, the offset and the count must all match the recorded read.
  if (nul == std::string::npos || std::string_view(e.bytes).substr(0, nul) != path ||
      e.number(0) != static_cast<int64_t>(offset) || e.number(1) != static_cast<int64_t>(count)) {
    throw Diverged("the call read " + path + " where the recording read " +
                   e.bytes.substr(0, nul));
  }
  FileStatus status;
  int64_t kind = e.number(2);
  // Kinds outside ok..unwritable are refused before the cast to the enum.
  if (kind < FileStatus::ok || kind > FileStatus::unwritable) throw Diverged("a damaged file read");
  status.kind = static_cast<FileStatus::Kind>(kind);
  status.error = static_cast<int>(e.number(3));
  status.size = static_cast<uint64_t>(e.number(4));
  status.needed = static_cast<uint64_t>(e.number(5));
  // Bytes are given back only for a successful status, since recorded_read stored them only then.
  if (status) out = e.bytes.substr(nul + 1);
  return status;
}

// True for a file name without a directory, fit to be made in the scratch
// directory.
bool plain_name(std::string_view name) {
  if (name.empty() || name == "." || name == ".." || name.size() > 255) return false;
  return name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

// Writes into the working directory each plain-named file as the recording
// first read it, piece by piece where the call read parts of it.
void write_first_reads(const std::vector<Event>& events) {
  std::map<std::string, std::string> files;
  std::map<std::string, std::vector<bool>> known;
  for (const Event& e : events) {
    if (e.tag != tag::kRead || e.number(2) != FileStatus::ok) continue;
    size_t nul = e.bytes.find('\0');
    if (nul == std::string::npos) continue;
    std::string name = e.bytes.substr(0, nul);
    int64_t offset = e.number(0);
    std::string_view bytes = std::string_view(e.bytes).substr(nul + 1);
    // Skips names with a directory and offsets below zero or above 1<<24, which bounds the memory
    // used.
    if (!plain_name(name) || offset < 0 || offset > (1 << 24)) continue;
    std::string& file = files[name];
    std::vector<bool>& seen = known[name];
    size_t end = static_cast<size_t>(offset) + bytes.size();
    if (file.size() < end) {
      file.resize(end);
      seen.resize(end);
    }
    for (size_t i = 0; i < bytes.size(); ++i) {
      // The first read of each byte wins: after 5 bytes read at offset 10 and then 20 bytes at
      // offset 0, bytes 10-14 keep the first read's values and the file is 20 bytes long. Bytes no
      // read covered stay zero.
      if (seen[offset + i]) continue;
      file[offset + i] = bytes[i];
      seen[offset + i] = true;
    }
  }
  for (const auto& [name, bytes] : files) {
    // O_NOFOLLOW refuses a symbolic link at the name; a file that cannot be opened is skipped.
    int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) continue;
    [[maybe_unused]] ssize_t ignored = write(fd, bytes.data(), bytes.size());
    close(fd);
  }
}

// The settings of the recorded call, and no others.
void set_settings(const std::vector<Event>& events) {
  // Removed so the replayed call does not record itself.
  unsetenv("ORVEK_RECORD");
  // Cleared first so the replaying process's own settings cannot reach the call.
  for (const char* name : kRecordedSettings) unsetenv(name);
  for (const Event& e : events) {
    if (e.tag != tag::kSetting) continue;
    size_t equals = e.bytes.find('=');
    // Entries without a name are skipped, and only names in kRecordedSettings are set back.
    if (equals == std::string::npos || equals == 0) continue;
    std::string name = e.bytes.substr(0, equals);
    for (const char* known : kRecordedSettings) {
      if (name == known) setenv(known, e.bytes.c_str() + equals + 1, 1);
    }
  }
}

void set_devices() {
  static ReplayClock clock;
  reset_call();
  platform::reset_signals_for_testing();
  // Starts from fresh device state: no line, no console and a default screen.
  devices.line.reset();
  devices.console.reset();
  devices.screen = platform::Screen();
  devices.clock = &clock;
  keyboard.pollable_ = false;
  signal_seen[0] = signal_seen[1] = false;
  devices.keyboard = &keyboard;
  devices.keyboard_tap = [](platform::Keyboard& keys) -> platform::Keyboard& {
    // Takes a keyboard event only when it is next, since the recorder wrote one only at a change;
    // the door keeps the keyboard it passed in.
    if (tape->next_is(tag::kKeyboard)) keyboard.pollable_ = tape->take(tag::kKeyboard).number(0) != 0;
    return keys;
  };
  devices.open_stdio_line = [] { return replay_open(0); };
  devices.open_socket_line = [](int, std::string&) { return replay_open(1); };
  devices.open_serial_line = [](const std::string&, long, int& error) {
    return replay_open(2, &error);
  };
  // Ignores the door's outcome and returns the recorded one.
  devices.in_play_tap = [](int) { return static_cast<int>(tape->take(tag::kInPlay).number(0)); };
  devices.run_shell = [](const std::string&, int) {
    return static_cast<int>(tape->take(tag::kShell).number(0));
  };
  devices.real_terminals = false;
  devices.echo_to_stderr = false;
  platform::set_read_hook(replay_read);
  platform::set_signal_hook(replay_signal);
}

void clear_devices() {
  platform::set_read_hook(nullptr);
  platform::set_signal_hook(nullptr);
  devices.keyboard_tap = nullptr;
  devices.in_play_tap = nullptr;
  devices.keyboard = nullptr;
  devices.line.reset();
  tape = nullptr;
}

}  // namespace

ReplayResult replay_call(const std::vector<Event>& events) {
  ReplayResult result;
  for (const Event& e : events) {
    // The last end event gives the recorded code; -1 stays when there is none.
    if (e.tag == tag::kEnd) result.recorded_code = static_cast<int>(e.number(0));
  }
  write_first_reads(events);
  set_settings(events);
  std::vector<std::string> arguments;
  for (const Event& e : events) {
    if (e.tag == tag::kArgument) arguments.push_back(e.bytes);
  }
  std::vector<char*> argv;
  // argv points into `arguments`, which stay alive for the whole run; the list ends in null as
  // argv does.
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  Tape replayed(events, result);
  // Set before set_devices, whose taps read it.
  tape = &replayed;
  set_devices();
  // Skipped in the order the recorder wrote them, before any device event.
  replayed.skip(tag::kArgument);
  replayed.skip(tag::kSetting);
  try {
    result.code = run_call([&] { game_main(static_cast<int>(arguments.size()), argv.data()); });
    // The end event is only checked, never taken; events after it are not compared.
    if (!replayed.next_is(tag::kEnd)) {
      throw Diverged("the call ended where the recording goes on");
    }
  } catch (const Diverged& diverged) {
    // code stays -1 when the divergence was thrown inside run_call.
    result.diverged = diverged.what();
  }
  clear_devices();
  return result;
}

bool same_call(const ReplayResult& result) {
  // All three must hold: no divergence, the same bytes sent and the same exit code.
  return result.diverged.empty() && result.sent == result.recorded &&
         result.code == result.recorded_code;
}

namespace {

std::string escaped(std::string_view bytes) {
  std::string out;
  // Backslash is doubled, printable ASCII kept, every other byte written as \xNN, so a CR shows as
  // \x0d.
  for (unsigned char c : bytes) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c >= 32 && c < 127) {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    }
  }
  return out;
}

}  // namespace

std::string describe_difference(const std::string& sent, const std::string& recorded,
                                size_t context) {
  size_t at = 0;
  while (at < sent.size() && at < recorded.size() && sent[at] == recorded[at]) ++at;
  // Equal strings give an empty text, which main prints as nothing.
  if (at == sent.size() && at == recorded.size()) return "";
  // With context 40 and a difference at 100, the text shows bytes 60-99, then " >>> ", then bytes
  // from 100 on.
  size_t from = at > context ? at - context : 0;
  auto around = [&](const std::string& bytes) {
    std::string before = escaped(std::string_view(bytes).substr(from, at - from));
    std::string after = at < bytes.size() ? escaped(std::string_view(bytes).substr(at, context)) : "";
    // For "abc" against "abcd" the first side reads "abc >>> (ends here)" and the second "abc >>>
    // d".
    return before + " >>> " + (at < bytes.size() ? after : "(ends here)");
  };
  return "the bytes sent first differ at offset " + std::to_string(at) + " (of " +
         std::to_string(sent.size()) + " replayed, " + std::to_string(recorded.size()) +
         " recorded)\n  replayed: " + around(sent) + "\n  recorded: " + around(recorded) + "\n";
}

}  // namespace record
