#include "data/owners.h"

#include <gtest/gtest.h>

#include "data/character_reset.h"
#include "data/gamefiles.h"

namespace {

// A new game (every owner "Tharnviks", slot 0 the sysop's) with two callers.
struct Table {
  character_rec characters[kSlots];
  Table() {
    for (int slot = 0; slot < kSlots; ++slot) {
      characters[slot] = new_game_character("Someone");
      set_text(characters[slot].username, kFreeSlotUsername);
    }
    characters[0].inuse = kSysopSlotInUse;
    set_text(characters[3].username, "Jane Doe");
    characters[3].inuse = 1;
    set_text(characters[7].username, "JOHN SMITH");
    characters[7].inuse = 1;
  }
};

TEST(Owners, EachCallerFindsOnlyTheirOwnSlot) {
  Table t;
  struct Case {
    const char* username;
    const char* sysopname;
    int slot;
  } cases[] = {
      {"Jane Doe", "", 3},
      {"JOHN SMITH", "", 7},
      {"John Smith", "", -1},   // letter case counts
      {"Jane Doe ", "", -1},    // so do blanks
      {"Tharnviks", "", -1},    // the owner of every free slot and of slot 0
      {"Tharnviks", "Sysop", -1},
      {"", "", -1},             // an empty name matches no free slot either
      {"Sysop", "Sysop", 0},    // the sysop's own BBS name
      {"sysop", "Sysop", -1},
      {"Jane Doe", "Jane Doe", 0},  // the sysop's name takes slot 0 first
      {"Sysop", "", -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(find_caller_slot(t.characters, c.username, c.sysopname), c.slot)
        << "\"" << c.username << "\" with sysop \"" << c.sysopname << "\"";
  }
}

TEST(Owners, AFreedOrNeverUsedSlotBelongsToNobody) {
  Table t;
  set_text(t.characters[12].username, "Old Caller");  // a name left in a free slot
  t.characters[12].inuse = 0;
  EXPECT_EQ(find_caller_slot(t.characters, "Old Caller", ""), -1);
  t.characters[12].inuse = 1;
  EXPECT_EQ(find_caller_slot(t.characters, "Old Caller", ""), 12);
}

}  // namespace
