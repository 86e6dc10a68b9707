// One call from start to end: the call's state is reset in one statement, and
// every way out of the call (door/exits.h) unwinds to run_call, which prints the
// goodbye texts, saves what the ending asks for and releases the line and the
// console.
#pragma once

#include <functional>

// Resets every piece of per-call state: the session, the game tables and each
// place's own state.
void reset_call();

// Runs `body` until the call ends. Returns the call's exit code, or -1 when `body`
// returned without ending the call.
int run_call(const std::function<void()>& body);
