// The lottery: a ten-character ticket against a freshly drawn ten-digit number.
#pragma once

#include <string>

// The free ticket offered at log-in.
void lottery();

// The Lottery Room of the casino: a ticket for 1500 gold.
void gamblelottery();

// Draws the winning number, shows it and pays the prizes for `ticket`.
void lotterycompare(const std::string& ticket);

// The prize for `exact` matches (0-10).
double lottery_prize(int exact);
