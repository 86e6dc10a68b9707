// The experience rankings of the daily maintenance: the ladder bulletins and,
// at a re-roll, the top-players lists, in ASCII and ANSI forms.
#pragma once

#include <string>
#include <vector>

#include "data/ranking.h"

inline constexpr const char* kLadderTitle = "Y E   O L D   L A D D E R   S Q U I R E";
inline constexpr const char* kTopPlayersTitle = "Tharnviks Top Players";

// Returns the ASCII list: "\n" line ends, under the ladder title or, with
// `top_players`, the top-players title.
std::string ascii_rankings(const std::vector<RankEntry>& entries, bool top_players);

// Returns the ANSI list, coloured, ending in the reset code.
std::string ansi_rankings(const std::vector<RankEntry>& entries, bool top_players);
