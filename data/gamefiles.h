// Loading and saving the game's binary files as whole tables. The names are the
// program's own spelling; an existing file is found whatever its letter case.
//
// Loads copy at most the table's size from the start of the file; a file shorter
// than the table leaves the rest of the table as it was. They return false when
// the file cannot be opened, and then change nothing.
//
// Saves replace the file whole through a temporary file in the same directory,
// flushed and renamed over the old one, so a failed save leaves the previous file
// intact. They return false when the file could not be replaced.
#pragma once

#include <string_view>

#include "data/records.h"

inline constexpr const char* kCharacterFile = "charac.inf";
inline constexpr const char* kBankFile = "bank.inf";
inline constexpr const char* kConfigFile = "config.inf";
inline constexpr const char* kCfgFile = "tharnvik.cfg";
inline constexpr const char* kMonsterFile = "monster.inf";
inline constexpr const char* kVoteFile = "vote.rec";
inline constexpr const char* kGambleFile = "THARNVIK.GBL";
inline constexpr const char* kAdventureFile = "adventur.inf";

bool load_characters(character_rec (&table)[kSlots]);
bool save_characters(const character_rec (&table)[kSlots]);

bool load_bank(double (&bank)[kSlots]);
bool save_bank(const double (&bank)[kSlots]);

bool load_config(config_rec& config);
bool save_config(const config_rec& config);

bool load_cfg(cfg_rec& cfg);
bool save_cfg(const cfg_rec& cfg);

// Reads monster n (0-59) by its position in monster.inf.
bool load_monster(int n, monster_rec& monster);
bool save_monsters(const monster_rec (&table)[kMonsters]);

bool load_votes(vote_rec& votes);
bool save_votes(const vote_rec& votes);

bool save_adventure(const adventure_rec& adventure);

// The first four bytes of THARNVIK.GBL: the maximum roulette bet. Returns false
// when the file cannot be opened or holds fewer than four bytes.
bool load_gamble_limit(float& limit);
bool save_gamble_limit(float limit);

// Copies `text` into a fixed-width text field, NUL-terminated, cut to width - 1
// characters; the rest of the field is zeroed.
template <size_t N>
void set_text(char (&field)[N], const char* text) {
  size_t i = 0;
  for (; i + 1 < N && text[i] != '\0'; ++i) field[i] = text[i];
  for (; i < N; ++i) field[i] = '\0';
}

// Returns the text of a fixed-width field: up to its first NUL, never past its end.
template <size_t N>
std::string_view text_of(const char (&field)[N]) {
  size_t n = 0;
  while (n < N && field[n] != '\0') ++n;
  return std::string_view(field, n);
}
