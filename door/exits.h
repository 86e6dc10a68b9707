// The ways out of a call. Each saves the character table once it has been loaded,
// releases the caller's line and ends the call with exit code 0. The process ends
// by unwinding to main() with CallEnded, so that tests can run a whole call in
// memory and see how it ended.
#pragma once

// Thrown by the exit routines; main() returns `code` as the exit code.
struct CallEnded {
  int code;
};

// The common exit: resets the local attribute, then returntobbs.
[[noreturn]] void exitit();

// "Returning to BBS....", closes the line, saves the character table, exit 0.
[[noreturn]] void returntobbs();

// The exit of the Adventure hand-off.
[[noreturn]] void exitit2();
[[noreturn]] void exit_term2();

// Town command "A": saves, writes adventur.inf for the Adventure door and ends.
[[noreturn]] void enableadventure();

// Ends the process with `code`: the console is closed (its last screen stays
// readable) and the line's output is flushed. Saves nothing.
[[noreturn]] void end_call(int code);
