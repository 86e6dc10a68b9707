/*
 * Checks how code page 437 bytes map to UTF-8 text, to a code point and to a printable ASCII
 * fallback. A sample table covers glyph, ASCII, accented and box-drawing bytes. A sweep over bytes
 * 1-255 then checks that the three mappings agree and that the code points are distinct.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/console.h"

namespace platform {
namespace {

struct Cp437Case {
  uint8_t ch;
  const char* utf8;
  char ascii;
};

const Cp437Case kCp437Cases[] = {
    {0x00, " ", ' '},     {0x01, "\u263A", 'o'}, {0x03, "\u2665", '*'}, {0x10, "\u25BA", '>'},
    {0x1F, "\u25BC", 'v'}, {0x41, "A", 'A'},      {0x7E, "~", '~'},      {0x7F, "\u2302", '^'},
    {0x80, "\u00C7", 'C'}, {0x9B, "\u00A2", 'c'}, {0xB0, "\u2591", '#'}, {0xB3, "\u2502", '|'},
    {0xC4, "\u2500", '-'}, {0xC9, "\u2554", '+'}, {0xCD, "\u2550", '='}, {0xDB, "\u2588", '#'},
    {0xE1, "\u00DF", 'B'}, {0xFE, "\u25A0", '#'}, {0xFF, "\u00A0", ' '},
};

TEST(Cp437Test, Table) {
  for (const Cp437Case& c : kCp437Cases) {
    EXPECT_EQ(cp437_to_utf8(c.ch), c.utf8) << int(c.ch);
    EXPECT_EQ(cp437_to_ascii(c.ch), c.ascii) << int(c.ch);
  }
}

// Decodes one UTF-8 character of at most three bytes; -1 when malformed.
long decode_utf8(const std::string& s) {
  auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  auto tail = [&](size_t i) { return (b(i) & 0xC0) == 0x80; };
  if (s.size() == 1 && b(0) < 0x80) return b(0);
  if (s.size() == 2 && (b(0) & 0xE0) == 0xC0 && tail(1)) return (b(0) & 0x1F) << 6 | (b(1) & 0x3F);
  if (s.size() == 3 && (b(0) & 0xF0) == 0xE0 && tail(1) && tail(2)) {
    return (b(0) & 0x0F) << 12 | (b(1) & 0x3F) << 6 | (b(2) & 0x3F);
  }
  return -1;
}

TEST(Cp437Test, EveryCharacterIsOneWellFormedDistinctCodePoint) {
  std::set<long> seen;
  // The sweep starts at 1: the table maps 0x00 to a space, and it is checked there instead.
  for (int ch = 1; ch < 256; ++ch) {
    long code = decode_utf8(cp437_to_utf8(static_cast<uint8_t>(ch)));
    EXPECT_EQ(code, static_cast<long>(cp437_to_unicode(static_cast<uint8_t>(ch)))) << ch;
    EXPECT_TRUE(seen.insert(code).second) << "code point of " << ch << " used twice";
    char ascii = cp437_to_ascii(static_cast<uint8_t>(ch));
    // Every fallback is printable ASCII, and bytes 32-126 fall back to themselves.
    EXPECT_TRUE(ascii >= 32 && ascii <= 126) << ch;
    if (ch >= 32 && ch <= 126) {
      EXPECT_EQ(ascii, ch);
    }
  }
}

}  // namespace
}  // namespace platform
