/*
 * Writes the realm's JSON and HTML pages into the configured web directory. publish_realm loads
 * the settings, returns off when no web directory is set, takes the game lock and builds the Realm
 * once. It then replaces each file with the mode that page_mode derives from charac.inf, and
 * reports any failure as one line through fail.
 */
#include "web/publish.h"

#include <sys/stat.h>

#include <string>

#include "data/gamefiles.h"
#include "data/gamelock.h"
#include "data/orvek_settings.h"
#include "platform/files.h"
#include "web/realm.h"
#include "web/realm_page.h"

namespace web {
namespace {

// Used when charac.inf cannot be looked at: read for all, written by the owner.
constexpr unsigned kFallbackMode = 0644;

// The permission bits of the game's files, less write for others.
unsigned page_mode() {
  struct stat info;
  if (stat(platform::resolve_path(kCharacterFile).c_str(), &info) != 0) return kFallbackMode;
  // Only the permission bits are kept: 0666 gives 0664, while 0640 stays 0640.
  return static_cast<unsigned>(info.st_mode & 0777) & ~static_cast<unsigned>(S_IWOTH);
}

std::string path_in(const std::string& dir, const char* name) {
  // dir is never empty here, because publish_realm returns off for an empty web directory first.
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

Published fail(const char* program, const std::string& why, std::ostream& err) {
  err << program << ": web pages not written: " << why << "\n";
  return Published::failed;
}

}  // namespace

Published publish_realm(const std::tm& date, const char* program, std::ostream& err) {
  OrvekSettings settings;
  // A missing settings file is not an error: the defaults leave webdir empty, and the call returns
  // off.
  if (FileStatus s = load_orvek_settings(settings); !s && s.kind != FileStatus::missing) {
    return fail(program, file_problem(kOrvekSettingsFile, s), err);
  }
  if (settings.webdir.empty()) return Published::off;
  GameLock lock;
  if (!lock.held()) return fail(program, lock_problem(lock.error()), err);
  const Realm realm = load_realm(date, settings.bbsname);
  const unsigned mode = page_mode();
  const std::pair<const char*, std::string> files[] = {
      {kJsonFile, realm_json(realm)},
      {kPageFile, realm_html(realm)},
  };
  // realm.json is written first, so a failure there leaves index.html untouched.
  for (const auto& [name, bytes] : files) {
    const std::string path = path_in(settings.webdir, name);
    if (FileStatus s = platform::replace_file_unflushed(path, bytes, mode); !s) {
      return fail(program, file_problem(path, s), err);
    }
  }
  return Published::written;
}

}  // namespace web
