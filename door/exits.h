// The ways out of a call. Each raises CallEnded where the call ends; none of them
// prints, saves or closes anything: the exception unwinds the whole call to the
// one place that finishes it (the game's call runner), which prints the goodbye
// texts, saves what the ending asks for and releases the line. So the terminal
// functions, the time limit and the saves end a call without calling back into
// them, and tests can run a whole call in memory and see how it ended.
#pragma once

#include <string>

// How a call ended; decides what the finish does before the process ends.
enum class Ending {
  aborted,            // before the game was under way: nothing is saved
  closed_for_repair,  // a file of the game cannot be used: notices, then as aborted
  quit,               // exitit: the local attribute reset, then as to_bbs
  to_bbs,             // Alt-X, SIGTERM, the sysop's terminal gone: save, "Returning to BBS...."
  carrier_lost,       // the caller dropped the line: "Carrier Lost...", gremlin mark, then as to_bbs
  adventure,          // the Adventure hand-off: save, "Loading Adventure...."
};

// Raised by the exit routines; main() returns `code` as the exit code.
struct CallEnded {
  int code;
  Ending how;
  std::string problem;  // closed_for_repair: the file and the cause
};

// The common exit (quit, time up, a fatal condition): the local attribute is
// reset, then as returntobbs.
[[noreturn]] void exitit();

// Ends the call back to the BBS with exit code 0 (the character table is saved).
[[noreturn]] void returntobbs();

// Ends the call after the caller dropped the line.
[[noreturn]] void carrierlost();

// The exit of the Adventure hand-off.
[[noreturn]] void exitit2();
[[noreturn]] void exit_term2();

// Ends the call with `code` without saving anything (failures during start-up).
[[noreturn]] void end_call(int code);

// Ends the call with exit code 1 without saving anything, because a file of the
// game cannot be used: `problem` names the file and the cause ("charac.inf:
// damaged: 381 of 7640 bytes"). The caller is told that the game is closed for
// repair; the sysop sees the problem on the local screen and standard error.
[[noreturn]] void closed_for_repair(const std::string& problem);
