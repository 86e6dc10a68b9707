#include "joust/quickscan.h"

#include "data/world.h"
#include "door/input.h"
#include "door/terminal.h"
#include "joust/opponents.h"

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

constexpr int kPageLines = 22;

// Counts the listing's lines and pauses with "-More-" when a page is full: when a
// raise reaches 22, and when an entry ends at 21.
class LineCounter {
 public:
  void raise() {
    if (++count_ == kPageLines) pause();
  }
  void lower() { --count_; }
  void end_entry() {
    if (++count_ >= kPageLines - 1) pause();
  }

 private:
  void pause() {
    pwhite("-More-");
    getstring();
    pwhite("\n\r");
    count_ = 0;
  }
  int count_ = -1;
};

}  // namespace

void quickscan() {
  pwhite("\n\r");
  pyellow("          Q U I C K  S C A N          ");
  pwhite("\n\r");
  pyellow("Scanning for possible Opponents..");
  pwhite("\n\r\n\r");
  scanjoustagain();
}

void scanjoustagain() {
  LineCounter lines;
  for (int16_t slot = 0; slot < kSlots; ++slot) {
    lines.raise();
    if (slot == world.location) {
      lines.lower();
      continue;
    }
    printjoustname(slot);
    lines.raise();
    printjoustlevel(slot);
    lines.raise();
    pgreen(joustword(joustdifference(slot)).quick);
    lines.raise();
    checkforfighting(slot);
    lines.end_entry();
  }
}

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
