// Helpers of the shops' tests.
#pragma once

#include <string>
#include <vector>

#include "data/world.h"
#include "tests/support/call_harness.h"

// Starts a remote call of the character in slot 0 holding `gold`.
inline void start(CallHarness& call, double gold, bool color = false) {
  call.new_game();
  call.login(CallHarness::kSysop);
  call.remote(color);
  player().gold = gold;
}

// Types each of `lines` as the answer to one prompt.
inline void type_lines(CallHarness& call, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) call.caller->type(line + "\r");
}
