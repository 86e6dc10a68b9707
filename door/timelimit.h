// The call's time limit and the clock texts.
#pragma once

#include <cstdint>
#include <string>

// Caps timeleft at 30 minutes and fixes endtime from the clock.
void findendtime();

// Recomputes timeleft from the clock, or ends the call when the time is up.
void calctimeleft();

// The idle limit of a remote caller (session.idle_seconds). Returns how many
// seconds the door may wait for input before the limit acts, or -1 when there is
// no limit. When that moment has come it acts first: a minute before the end
// (half-way for limits under two minutes) the caller is warned once and the
// prompt shown again; at the end the call is saved and ends as when the time is
// up, without the gremlin mark.
int idle_seconds_left();

// The caller or the sysop typed something: the idle time starts again.
void note_activity();

// Flushes, then waits until the caller or the sysop has typed something, the line
// is gone or a signal has arrived, or the caller's idle limit acts (a warning, or
// the end of the call).
void wait_for_input();

// Town command "%": shows the date and time.
void currenttime();

// Returns the clock's local date and time as "Mon Jan 08 21:05:09 1990\n".
std::string date_text(int64_t seconds);
