// The Slot Room and its Dark Tower Slot Casino with the Pixie slot.
#pragma once

#include <cstdint>

// The largest Pixie bet.
inline constexpr int16_t kPixieMaxBet = 32000;

// The Slot Room's entrance: the level tests.
void slot();

// The Dark Tower Slot Casino: one choice, then back to the casino menu.
void slot2();

// One pull of the Pixie slot: two numbers; a match pays 50 times the bet.
void pixie();
