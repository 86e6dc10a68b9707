#include "utils/gameconfig/gamedir.h"

#include <sys/stat.h>

#include <string_view>

#include "data/daily_logs.h"
#include "data/gamefiles.h"
#include "platform/files.h"

namespace gameconfig {
namespace {

// True when a file of that name exists in the game directory, in any letter case.
bool exists(const char* name) {
  struct stat info;
  return stat(platform::resolve_path(name).c_str(), &info) == 0;
}

bool create_if_missing(const char* name, std::string_view bytes, std::ostream& out,
                       std::string& error) {
  if (exists(name)) return true;
  if (!platform::replace_file(name, bytes)) {
    error = std::string("cannot create ") + name;
    return false;
  }
  out << "Created " << name << "\n";
  return true;
}

bool save_cfg_file(const Settings& settings, std::string& error) {
  if (save_cfg(settings.cfg)) return true;
  error = std::string("cannot write ") + kCfgFile;
  return false;
}

bool save_gamble_file(const Settings& settings, std::string& error) {
  if (save_gamble_limit(settings.maxbet)) return true;
  error = std::string("cannot write ") + kGambleFile;
  return false;
}

}  // namespace

bool load_stored(Stored& stored, std::string& error) {
  stored.settings = default_settings();
  stored.have_cfg = exists(kCfgFile);
  stored.have_gamble = exists(kGambleFile);
  if (stored.have_cfg && !load_cfg(stored.settings.cfg)) {
    error = std::string("cannot read ") + kCfgFile;
    return false;
  }
  if (stored.have_gamble && !load_gamble_limit(stored.settings.maxbet)) {
    error = std::string("cannot read ") + kGambleFile + " (it needs at least 4 bytes)";
    return false;
  }
  return true;
}

bool save_settings(const Settings& settings, bool cfg, bool gamble, std::string& error) {
  if (cfg && !save_cfg_file(settings, error)) return false;
  if (gamble && !save_gamble_file(settings, error)) return false;
  return true;
}

bool init_game_files(std::ostream& out, std::string& error) {
  const Settings defaults = default_settings();
  if (!exists(kCfgFile)) {
    if (!save_cfg_file(defaults, error)) return false;
    out << "Created " << kCfgFile << "\n";
  }
  if (!exists(kGambleFile)) {
    if (!save_gamble_file(defaults, error)) return false;
    out << "Created " << kGambleFile << "\n";
  }
  for (const DailyLog& log : daily_logs()) {
    if (!create_if_missing(log.name, platform::to_dos_text(log.heading), out, error)) {
      return false;
    }
  }
  return true;
}

}  // namespace gameconfig
