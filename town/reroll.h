// Starting a character over: the new caller's first roll and town command "R".
#pragma once

// Gives the caller's character its starting values and 100 gold in the bank, and
// saves bank.inf and charac.inf.
void statszeroed();

// Town command "R": re-rolls the caller's character after a typed "YES".
void rerollchar();
