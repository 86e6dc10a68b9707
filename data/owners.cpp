/*
 * The sysop name is checked first and claims slot 0; slot 0's own username is never compared.
 */
#include "data/owners.h"

#include "data/gamefiles.h"

int find_caller_slot(const character_rec (&characters)[kSlots], std::string_view username,
                     std::string_view sysopname) {
  if (!sysopname.empty() && username == sysopname) return 0;
  for (int slot = 1; slot < kSlots; ++slot) {
    const character_rec& c = characters[slot];
    if (c.inuse != 0 && text_of(c.username) == username) return slot;
  }
  return -1;
}
