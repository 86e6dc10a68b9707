/*
 * Computes joust ratings as wins minus losses, and the difference between another slot's rating
 * and the caller's. It maps a difference to the scan and quick-scan words through a table ordered
 * by upper bound. It also prints a scan entry's name and level lines through session.extra.
 */
#include "joust/opponents.h"

#include <cstdint>
#include <iterator>
#include <string>

#include "data/gamefiles.h"
#include "data/world.h"
#include "door/session.h"
#include "door/terminal.h"

namespace {

// By the rating difference, lowest first.
constexpr JoustWord kJoustWords[] = {
    {-10, "Much lower...\n\r\n\r", "Much lower for jousting..\n\r"},
    {-5, "Lower....\n\r\n\r", "Lower for Jousting..\n\r"},
    {5, "Compareable....\n\r\n\r", "Compareable for Jousting..\n\r"},
    {10, "Greater...\n\r\n\r", "Greater for Jousting..\n\r"},
    {15, "Much Greater.....\n\r\n\r", "Much Greater for Jousting..\n\r"},
    {20, "Almost Unbeatable....\n\r\n\r", "Almost Unbeatable for Jousting..\n\r"},
    {INT32_MAX, "Unbeatable.......\n\r\n\r", "Unbeatable for Jousting..\n\r"},
};

}  // namespace

int16_t joustrating(const character_rec& character) {
  return static_cast<int16_t>(character.joustwins - character.joustlosses);
}

int16_t joustdifference(int16_t slot) {
  return static_cast<int16_t>(joustrating(world.character[slot]) - joustrating(player()));
}

// Returns the first entry whose bound is above d. So d = -10 is not below -10 but is below -5,
// giving Lower, and d = 5 gives Greater. The last bound exceeds any int16_t, so every d finds an
// entry in the loop.
const JoustWord& joustword(int16_t d) {
  for (const JoustWord& w : kJoustWords) {
    if (d < w.below) return w;
  }
  return kJoustWords[std::size(kJoustWords) - 1];
}

void printjoustname(int16_t slot) {
  std::string name(text_of(world.character[slot].name));
  session.extra = format("%s...# %d\n\r", name.c_str(), slot);
  pred(session.extra);
}

void printjoustlevel(int16_t slot) {
  pwhite("Level # ");
  session.extra = format("%d\n\r", world.character[slot].level);
  pyellow(session.extra);
}
