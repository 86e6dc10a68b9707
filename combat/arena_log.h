// The Mystical Arena's daily log, mystical.asc and mystical.ans.
#pragma once

#include <cstdint>

// Pages the arena log to the caller: the .ans form for a colour caller, else the
// .asc form. Shows nothing when it cannot be opened.
void viewdungeon();

// Appends to both forms of the arena log the duel of the caller against the
// character in `slot`, won by the caller. A form that cannot be appended to is
// skipped.
void writedungeonwin(int16_t slot);

// The same for a duel won by the character in `slot`.
void writedungeonloss(int16_t slot);
