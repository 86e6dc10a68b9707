// The decoder of keys and escape sequences, as the consoles drive it: bytes are
// matched as they arrive (more may come) and at the end of input (no more), and
// the same bytes are written to the local screen's ANSI interpreter.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/key_sequences.h"
#include "platform/screen.h"

namespace {

// Matches every key in `bytes`; aborts when a match uses no bytes although no
// more may come, or more bytes than there are.
void decode_all(std::string_view bytes, bool more_may_come) {
  while (!bytes.empty()) {
    platform::KeyMatch match = platform::match_key(bytes, more_may_come);
    if (match.length > bytes.size()) std::abort();
    if (match.length == 0) {
      if (!more_may_come) std::abort();
      match = platform::match_key(bytes, false);
      if (match.length == 0 || match.length > bytes.size()) std::abort();
    }
    bytes.remove_prefix(match.length);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  decode_all(bytes, true);
  decode_all(bytes, false);
  static platform::Screen screen;
  screen = platform::Screen();
  screen.write(bytes);
  return 0;
}
