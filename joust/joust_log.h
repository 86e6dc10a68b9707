// Showing the day's joust log (data/arena_logs.h) to the caller.
#pragma once

// Pages the joust log to the caller: the .ans form for a colour caller, else the
// .asc form. A log that cannot be opened shows a line saying there are no jousts.
void viewjousts();
