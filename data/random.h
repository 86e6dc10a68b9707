// The game's random generator: a 32-bit linear congruential state giving 15-bit
// results. One generator per process; it starts with state 1, so a program that
// never seeds it draws the same sequence on every run (346, 130, 10982, 1090, ...).
#pragma once

#include <cstdint>

// Sets the state to `seed` (a 16-bit value, as the game seeds it).
void seed_random(uint16_t seed);

// Advances the state and returns the next result, 0 to 32767.
int next_random();

// Returns the generator to its state at program start (state 1), so a run of a
// program driven in-process draws what a fresh process would.
void reset_random();
