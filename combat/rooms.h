// The magic rooms of the Corridor of Doom and the Evil Grounds.
#pragma once

#include <cstdint>

// The room at corridor 111: the wizard son raises the maximum hit points.
void extrahitpoints();

// The room with two buttons at corridor 610.
void magicroom610();

// The elevator at corridor 1000. Returns the corridor number the walk goes on
// with (it ends the walk).
int16_t magicroom1000();

// The room at `corridor` that offers a spell, shield, sword, armour or helmet, if
// there is one: runs its offer and returns true. Returns false, doing nothing,
// for any other corridor.
bool offerroom(int16_t corridor);

// Castle item 3: fights at a chosen monster level, each one counted, until the
// caller leaves or no fight is left.
// REQUIRES: a fight is left this call.
void evilground();
