// The experience rankings of the daily maintenance: the ladder bulletins and,
// at a re-roll, the top-players lists, in ASCII and ANSI forms.
#pragma once

#include <string>
#include <vector>

#include "data/records.h"

struct RankEntry {
  double experience;
  std::string name;
  int16_t level;
};

// Returns all 20 slots (empty ones included) in listing order, rank 1 first:
// the game's exchange sort into rising experience, read from the end.
std::vector<RankEntry> rank_characters(const character_rec (&characters)[kSlots]);

inline constexpr const char* kLadderTitle = "Y E   O L D   L A D D E R   S Q U I R E";
inline constexpr const char* kTopPlayersTitle = "Tharnviks Top Players";

// Returns the ASCII list: "\n" line ends, under the ladder title or, with
// `top_players`, the top-players title.
std::string ascii_rankings(const std::vector<RankEntry>& entries, bool top_players);

// Returns the ANSI list, coloured, ending in the reset code.
std::string ansi_rankings(const std::vector<RankEntry>& entries, bool top_players);
