// The recording of a call (.orvrec): everything the call took in from outside,
// in the order the door took it, and every byte the caller was sent.
//
// The file is text lines with byte payloads:
//   ORVEK-RECORDING 1\n           the magic word and the format's version
//   then one event per line: a tag, decimal numbers separated by blanks and,
//   for an event that carries bytes, a last field #<length>; the line's \n is
//   followed by exactly <length> bytes and one more \n.
// A program reads only the version it was built for and refuses any other by
// name (read_tape's error), so an old file is never half understood.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace record {

inline constexpr std::string_view kMagic = "ORVEK-RECORDING";
inline constexpr int kVersion = 1;

// The first line of every recording, "\n" included.
std::string tape_header();

struct Event {
  std::string tag;
  std::vector<int64_t> numbers;
  bool has_bytes = false;
  std::string bytes;

  // Returns the number at `i`, 0 when the event has fewer.
  int64_t number(size_t i) const { return i < numbers.size() ? numbers[i] : 0; }
};

// Appends the encoding of `event` to `out`.
void encode(const Event& event, std::string& out);

// Parses a whole recording. Returns false with `error` saying where and why
// (another format version, a damaged line, a payload cut short) and leaves
// `events` with what came before.
bool read_tape(std::string_view file, std::vector<Event>& events, std::string& error);

// The tags of events (record/recorder.h and record/replay_devices.h agree on them).
namespace tag {
inline constexpr const char* kArgument = "arg";       // #bytes: one argument, argv[0] first
inline constexpr const char* kSetting = "env";        // #bytes: NAME=VALUE of a setting that is set
inline constexpr const char* kNow = "now";            // seconds
inline constexpr const char* kLocalTime = "tm";       // seconds sec min hour mday mon year wday yday isdst
inline constexpr const char* kSleep = "sleep";        // seconds watching(0/1)
inline constexpr const char* kOpenLine = "open";      // kind(0 stdio, 1 socket, 2 serial) opened(0/1) error pollable(0/1)
inline constexpr const char* kInputWaiting = "lw";    // 0/1
inline constexpr const char* kReceive = "lr";         // byte, -1 for none
inline constexpr const char* kCarrier = "lc";         // 0/1
inline constexpr const char* kFlush = "lf";           // result(0/1) #bytes sent
inline constexpr const char* kDiscard = "ld";         //
inline constexpr const char* kClose = "lx";           // #bytes sent by the close
inline constexpr const char* kLineFed = "lnext";    // an in-memory line's script went on (0/1)
inline constexpr const char* kKeysFed = "knext";    // an in-memory keyboard's script went on (0/1)
inline constexpr const char* kKeyboard = "kb";        // 1: the keyboard in use can be polled
inline constexpr const char* kKeyWaiting = "kw";      // 0/1
inline constexpr const char* kKey = "kr";             // key word
inline constexpr const char* kSignal = "sig";         // 0 hangup, 1 terminate: first seen
inline constexpr const char* kRead = "read";          // offset count kind errno size needed #path\0bytes
inline constexpr const char* kInPlay = "inplay";     // the outcome of marking the caller in play
inline constexpr const char* kShell = "shell";        // exit status
inline constexpr const char* kEnd = "end";            // the call's exit code
}  // namespace tag

}  // namespace record
