// The files of the game directory (the working directory) that the configuration
// utility reads and writes: tharnvik.cfg, THARNVIK.GBL, sysop.txt, orvek.cfg and, for a new
// installation, the six daily logs.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "utils/gameconfig/settings.h"

namespace gameconfig {

// The settings found on disk, with the defaults standing in for a missing file.
struct Stored {
  Settings settings;
  bool have_cfg = false;
  bool have_gamble = false;
  bool have_sysop = false;
  bool have_orvek = false;
};

// Which of the four files a change touches.
struct Changed {
  bool cfg = false;
  bool gamble = false;
  bool sysop = false;
  bool orvek = false;

  void mark(FieldFile file);
  bool any() const { return cfg || gamble || sysop || orvek; }
};

// Reads the four files. A missing file leaves its part at the defaults (and its
// have_ flag false). Returns false, with the file and the cause in `error`, when
// a file exists but cannot be read whole (unreadable, not a regular file, too
// short): it is damaged, and nothing may be written from a part of it.
bool load_stored(Stored& stored, std::string& error);

// Replaces the changed files whole. Refuses, writing nothing, to write a
// tharnvik.cfg that still holds values that make no sense (a damaged file's) or
// when a file cannot be replaced. Returns false, with the reason in `error`; a
// file written before a failure of a later write stays written.
bool save_settings(const Settings& settings, const Changed& changed, std::string& error);

// True when the working directory holds a game: charac.inf (newgame's) or
// tharnvik.cfg, in any letter case.
bool is_game_directory();

// What the utility says, writing nothing, outside a game directory.
std::string no_game_here();

// What the utility says, writing nothing, when a change to tharnvik.cfg is asked
// for where there is none (missing, or a dangling symbolic link): only --init
// sets up a configuration.
std::string no_cfg_here();

// Confirms a save: for each file written, a line naming it and the new values of
// `fields` (the settings changed) that it holds.
void print_saved(const Settings& settings, const std::vector<const Field*>& fields,
                 const Changed& changed, std::ostream& out);

// Prepares a new installation: creates tharnvik.cfg and THARNVIK.GBL with the
// defaults and the six daily logs with the headings the daily maintenance starts
// them with, each only when it is missing. Names each file it creates on `out`.
// Returns false, with the reason in `error`, when a file cannot be created.
bool init_game_files(std::ostream& out, std::string& error);

}  // namespace gameconfig
