// The starting values of a character, shared by the new game, the daily
// maintenance's re-roll of the whole game and the door's re-roll of one character.
#pragma once

#include "data/records.h"

inline constexpr double kStartingBankBalance = 100.0;  // every slot's balance after a reset
inline constexpr int16_t kStartingRerollDays = 60;      // config_rec.rerolldays of a new game
inline constexpr const char* kFreeSlotUsername = "Tharnviks";  // owner of no slot
inline constexpr int16_t kSysopSlotInUse = 89;          // character_rec.inuse of slot 0

// Sets every field from `strength` to `gold` except `reserved364` to its starting
// value: statistics 10, experience 0, reserved94 500, hit points 10, no jousts,
// no spells, the Club, Trash Can Lid, Large Paper Sack and Hair, level 1, 300 gold.
// The other fields are left as they are.
void reset_character_stats(character_rec& character);

// The re-roll of the whole game: every field except `username`, `name`, `inuse`,
// `reserved73` and `timesplayed` takes its starting value (the fields of
// reset_character_stats, plus not dead, no games today, reserved364 0, the
// gremlin mark set and the reserved words 0).
void reroll_character(character_rec& character);

// Returns a new game's record for a slot with character name `name` (cut to fit):
// every field at its starting value, owned by nobody, not in use.
character_rec new_game_character(const char* name);
