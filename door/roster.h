// Loading and saving the game state, finding the caller's character, creating one
// for a new caller, the login configuration screen and re-rolling a character.
#pragma once

#include <cstdint>

void loadconfigfile();
void loadinfo();
void comparenames();
void getname();
void title();
void configuration();
void writeconfigfile();
void writeinfo();
void loadbankinfo();
void writebankinfo();
void statszeroed();
void rerollchar();

// Jousts fought by the caller in this call (kept by the jousting arena).
extern int16_t jouststoday;
