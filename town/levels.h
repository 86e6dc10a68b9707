// Levels: the level a character's experience earns, and the rise of one level
// (with gains in a statistic, hit points and gold) before a town prompt.
#pragma once

#include <cstdint>

// Returns the level earned by the caller's experience at the current level.
int16_t level();

// Raises the caller one level when the experience allows.
void checkfornextlevel();

// Raises the caller's character by one level.
void movelevel();

// Returns the least experience at which a character of `current_level` earns the
// next level.
double next_level_experience(int16_t current_level);
