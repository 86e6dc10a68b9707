// Sizing up another character for jousting: joust ratings, the rating difference
// and the words that describe it, and the name and level lines of the scans.
#pragma once

#include <cstdint>

#include "data/records.h"

// Returns a character's joust rating: its wins minus its losses, in 16 bits.
int16_t joustrating(const character_rec& character);

// Returns the rating difference d of the character in `slot`: its rating minus the
// caller's, in 16 bits.
int16_t joustdifference(int16_t slot);

struct JoustWord {
  int32_t below;      // the words apply to differences below this value
  const char* scan;   // in the arena's scan
  const char* quick;  // in the quick scan
};

// Returns the words describing a rating difference `d`.
const JoustWord& joustword(int16_t d);

// Prints the first line of a scan entry: the character's name and slot number.
void printjoustname(int16_t slot);

// Prints the second line of a scan entry: the character's level.
void printjoustlevel(int16_t slot);
