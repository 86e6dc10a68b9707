// Turning what a terminal sends for a key into a BIOS key word. Shared by the
// consoles: the plain console feeds it every byte it reads, the ncurses console
// the bytes its keypad did not recognise.
#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

struct KeyMatch {
  // The BIOS key word, or 0 for a sequence that stands for no key we know.
  int key = 0;
  // Bytes of the input the key used; 0 when more bytes are needed to tell.
  size_t length = 0;
};

// Matches the key at the start of `bytes`. ESC followed by 'x' or 'X', and the
// meta byte 0xF8, are Alt-X; the VT/xterm/Linux sequences of F1 to F10, the
// cursor keys, Home, End, PgUp, PgDn, Ins and Del give their scan code * 256;
// 127 and 8 are Backspace (8); CR and LF are Enter (13); any other byte is
// itself. When `more_may_come` is false, a lone ESC is the ESC key and an
// unfinished sequence is dropped whole (key 0).
// REQUIRES: !bytes.empty().
KeyMatch match_key(std::string_view bytes, bool more_may_come);

}  // namespace platform
