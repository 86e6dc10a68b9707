// The Roulette Room: odd or even at even money, up to the house maximum of
// THARNVIK.GBL.
#pragma once

// The maximum bet when THARNVIK.GBL cannot be read.
inline constexpr float kDefaultMaxBet = 10000000;

// The room: bets until a bet of 0, no gold, or the bouncers.
void roulette();

// One spin for `bet` (used in single precision): odd or even, paid even money.
void oddeven(double bet);
