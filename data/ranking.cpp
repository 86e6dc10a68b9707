/*
 * Builds one entry per slot and exchange-sorts the entries into rising experience, swapping only
 * when an earlier entry has strictly more, then returns them reversed.
 */
#include "data/ranking.h"

#include <utility>

#include "data/gamefiles.h"

std::vector<RankEntry> rank_characters(const character_rec (&characters)[kSlots]) {
  std::vector<RankEntry> table;
  for (int slot = 0; slot < kSlots; ++slot) {
    const character_rec& c = characters[slot];
    table.push_back({c.experience, std::string(text_of(c.name)), c.level, slot});
  }
  for (int i = 0; i < kSlots - 1; ++i) {
    for (int j = i + 1; j < kSlots; ++j) {
      // Strict '>' means equal entries are never swapped with each other.
      if (table[i].experience > table[j].experience) std::swap(table[i], table[j]);
    }
  }
  return std::vector<RankEntry>(table.rbegin(), table.rend());
}
