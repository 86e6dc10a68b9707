// The Magic Castle's state for one call, shared by the corridor, the monster
// fight, the spells, the magic rooms, the Evil Grounds and the Mystical Arena.
// Reset with the rest of the call's state (`combat = CombatState{}`).
#pragma once

#include <cstdint>

#include "data/records.h"

// The corridor number that ends a walk of the Corridor of Doom after the event
// that set it (stairs, the elevator, the wizard, Teleportation).
inline constexpr int16_t kLeaveCorridor = 32224;

struct CombatState {
  int16_t fights = 0;       // fights used during this call
  int16_t counter = 0;      // corridor number of the walk, or the Evil Grounds' level
  int16_t teleported = 0;   // set by Teleportation until the castle menu shows again
  int16_t resurrected = 0;  // set by Resurrection until a death consumes it
  double hphit = 0;         // damage of the blow being dealt
  monster_rec monster = {}; // the monster being fought
};

extern CombatState combat;
