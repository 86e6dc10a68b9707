// The game's ranking of the characters by experience, shared by the rankings
// bulletins of the daily maintenance and the realm's web page.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/records.h"

struct RankEntry {
  double experience;
  std::string name;
  int16_t level;
  int slot;  // where the character sits in charac.inf
};

// Returns all 20 slots (empty ones included) in listing order, rank 1 first:
// the game's exchange sort into rising experience, read from the end. Equal
// experience keeps the order that sort gives.
std::vector<RankEntry> rank_characters(const character_rec (&characters)[kSlots]);
