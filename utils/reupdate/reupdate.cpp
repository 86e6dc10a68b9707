#include "utils/reupdate/reupdate.h"

#include <cstring>

#include "data/gamefiles.h"

int run_reupdate(std::ostream& out) {
  character_rec characters[kSlots];
  std::memset(characters, 0, sizeof characters);
  if (!load_characters(characters)) {
    out << "Notify Sysop --> Character file missing";
    return 0;
  }
  for (character_rec& c : characters) c.dead = 'N';
  out << "Updating Characters Information (AGAIN) for the Day!!\n\n";
  if (!save_characters(characters)) return 0;
  out << "Information has been successfully updated (AGAIN)!!\n\n";
  return 0;
}
