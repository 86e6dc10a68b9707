#include "platform/key_sequences.h"

#include "platform/keyboard.h"

namespace platform {
namespace {

constexpr char kEsc = 27;
// An escape sequence longer than this is not a key; it is dropped.
constexpr size_t kLongestSequence = 16;

struct NamedSequence {
  std::string_view bytes;  // after the ESC
  int key;
};

constexpr int scan(int code) { return code * 256; }

// What terminals send for the keys we know, after the ESC.
constexpr NamedSequence kSequences[] = {
    // F1 to F10 as xterm and VT220 send them.
    {"[11~", scan(0x3B)}, {"[12~", scan(0x3C)}, {"[13~", scan(0x3D)}, {"[14~", scan(0x3E)},
    {"[15~", kKeyF5},     {"[17~", scan(0x40)}, {"[18~", scan(0x41)}, {"[19~", scan(0x42)},
    {"[20~", scan(0x43)}, {"[21~", kKeyF10},
    // F1 to F5 of the Linux console, F1 to F4 of xterm (SS3).
    {"[[A", scan(0x3B)},  {"[[B", scan(0x3C)},  {"[[C", scan(0x3D)},  {"[[D", scan(0x3E)},
    {"[[E", kKeyF5},      {"OP", scan(0x3B)},   {"OQ", scan(0x3C)},   {"OR", scan(0x3D)},
    {"OS", scan(0x3E)},
    // Up, down, right, left, in normal and application mode.
    {"[A", scan(0x48)},   {"[B", scan(0x50)},   {"[C", scan(0x4D)},   {"[D", scan(0x4B)},
    {"OA", scan(0x48)},   {"OB", scan(0x50)},   {"OC", scan(0x4D)},   {"OD", scan(0x4B)},
    // Home and End, then Home, Ins, Del, End, PgUp, PgDn of the VT220 keypad.
    {"[H", scan(0x47)},   {"[F", scan(0x4F)},   {"OH", scan(0x47)},   {"OF", scan(0x4F)},
    {"[1~", scan(0x47)},  {"[2~", scan(0x52)},  {"[3~", scan(0x53)},  {"[4~", scan(0x4F)},
    {"[5~", scan(0x49)},  {"[6~", scan(0x51)},
};

int named_key(std::string_view after_esc) {
  for (const NamedSequence& s : kSequences) {
    if (s.bytes == after_esc) return s.key;
  }
  return 0;
}

int single_byte_key(unsigned char byte) {
  switch (byte) {
    case 127:
    case 8:
      return kKeyBackspace;
    case 10:
    case 13:
      return kKeyEnter;
    case 0xF8:
      return kKeyAltX;
    default:
      return byte;
  }
}

// Returns the length of the CSI sequence starting at bytes[0] == ESC,
// bytes[1] == '[', or 0 when it is not finished within `bytes`.
size_t csi_length(std::string_view bytes) {
  size_t i = 2;
  // The Linux console's function keys: ESC [ [ A.
  if (i < bytes.size() && bytes[i] == '[') ++i;
  for (; i < bytes.size(); ++i) {
    unsigned char c = bytes[i];
    if (c >= 0x40 && c <= 0x7E) return i + 1;
    if (c < 0x20 || c > 0x3F) return i;  // not a sequence byte: it ends here
  }
  return 0;
}

KeyMatch match_escape(std::string_view bytes, bool more_may_come) {
  if (bytes.size() == 1) {
    return more_may_come ? KeyMatch{} : KeyMatch{kKeyEscape, 1};
  }
  char second = bytes[1];
  if (second == 'x' || second == 'X') return {kKeyAltX, 2};
  size_t length = 0;
  if (second == '[') {
    length = csi_length(bytes);
  } else if (second == 'O') {
    length = bytes.size() >= 3 ? 3 : 0;
  } else {
    return {kKeyEscape, 1};  // ESC, then a key of its own
  }
  if (length == 0) {
    if (bytes.size() >= kLongestSequence) return {0, bytes.size()};
    return more_may_come ? KeyMatch{} : KeyMatch{0, bytes.size()};
  }
  return {named_key(bytes.substr(1, length - 1)), length};
}

}  // namespace

KeyMatch match_key(std::string_view bytes, bool more_may_come) {
  if (bytes[0] == kEsc) return match_escape(bytes, more_may_come);
  return {single_byte_key(static_cast<unsigned char>(bytes[0])), 1};
}

}  // namespace platform
