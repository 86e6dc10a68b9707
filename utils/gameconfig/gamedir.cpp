/*
 * Reads, checks and writes the game directory's settings files for the configuration utility.
 * load_stored starts a Settings from the defaults, then overlays each file that is present and
 * records which were found. The caller edits those settings and marks the touched files in a
 * Changed. save_settings then takes the GameLock, refuses a nonsensical tharnvik.cfg, checks that
 * every changed file can be replaced, and only after that writes them in a fixed order.
 * print_saved reports what was written, and init_game_files, also under the lock, creates just the
 * files that are absent.
 */
#include "utils/gameconfig/gamedir.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string_view>

#include "data/daily_logs.h"
#include "data/gamefiles.h"
#include "data/gamelock.h"
#include "data/orvek_settings.h"
#include "platform/files.h"

namespace gameconfig {
namespace {

// True when a file of that name exists in the game directory, in any letter case.
bool exists(const char* name) {
  // stat follows symbolic links, so a dangling link counts as absent here, the same as no file.
  struct stat info;
  return stat(platform::resolve_path(name).c_str(), &info) == 0;
}

// An existing file is left untouched whatever it holds. On a failed write, this prints nothing and
// puts the file's name and cause in `error`.
bool create_if_missing(const char* name, std::string_view bytes, std::ostream& out,
                       std::string& error) {
  if (exists(name)) return true;
  if (FileStatus s = platform::replace_file(name, bytes); !s) {
    error = file_problem(name, s);
    return false;
  }
  out << "Created " << name << "\n";
  return true;
}

// Each save_*_file helper wraps one writer and turns its failed FileStatus into a message naming
// that file. They keep no state, so their order is set only by the callers.
bool save_cfg_file(const Settings& settings, std::string& error) {
  if (FileStatus s = save_cfg(settings.cfg); !s) {
    error = file_problem(kCfgFile, s);
    return false;
  }
  return true;
}

bool save_gamble_file(const Settings& settings, std::string& error) {
  if (FileStatus s = save_gamble_limit(settings.maxbet); !s) {
    error = file_problem(kGambleFile, s);
    return false;
  }
  return true;
}

bool save_sysop_file(const Settings& settings, std::string& error) {
  if (FileStatus s = save_sysop_name(settings.sysopname); !s) {
    error = file_problem(kSysopFile, s);
    return false;
  }
  return true;
}

bool save_orvek_file(const Settings& settings, std::string& error) {
  if (FileStatus s = save_orvek_settings(settings.orvek); !s) {
    error = file_problem(kOrvekSettingsFile, s);
    return false;
  }
  return true;
}

// Loads one file into `settings` with `load`. A missing file leaves them and
// `have` false. Returns false, with the cause in `error`, when it is damaged.
template <typename Load>
bool load_part(const char* name, Load load, bool& have, std::string& error) {
  FileStatus s = load();
  // A missing file is the one failure not reported as an error: `have` ends false and the part
  // keeps the defaults that load_stored put in first.
  have = s.kind != FileStatus::missing;
  if (s || !have) return true;
  error = file_problem(name, s) + " (a damaged file: move it away and run gameconfig --init)";
  return false;
}

// Returns true when `lock`, the game directory's lock for the writes that follow
// (no call or other program writes in between), is held; otherwise false, with
// the reason in `error`.
bool locked(const GameLock& lock, std::string& error) {
  if (!lock.held()) error = lock.problem();
  return lock.held();
}

}  // namespace

// Marking a file that is already marked changes nothing, so a field edited twice still has its
// file written once.
void Changed::mark(FieldFile file) {
  switch (file) {
    case FieldFile::cfg:
      cfg = true;
      break;
    case FieldFile::gamble:
      gamble = true;
      break;
    case FieldFile::sysop:
      sysop = true;
      break;
    case FieldFile::orvek:
      orvek = true;
      break;
  }
}

bool load_stored(Stored& stored, std::string& error) {
  // The defaults go in before any load, so a missing or unread file leaves its part at them.
  stored.settings = default_settings();
  Settings& s = stored.settings;
  // The && stops at the first damaged file, so the files after it are never read and their parts
  // keep the defaults.
  return load_part(kCfgFile, [&s] { return load_cfg(s.cfg); }, stored.have_cfg, error) &&
         load_part(kGambleFile, [&s] { return load_gamble_limit(s.maxbet); },
                   stored.have_gamble, error) &&
         load_part(kSysopFile, [&s] { return load_sysop_name(s.sysopname); },
                   stored.have_sysop, error) &&
         load_part(kOrvekSettingsFile, [&s] { return load_orvek_settings(s.orvek); },
                   stored.have_orvek, error);
}

bool save_settings(const Settings& settings, const Changed& changed, std::string& error) {
  if (!changed.any()) return true;
  // The lock stays in scope through every check and write below, so nothing else writes between
  // them.
  GameLock lock;
  if (!locked(lock, error)) return false;
  if (changed.cfg) {
    // Only a changed tharnvik.cfg is checked, so a damaged one does not block a save that touches
    // only THARNVIK.GBL.
    if (std::string faults = cfg_faults(settings.cfg); !faults.empty()) {
      error = std::string(kCfgFile) + ": " + faults + "; give it a sensible value too";
      return false;
    }
  }
  // Unchanged files are nullptr. With only gamble changed, the array is {nullptr, kGambleFile,
  // nullptr, nullptr}, and only THARNVIK.GBL is checked.
  const char* files[] = {changed.cfg ? kCfgFile : nullptr, changed.gamble ? kGambleFile : nullptr,
                         changed.sysop ? kSysopFile : nullptr,
                         changed.orvek ? kOrvekSettingsFile : nullptr};
  // Every file to be written is checked before the first write, so a file that cannot be replaced
  // stops the save with nothing written.
  for (const char* name : files) {
    if (name == nullptr) continue;
    if (FileStatus s = platform::check_replaceable(name); !s) {
      error = file_problem(name, s);
      return false;
    }
  }
  // The writes run in this fixed order. A failure returns at once, leaving the earlier files
  // written and the later ones untouched.
  if (changed.cfg && !save_cfg_file(settings, error)) return false;
  if (changed.gamble && !save_gamble_file(settings, error)) return false;
  if (changed.sysop && !save_sysop_file(settings, error)) return false;
  if (changed.orvek && !save_orvek_file(settings, error)) return false;
  return true;
}

bool is_game_directory() { return exists(kCharacterFile) || exists(kCfgFile); }

std::string no_game_here() {
  // This overload of current_path does not throw. On failure it returns an empty path, so the
  // message then names no directory.
  std::error_code ignored;
  std::string here = std::filesystem::current_path(ignored).string();
  return "no game here: " + here + " holds no " + kCharacterFile + " or " + kCfgFile +
         ". Run gameconfig in the game directory (where newgame wrote " + kCharacterFile +
         "), or with --init to set up the configuration of a new game here";
}

std::string no_cfg_here() {
  return std::string(kCfgFile) + " is missing: only gameconfig --init sets one up";
}

void print_saved(const Settings& settings, const std::vector<const Field*>& fields,
                 const Changed& changed, std::ostream& out) {
  const std::pair<FieldFile, const char*> files[] = {{FieldFile::cfg, kCfgFile},
                                                     {FieldFile::gamble, kGambleFile},
                                                     {FieldFile::sysop, kSysopFile},
                                                     {FieldFile::orvek, kOrvekSettingsFile}};
  for (const auto& [file, name] : files) {
    // This maps the file to its flag in Changed. A file that was not written gets no line at all.
    bool written = file == FieldFile::cfg      ? changed.cfg
                   : file == FieldFile::gamble ? changed.gamble
                   : file == FieldFile::sysop  ? changed.sysop
                                               : changed.orvek;
    if (!written) continue;
    out << "Saved " << name << ":";
    std::vector<const Field*> shown;
    // Fields are listed in the order of `fields`. A field that appears twice is shown once, with
    // its final value read from `settings`.
    for (const Field* field : fields) {
      if (file_of(*field) != file || std::find(shown.begin(), shown.end(), field) != shown.end()) {
        continue;
      }
      // The first entry follows a space and the rest follow commas, e.g. "Saved tharnvik.cfg:
      // games-per-day = 7, vote-question = ...".
      out << (shown.empty() ? " " : ", ") << field->option << " = " << show_value(settings, *field);
      shown.push_back(field);
    }
    out << "\n";
  }
}

bool init_game_files(std::ostream& out, std::string& error) {
  GameLock lock;
  // Without the lock, nothing is created.
  if (!locked(lock, error)) return false;
  const Settings defaults = default_settings();
  // An existing tharnvik.cfg or THARNVIK.GBL is never rewritten, so running --init in a set-up
  // game keeps its settings. sysop.txt and orvek.cfg are not created here.
  if (!exists(kCfgFile)) {
    if (!save_cfg_file(defaults, error)) return false;
    out << "Created " << kCfgFile << "\n";
  }
  if (!exists(kGambleFile)) {
    if (!save_gamble_file(defaults, error)) return false;
    out << "Created " << kGambleFile << "\n";
  }
  // Each log starts with its heading converted to DOS text. The first failure stops the loop, and
  // the logs already created stay.
  for (const DailyLog& log : daily_logs()) {
    if (!create_if_missing(log.name, platform::to_dos_text(log.heading), out, error)) {
      return false;
    }
  }
  return true;
}

}  // namespace gameconfig
