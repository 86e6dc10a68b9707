// The ways out of a call. None of them saves or closes anything here: each throws
// CallEnded, which unwinds the whole call to the one place that finishes it (the
// game's call runner), so that the terminal functions never call up into the game
// and tests can run a whole call in memory and see how it ended.
#pragma once

#include <string>

// How a call ended; decides what the finish does before the process ends.
enum class Ending {
  aborted,       // before the game was under way: nothing is saved
  to_bbs,        // quit, time up, Alt-X, a fatal condition: save, "Returning to BBS...."
  carrier_lost,  // the caller dropped the line: gremlin mark, then as to_bbs
  adventure,     // the Adventure hand-off: save, "Loading Adventure...."
};

// Thrown by the exit routines; main() returns `code` as the exit code.
struct CallEnded {
  int code;
  Ending how;
};

// The common exit: resets the local attribute, then returntobbs.
[[noreturn]] void exitit();

// Ends the call back to the BBS with exit code 0 (the character table is saved).
[[noreturn]] void returntobbs();

// Ends the call after the caller dropped the line.
[[noreturn]] void carrierlost();

// The exit of the Adventure hand-off.
[[noreturn]] void exitit2();
[[noreturn]] void exit_term2();

// Town and castle command "A": saves, writes adventur.inf for the Adventure door
// and ends.
[[noreturn]] void enableadventure();

// Ends the call with `code` without saving anything (failures during start-up).
[[noreturn]] void end_call(int code);

// Ends the call with exit code 1 without saving anything, because a file of the
// game cannot be used: `problem` names the file and the cause ("charac.inf:
// damaged: 381 of 7640 bytes"). The caller is told that the game is closed for
// repair; the sysop sees the problem on the local screen and standard error.
[[noreturn]] void closed_for_repair(const std::string& problem);

// Releases the caller's line, flushing what the door printed.
void close_port();

// Flushes the line's output and closes the sysop's console (its last screen stays
// readable). The last step of every call.
void release_devices();
