// A duel of the Mystical Arena against the stored record of another character,
// the opponent in `world.character[slot]`.
#pragma once

#include <cstdint>

// One exchange of blows with the opponent in `slot`; `difference` is the caller's
// stat total minus the opponent's. Returns 0 when the duel is over, else 1.
int fight(int16_t slot, int32_t difference);

// Returns the damage that a piece of the opponent's protection, drawn at random,
// takes off a blow, and announces it.
int32_t absorb(int16_t slot);

// Prints one of the texts of a miss.
void howhemissed(int16_t slot);

// The opponent's blow at the caller.
void opturntofight(int16_t slot, int32_t difference);

// Returns 1 while the opponent lives. On its death pays the caller the spoils,
// marks it beaten, logs the win, saves, and returns 0.
int checkopdead(int16_t slot);

// Returns while the caller lives. On the caller's death gives the opponent the
// spoils, saves, logs the loss and ends the call.
void checkchardead(int16_t slot);
