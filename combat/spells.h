// Casting the caller's spells: in a monster fight and at rest in the corridor.
#pragma once

// A spell in a fight against a monster of power `monster_power`. Returns 0 when
// the fight is over (the monster dead or the caller teleported away), else 1.
int castspell(double monster_power);

// A spell at rest in the corridor. Returns 0 only after a successful
// Teleportation, else non-zero.
int movecastspell();
