// Waiting for the caller or the sysop: one poll() on the line, the local keyboard
// and the signal pipe. No busy loop.
#pragma once

#include <stdexcept>

#include "platform/keyboard.h"
#include "platform/line.h"

namespace platform {

// Thrown when an in-memory call waits for input its script will never give.
struct ScriptExhausted : std::runtime_error {
  ScriptExhausted() : std::runtime_error("the scripted call waits for input that never comes") {}
};

// Returns when a byte from the caller or a key is waiting, when the carrier is
// gone, or when a signal has arrived. `line` may be null (a local session).
// Real devices block in poll(); in-memory devices release their next scripted
// piece instead, and throw ScriptExhausted when nothing can ever arrive.
void wait_for_input(Line* line, Keyboard& keyboard);

}  // namespace platform
