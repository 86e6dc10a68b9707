// Sizing up the other characters: the quick scan and the arena rating line.
#pragma once

#include <cstdint>

// Town command "Q": the heading, then the listing.
void quickscan();

// Lists every other character with its level, how it compares for jousting and
// for the Mystical Arena, and whether it is dead, pausing every 22 lines.
void scanjoustagain();

// Prints how the character in `slot` compares with the caller for the Mystical
// Arena, and whether it is dead or alive. Prints nothing for the caller's own slot.
void checkforfighting(int16_t slot);
