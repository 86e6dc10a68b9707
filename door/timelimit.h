// The call's time limit and the clock texts.
#pragma once

#include <cstdint>
#include <string>

// Caps timeleft at 30 minutes and fixes endtime from the clock.
void findendtime();

// Recomputes timeleft from the clock, or ends the call when the time is up.
void calctimeleft();

// Town command "%": shows the date and time.
void currenttime();

// Returns the clock's local date and time as "Mon Jan 08 21:05:09 1990\n".
std::string date_text(int64_t seconds);
