// Sizing up the other characters: the quick scan and the arena rating line.
#pragma once

#include <cstdint>

// Prints how the character in `slot` compares with the caller for the Mystical
// Arena, and whether it is dead or alive. Prints nothing for the caller's own slot.
void checkforfighting(int16_t slot);
