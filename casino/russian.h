// The Russian Roulette Room: a pot that grows with every pull survived, against
// one chance in three of losing all gold on hand and being thrown out of the game.
#pragma once

#include <cstdint>

// The pot offered at the first pull of a visit.
inline constexpr double kFirstPot = 1000.0;

// The room: pulls until "2".
void russian();

// One pull of the trigger for `pot`. Returns 1 when the caller survives (the pot
// is paid); otherwise takes all gold on hand, saves and ends the call.
int16_t russian2(double pot);
