// The port's own settings, kept beside tharnvik.cfg (whose layout is fixed) in
// orvek.cfg: one "key=value" line per setting, read by the door, the daily
// maintenance and gameconfig. Lines of keys this version does not know, and
// comment lines starting with '#', are kept as they are when the file is saved.
#pragma once

#include <string>
#include <string_view>

#include "platform/files.h"

inline constexpr const char* kOrvekSettingsFile = "orvek.cfg";

struct OrvekSettings {
  std::string webdir;   // where the realm's web pages go; empty: none
  std::string bbsname;  // the BBS's name as the web pages show it; empty: none

  bool operator==(const OrvekSettings&) const = default;
};

// Reads orvek.cfg into `settings`. A missing file stands for the defaults (all
// empty): status missing, `settings` unchanged. Unknown keys are ignored.
platform::FileStatus load_orvek_settings(OrvekSettings& settings);

// Replaces orvek.cfg whole with `settings`, keeping the other lines of the file
// that is there.
platform::FileStatus save_orvek_settings(const OrvekSettings& settings);

// Returns the text of orvek.cfg holding `settings`, made from the file's
// present text `old` (empty for a new file): each known key's line replaced in
// place, missing keys appended, every other line kept.
std::string orvek_settings_text(std::string_view old, const OrvekSettings& settings);
