// The Bank of Tew Zeilac: gold kept safe in bank.inf, one balance per slot.
#pragma once

#include <string>

// Town command "$" and the mall's bank letter: the bank menu loop.
void banking();

// One deposit of gold on hand into the caller's balance.
void depositmoney();

// One withdrawal from the caller's balance to gold on hand.
void withdrawmoney();

// Returns `amount` formatted with "%.0f", with a comma between groups of three
// characters counted from the right when the text has four or more characters:
// 1234567 is "1,234,567", 999 stays "999".
std::string addcommas(double amount);
