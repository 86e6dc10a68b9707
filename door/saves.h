// Saving the call's tables (data/world.h) at the game's save points. A save that
// fails during play ends the call; during an exit it is given up quietly.
#pragma once

// Writes the character table to charac.inf, once it has been loaded.
void writeinfo();

// Reads bank.inf into the bank balances; tells the caller when it is missing and
// goes on. A bank.inf that is there but cannot be read whole closes the game for
// repair: the balances are never written over from a table that was not read.
void loadbankinfo();

// Writes the bank balances to bank.inf.
void writebankinfo();
