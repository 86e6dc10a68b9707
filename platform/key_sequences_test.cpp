#include "platform/key_sequences.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/keyboard.h"

namespace platform {
namespace {

struct KeyCase {
  std::string bytes;
  bool more_may_come;
  int key;
  size_t length;
};

const KeyCase kKeyCases[] = {
    {"\e[15~", true, kKeyF5, 5},
    {"\e[21~", true, kKeyF10, 5},
    {"\e[15~abc", true, kKeyF5, 5},  // only the first key
    {"\e[[E", true, kKeyF5, 4},       // Linux console
    {"\e[11~", true, 0x3B00, 5},      // F1
    {"\eOP", true, 0x3B00, 3},        // F1, SS3 form
    {"\e[20~", true, 0x4300, 5},      // F9
    {"\e[A", true, 0x4800, 3},        // cursor up
    {"\eOB", true, 0x5000, 3},        // cursor down, application mode
    {"\ex", true, kKeyAltX, 2},
    {"\eX", false, kKeyAltX, 2},
    {"\xF8", true, kKeyAltX, 1},      // meta x
    {"\e", true, 0, 0},               // ESC alone: wait for more
    {"\e", false, kKeyEscape, 1},
    {"\e[15", true, 0, 0},            // unfinished: wait for more
    {"\e[15", false, 0, 4},           // unfinished and nothing more: dropped
    {"\eO", false, 0, 2},
    {"\e\e[21~", true, kKeyEscape, 1},
    {"\ea", true, kKeyEscape, 1},     // ESC, then 'a' as its own key
    {"\e[15;2~", true, 0, 7},         // Shift-F5 is no key of ours
    {"\e[1\r", true, 0, 3},           // a broken sequence ends at the CR
    {"\e[123456789012345678", true, 0, 20},  // too long to be a key
    {"\x7F", true, kKeyBackspace, 1},
    {"\b", true, kKeyBackspace, 1},
    {"\r", true, kKeyEnter, 1},
    {"\n", true, kKeyEnter, 1},
    {"a", true, 'a', 1},
    {"~", true, '~', 1},
    {"\x03", true, 3, 1},
};

TEST(KeySequencesTest, Table) {
  for (const KeyCase& c : kKeyCases) {
    KeyMatch match = match_key(c.bytes, c.more_may_come);
    EXPECT_EQ(match.key, c.key) << testing::PrintToString(c.bytes) << " " << c.more_may_come;
    EXPECT_EQ(match.length, c.length) << testing::PrintToString(c.bytes) << " " << c.more_may_come;
  }
}

}  // namespace
}  // namespace platform
