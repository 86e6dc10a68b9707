// Merlin's Temple: town command "T". One raise of a statistic per visit, paid in
// gold and five minutes of the call.
#pragma once

#include <cstdint>

// Returns the price of a raise for a character of `level` and `wisdom`.
// REQUIRES: wisdom > 0.
double templeprice(int16_t level, int16_t wisdom);

// Town command "T": the whole visit.
void temple();

// One raise of one statistic of the caller's character: four training steps and
// a gain of 4 to 6 points. They charge nothing; temple() charges first.
void raisestrength();
void raiseintelligence();
void raisewisdom();
void raiseagility();
