// What a won joust brings the caller.
#pragma once

#include <cstdint>

// Returns the experience for a won joust at `level`, drawing one random number:
// the larger reward when the joust took `marvelous` (8 or more) passes. The
// products of the level by 20 and by 30 are taken whole, never wrapped to 16 bits.
double joustexperience(int16_t level, bool marvelous);

// Returns the gold for a won joust at `level`, drawing one random number. Never
// negative.
double joustgold(int16_t level);
