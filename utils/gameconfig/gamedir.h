// The files of the game directory (the working directory) that the configuration
// utility reads and writes: tharnvik.cfg, THARNVIK.GBL and, for a new installation,
// the six daily logs.
#pragma once

#include <ostream>
#include <string>

#include "utils/gameconfig/settings.h"

namespace gameconfig {

// The settings found on disk, with the defaults standing in for a missing file.
struct Stored {
  Settings settings;
  bool have_cfg = false;
  bool have_gamble = false;
};

// Reads both files. A missing file leaves its part at the defaults (and its
// have_ flag false); a tharnvik.cfg shorter than its record keeps the defaults of
// the missing tail. Returns false, with the reason in `error`, when a file exists
// but cannot be read.
bool load_stored(Stored& stored, std::string& error);

// Replaces tharnvik.cfg (when `cfg`) and THARNVIK.GBL (when `gamble`) whole.
// Returns false, with the reason in `error`, when a file could not be replaced;
// a file written before the failure stays written.
bool save_settings(const Settings& settings, bool cfg, bool gamble, std::string& error);

// Prepares a new installation: creates tharnvik.cfg and THARNVIK.GBL with the
// defaults and the six daily logs with the headings the daily maintenance starts
// them with, each only when it is missing. Names each file it creates on `out`.
// Returns false, with the reason in `error`, when a file cannot be created.
bool init_game_files(std::ostream& out, std::string& error);

}  // namespace gameconfig
