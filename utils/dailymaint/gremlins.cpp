#include "utils/dailymaint/gremlins.h"

#include "data/gamefiles.h"
#include "data/random.h"

namespace {

// Returns what the gremlins leave of a stock of `count`: a random number below
// it when positive (one draw), else the count itself (no draw).
int16_t shrink(int16_t count) {
  return count > 0 ? static_cast<int16_t>(next_random() % count) : count;
}

void visit(character_rec& c, std::ostream& out) {
  c.gremlinmark = 0;
  out << "Gremlins are at work on " << text_of(c.name) << "!\n";
  c.gold = 0.0;
  for (int i = 0; i < kSpells; ++i) c.spells[i] = shrink(c.spells[i]);
  c.cloudsmist = shrink(c.cloudsmist);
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
