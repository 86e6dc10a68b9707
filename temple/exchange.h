// Gilligan's Exchange of Information: town command "X". Moves points from one
// statistic to another at a loss; one exchange per visit, no gold, no time.
#pragma once

#include <cstdint>

// Town command "X": the confirmation and the choice of the statistic to raise.
void exchangestats();

// The choice of the statistic to give up for strength, intelligence, wisdom or
// agility; adds the points gained to the target.
void raisestr();
void raiseintel();
void raisewis();
void raiseagil();

// Offers strength, intelligence, wisdom or agility: shows how much can be traded,
// reads the amount and subtracts its cost. Returns the points gained, 0 when
// nothing was traded.
int16_t usestr();
int16_t useintel();
int16_t usewis();
int16_t useagil();
