// Helpers shared by the jousting tests: a small roster in a call, seconds whose
// first draw is known, and the expected bytes of a dialogue in either colour mode.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "data/gamefiles.h"
#include "data/random.h"
#include "data/world.h"
#include "tests/support/call_harness.h"

namespace joust_test {

inline constexpr int16_t kAnn = 3;  // the caller
inline constexpr int16_t kBob = 7;

// Gives `slot` to a caller whose user name and character name are both `name`.
inline void give_slot(int16_t slot, const char* name) {
  set_text(world.character[slot].name, name);
  set_text(world.character[slot].username, name);
  world.character[slot].inuse = 1;
}

// A call by Ann (slot 3) in a new game where Bob holds slot 7; every other slot is
// a new game's unused "Slot".
struct AnnCalls {
  explicit AnnCalls(bool colour) {
    call.new_game();
    give_slot(kAnn, "Ann");
    give_slot(kBob, "Bob");
    call.login("Ann");
    call.remote(colour);
  }
  CallHarness call;
};

// Returns the first second from CallHarness::kStart on whose first draw after
// seeding from it satisfies `wanted`.
inline int64_t second_where(const std::function<bool(int draw)>& wanted) {
  for (int64_t second = CallHarness::kStart;; ++second) {
    seed_random(static_cast<uint16_t>(second));
    if (wanted(next_random())) return second;
  }
}

// The bytes a caller receives, colour sequences included when `colour` is set.
class Transcript {
 public:
  explicit Transcript(bool colour) : colour_(colour) {}
  Transcript& red(std::string_view t) { return paint("\x1b[31m", t); }
  Transcript& blue(std::string_view t) { return paint("\x1b[35m", t); }
  Transcript& magenta(std::string_view t) { return paint("\x1b[36m", t); }
  Transcript& yellow(std::string_view t) { return paint("\x1b[33m", t); }
  Transcript& white(std::string_view t) { return paint("\x1b[37m", t); }
  Transcript& green(std::string_view t) { return paint("\x1b[32m", t); }
  // What the caller typed, echoed without a colour change.
  Transcript& typed(std::string_view t) {
    text_ += t;
    return *this;
  }
  const std::string& str() const { return text_; }

 private:
  Transcript& paint(const char* sequence, std::string_view t) {
    if (colour_) text_ += sequence;
    text_ += t;
    return *this;
  }
  bool colour_;
  std::string text_;
};

}  // namespace joust_test
