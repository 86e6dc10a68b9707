// Waiting for the caller or the sysop: one poll() on the line, the local keyboard
// and the signal pipe. No busy loop.
#pragma once

#include <stdexcept>

#include "platform/clock.h"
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

// As above, but also returns after `seconds` on `clock`. When nothing scripted
// can arrive, the in-memory devices sleep those seconds on the clock instead of
// throwing ScriptExhausted.
void wait_for_input(Line* line, Keyboard& keyboard, Clock& clock, int seconds);

// Waits `seconds` seconds on `clock`, ending early when the line's or the
// keyboard's device hangs up or SIGHUP or SIGTERM arrives. What the caller or
// the sysop types meanwhile stays waiting. `line` may be null.
void pause_watching(Line* line, Keyboard& keyboard, Clock& clock, int seconds);

}  // namespace platform
