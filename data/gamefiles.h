// Loading and saving the game's binary files as whole tables. The names are the
// program's own spelling; an existing file is found whatever its letter case.
//
// A load succeeds only when the file is a regular file holding at least the whole
// table (a longer file is read up to the table's size). Otherwise it returns why
// (missing, unreadable, not a regular file, too short) and leaves the table as it
// was: a file that cannot be read whole is damaged, and a program must report it
// rather than work on, or write back, a part of it.
//
// Saves replace the file whole through a temporary file in the same directory,
// flushed and renamed over the old one, so a failed save leaves the previous file
// intact. They return why the file could not be replaced.
#pragma once

#include <string>
#include <string_view>

#include "data/records.h"
#include "platform/files.h"

using platform::FileStatus;

inline constexpr const char* kCharacterFile = "charac.inf";
inline constexpr const char* kBankFile = "bank.inf";
inline constexpr const char* kConfigFile = "config.inf";
inline constexpr const char* kCfgFile = "tharnvik.cfg";
inline constexpr const char* kMonsterFile = "monster.inf";
inline constexpr const char* kVoteFile = "vote.rec";
inline constexpr const char* kGambleFile = "THARNVIK.GBL";
inline constexpr const char* kAdventureFile = "adventur.inf";
// The sysop's own BBS user name, one line of text: the caller who owns slot 0.
inline constexpr const char* kSysopFile = "sysop.txt";

// Returns "<name>: <cause>", how a program names a file it could not use.
std::string file_problem(std::string_view name, const FileStatus& status);

FileStatus load_characters(character_rec (&table)[kSlots]);
// `durability`: how far the save is on disk when it returns (platform/files.h).
FileStatus save_characters(const character_rec (&table)[kSlots],
                           platform::Durability durability = platform::Durability::with_directory);

FileStatus load_bank(double (&bank)[kSlots]);
FileStatus save_bank(const double (&bank)[kSlots]);

FileStatus load_config(config_rec& config);
FileStatus save_config(const config_rec& config);

FileStatus load_cfg(cfg_rec& cfg);
FileStatus save_cfg(const cfg_rec& cfg);

// Reads monster n (0-59) by its position in monster.inf; too_short when the file
// ends before the record does.
FileStatus load_monster(int n, monster_rec& monster);
FileStatus save_monsters(const monster_rec (&table)[kMonsters]);

FileStatus load_votes(vote_rec& votes);
FileStatus save_votes(const vote_rec& votes);

FileStatus save_adventure(const adventure_rec& adventure);

// The first four bytes of THARNVIK.GBL: the maximum roulette bet.
FileStatus load_gamble_limit(float& limit);
FileStatus save_gamble_limit(float limit);

// The longest BBS user name a character's owner field holds.
inline constexpr size_t kUsernameLength = sizeof(character_rec::username) - 1;

// Reads the first line of sysop.txt (DOS or Unix line end) into `name`. A
// missing file means no name has been set (status missing, `name` unchanged).
FileStatus load_sysop_name(std::string& name);
// Writes `name` as the one line of sysop.txt.
FileStatus save_sysop_name(std::string_view name);

// Returns the values of `cfg` that make no sense, as "games per day is -3", several
// joined by "; ", or "" when there are none: negative games per day, jousts per
// call or fights per call, and a rankings name that is no plain file name.
std::string cfg_faults(const cfg_rec& cfg);

// Returns the rankings bulletins' file name without its extension: the bulletin
// path and the rankings name of `cfg`, a DOS backslash taken as a directory
// separator.
std::string rankings_base(const cfg_rec& cfg);

// True when `name` names a file in a directory and nothing else: not empty, not
// "." or "..", without a directory separator (/ or a backslash) or a control character.
bool plain_file_name(std::string_view name);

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
