#include "joust/quickscan.h"

#include "data/world.h"
#include "door/terminal.h"

namespace {

// The four statistics added as 32-bit signed numbers.
int32_t stat_total(const character_rec& c) {
  return int32_t{c.strength} + c.agility + c.wisdom + c.intelligence;
}

struct ArenaWord {
  int32_t below;  // the word applies to differences below this value
  const char* word;
};

// By the caller's stat total minus the other's, lowest first.
constexpr ArenaWord kArenaWords[] = {
    {-30, "Unbeatable for Mistical Arena"},
    {-20, "Almost Unbeatable for Mistical Arena"},
    {-10, "Much Higher for Mistical Arena"},
    {0, "Higher for Mistical Arena"},
    {10, "Compareable for Mistical Arena"},
    {200, "Lower for Mistical Arena"},
};
constexpr const char* kHighestArenaWord = "Much Lower for Mistical Arena";

const char* arena_word(int32_t difference) {
  for (const ArenaWord& w : kArenaWords) {
    if (difference < w.below) return w.word;
  }
  return kHighestArenaWord;
}

}  // namespace

void checkforfighting(int16_t slot) {
  if (slot == world.location) return;
  const character_rec& other = world.character[slot];
  pgreen(arena_word(stat_total(player()) - stat_total(other)));
  if (other.dead == 'Y') {
    pred(" (DEAD)\n\r\n\r");
  } else {
    pmagenta(" (ALIVE)\n\r\n\r");
  }
}
