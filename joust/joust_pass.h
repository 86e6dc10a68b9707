// One pass of a joust: both riders lower their lances and chance decides.
#pragma once

#include <cstdint>

inline constexpr int16_t kPassLost = 0;
inline constexpr int16_t kPassWon = 1;
inline constexpr int16_t kPassMissed = 2;

// Rides one pass against the character in `slot`, after seeding the random
// generator from the clock's whole seconds. The odds depend on the rating
// difference; a difference outside -10..10 takes the odds of the nearest end.
// Returns kPassWon, kPassLost or kPassMissed.
int16_t joustnow(int16_t slot);
