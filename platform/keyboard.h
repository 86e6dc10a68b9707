// The local keyboard. Keys arrive as BIOS key words: scan code * 256 + character
// code. Extended keys have character code 0: F5 0x3F00, F10 0x4400, Alt-X 0x2D00.
// Enter is 13, Backspace 8, ESC 27.
#pragma once

#include <deque>

namespace platform {

inline constexpr int kKeyF5 = 0x3F00;
inline constexpr int kKeyF10 = 0x4400;
inline constexpr int kKeyAltX = 0x2D00;
inline constexpr int kKeyEnter = 13;
inline constexpr int kKeyBackspace = 8;
inline constexpr int kKeyEscape = 27;

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // True when a key is waiting. Never blocks.
  virtual bool key_waiting() = 0;
  // Returns the next key word. REQUIRES: key_waiting().
  virtual int read_key() = 0;
  // Descriptor to poll for keys, or -1 when there is none to poll.
  virtual int input_fd() const = 0;
  // In-memory keyboards: releases the next scripted keys. Returns false when the
  // script is over. Real keyboards return false.
  virtual bool feed_next() { return false; }
};

// No keyboard at all (a remote session with no sysop console).
class NullKeyboard : public Keyboard {
 public:
  bool key_waiting() override { return false; }
  int read_key() override { return 0; }
  int input_fd() const override { return -1; }
};

// Scripted keys for tests: each press() group is released when the door waits
// with no key waiting; press_now() keys are waiting at once.
class MemoryKeyboard : public Keyboard {
 public:
  void press(std::deque<int> keys) { groups_.push_back(std::move(keys)); }
  void press_now(int key) { waiting_.push_back(key); }
  bool key_waiting() override { return !waiting_.empty(); }
  int read_key() override {
    int key = waiting_.front();
    waiting_.pop_front();
    return key;
  }
  int input_fd() const override { return -1; }
  bool feed_next() override {
    if (groups_.empty()) return false;
    for (int key : groups_.front()) waiting_.push_back(key);
    groups_.pop_front();
    return true;
  }

 private:
  std::deque<int> waiting_;
  std::deque<std::deque<int>> groups_;
};

}  // namespace platform
