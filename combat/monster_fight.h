// A fight against a monster of monster.inf: the draw of the monster, who strikes
// first, the rounds, the monster's death with its rewards and the player's death.
#pragma once

#include <cstdint>

// Chooses the monster for `combat.counter`, announces it and runs the fight with
// encounter number `n`.
void getmonster(int16_t n);

// Reads record `i` of monster.inf into `combat.monster`; ends the call when the
// file cannot be read.
void loadmonsterinfo(int16_t i);

// Runs the fight with encounter number `n` until it ends.
void whosfirst(int16_t n);

// One melee round against a monster of power `monster_power`. Returns 0 when the
// fight is over, 1 when it goes on.
int fightmonster(double monster_power);

// The caller's blow, into `combat.hphit`.
void calculationforfight();

// The blow of the character in `slot` (the arena's opponent), into
// `combat.hphit`; returns it truncated to a whole number.
int32_t calculationformonster(int16_t slot);

// Returns 1, after paying the rewards, when the monster is dead; else 0.
int checkmonsterdead();

// Reports the monster's blow already taken from the caller's hit points, and
// handles the caller's death.
void checkdead();
