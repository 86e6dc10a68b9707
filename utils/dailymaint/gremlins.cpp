#include "utils/dailymaint/gremlins.h"

#include "data/gamefiles.h"
#include "data/random.h"

namespace {

constexpr int kStockWords = kSpells + 1;  // the spells, then cloudsmist

// Returns word i (0-24) of the spell stock.
int16_t& stock_word(character_rec& c, int i) { return i < kSpells ? c.spells[i] : c.cloudsmist; }

void visit(character_rec& c, std::ostream& out) {
  c.gremlinmark = 0;
  out << "Gremlins are at work on " << text_of(c.name) << "!\n";
  c.gold = 0.0;
  for (int i = 0; i < kStockWords; ++i) {
    int16_t& count = stock_word(c, i);
    if (count > 0) count = static_cast<int16_t>(next_random() % count);
  }
}

}  // namespace

void daily_reset(character_rec (&characters)[kSlots], std::ostream& out) {
  for (int slot = 0; slot < kSlots; ++slot) {
    characters[slot].dead = 'N';
    characters[slot].timestoday = 0;
    out << "Updating Character # " << slot + 1 << "\n";
  }
}

void gremlins(character_rec (&characters)[kSlots], std::ostream& out) {
  out << "\nGremlins Are Now At Work at those Dirty Little Characters\n\n";
  bool visited = false;
  for (character_rec& c : characters) {
    if (c.gremlinmark != 1) continue;
    visit(c, out);
    visited = true;
  }
  if (!visited) out << "Gremlins Did No Damage (Characters Must of Been Good Today)\n\n";
}
