// Talking to the caller and the local screen. The six colour print functions send
// a text to the caller (with its colour sequence when the caller takes colour) and
// mirror it on the local screen; in a local session, or before the port is open,
// they write to the local screen only.
#pragma once

#include <string>
#include <string_view>

void pred(std::string_view text);
void pblue(std::string_view text);
void pmagenta(std::string_view text);
void pyellow(std::string_view text);
void pwhite(std::string_view text);
void pgreen(std::string_view text);

// Sends a text without a colour change (also to the local screen). A lost
// carrier ends the call (testcarrier); the line's device is asked once between
// two flushes of the line (flush_output), signals at every text.
void DisplayLine(std::string_view text);

// Sends a colour sequence to the caller only; a lost line drops it.
void change_remote_color(std::string_view sequence);

// Sends bytes to the caller (nothing in a local session or before the port is
// open): CP437 goes as UTF-8 when the caller's terminal takes it. Keeps track of
// the caller's current line for redraw_prompt().
void send_to_caller(std::string_view bytes);

// Sends one character of a screen file: a CR or LF goes to the caller as CR LF,
// and a line end that repeats the previous one is not sent again.
void DisplayChar(char ch);

// Ends the call when the caller is gone (carrierlost: the finish sets the gremlin
// mark), when the sysop's terminal of a local session is gone or when the door
// has been told to stop (returntobbs).
void testcarrier();

// Writes text on the local screen only, through its ANSI interpreter.
void local_write(std::string_view text);

// Writes a notice for the sysop: on the local screen, and on standard error
// unless standard error is where the caller is (the same file as standard input
// or output, as a BBS that runs its doors on a pty leaves it).
void sysop_notice(std::string_view text);

// Writes text to the process's standard output (after the caller's pending
// output). When that is where the caller is, or may be, the sysop gets a copy on
// the local screen or standard error.
void print_stdout(std::string_view text);

// Returns the printf-style formatting of the arguments, whatever its length.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Writes pending output to the caller and brings the sysop's console up to date.
void flush_output();

// Shows the prompt of the line being read, and what is typed so far, again on a
// new line (on the local screen, and to the caller in a remote session). Does
// nothing when no line is being read.
void redraw_prompt();

// Flushes, then waits `seconds` seconds on the clock; a caller who hangs up
// meanwhile ends the call at once.
void pause_seconds(int seconds);

// Rings the bell of the sysop's console.
void local_beep();
