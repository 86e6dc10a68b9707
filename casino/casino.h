// The Mistical Casino: town command "G". Roulette, the Slot Room, Russian
// Roulette and the Lottery Room stake gold on hand only.
#pragma once

#include <cstdint>

// The casino's state for one call. The rooms set theirs up again on every entry;
// reset with the rest of the call's state (`casino = CasinoState{}`).
struct CasinoState {
  int16_t warned = 0;      // roulette: an over-large or negative bet was warned this visit
  float maxbet = 0;        // roulette: the house maximum; 0 or less means none
  double pot = 1000.0;     // Russian roulette: what the next pull pays
  int16_t multiplier = 1;  // Russian roulette: k, the factor of the next pot
};

extern CasinoState casino;

// Town command "G": the casino menu until "5".
void gambling();

// Returns `gold` + `amount`, held below infinity: a win never makes gold on hand
// infinite.
double gold_after_win(double gold, double amount);
