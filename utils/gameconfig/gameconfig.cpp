/*
 * Decides what one gameconfig call does: a usage error, the usage, the interactive menu, or a
 * request carried out on the files. carry_out loads every stored file into one Stored and applies
 * all values. It then passes the game-directory and tharnvik.cfg checks and runs any --init before
 * save_settings writes, so a refusal at any earlier step writes nothing. The files to save and the
 * settings to confirm come from the request alone.
 */
#include "utils/gameconfig/gameconfig.h"

#include <algorithm>
#include <vector>

#include "utils/gameconfig/commandline.h"
#include "utils/gameconfig/menu.h"

namespace gameconfig {
namespace {

// Applies every value of the request to `settings`. Returns false after naming
// each refused value on `err`.
bool apply_values(const Request& request, Settings& settings, std::ostream& err) {
  // Goes on past a refusal so that every refused option is named in one run, not only the first.
  bool all_fit = true;
  for (const auto& [field, text] : request.values) {
    std::string error;
    if (!set_field(settings, *field, text, error)) {
      err << "gameconfig: --" << field->option << ": " << error << "\n";
      all_fit = false;
    }
  }
  return all_fit;
}

Changed changed_files(const Request& request) {
  Changed changed;
  for (const auto& value : request.values) changed.mark(file_of(*value.first));
  return changed;
}

std::vector<const Field*> changed_fields(const Request& request) {
  std::vector<const Field*> changed;
  for (const auto& value : request.values) changed.push_back(value.first);
  return changed;
}

int carry_out(const Request& request, std::ostream& out, std::ostream& err) {
  Stored stored;
  std::string error;
  if (!load_stored(stored, error)) {
    err << "gameconfig: " << error << "\n";
    return kExitRefused;
  }
  // Values are checked before the directory checks, so a bad value is reported as such even
  // outside a game.
  if (!apply_values(request, stored.settings, err)) {
    err << "gameconfig: nothing was written\n";
    return kExitRefused;
  }
  // A request with no values, such as --show alone, passes here, so the defaults can be listed in
  // any directory.
  if (!request.values.empty() && !request.init && !is_game_directory()) {
    err << "gameconfig: " << no_game_here() << "; nothing was written\n";
    return kExitRefused;
  }
  // A change to any tharnvik.cfg setting must not invent the file; the whole request is refused,
  // values of other files too.
  if (!request.init && changed_files(request).cfg && !stored.have_cfg) {
    err << "gameconfig: " << no_cfg_here() << "; nothing was written\n";
    return kExitRefused;
  }
  // Runs only after every check has passed; the save that follows writes the given values over
  // what --init created.
  if (request.init && !init_game_files(out, error)) {
    err << "gameconfig: " << error << "\n";
    return kExitRefused;
  }
  Changed changed = changed_files(request);
  if (!save_settings(stored.settings, changed, error)) {
    err << "gameconfig: " << error << "\n";
    return kExitRefused;
  }
  print_saved(stored.settings, changed_fields(request), changed, out);
  if (request.show) {
    // Reloads from disk so that --show lists what was saved.
    if (!load_stored(stored, error)) {
      err << "gameconfig: " << error << "\n";
      return kExitRefused;
    }
    print_settings(stored, out);
  }
  return kExitOk;
}

}  // namespace

void print_settings(const Stored& stored, std::ostream& out) {
  if (!is_game_directory()) out << "# " << no_game_here() << "\n";
  if (!stored.have_cfg) out << "# tharnvik.cfg is missing; its defaults are shown\n";
  if (!stored.have_gamble) out << "# THARNVIK.GBL is missing; its default is shown\n";
  if (!stored.have_sysop) out << "# sysop.txt is missing; slot 0 belongs to no caller\n";
  for (const Field& field : fields()) {
    std::string name = field.option;
    // Pads to 16 columns so the equals signs line up: max-bet gets nine blanks; a longer name
    // stays whole.
    name.resize(std::max<size_t>(name.size(), 16), ' ');
    out << name << " = " << show_value(stored.settings, field) << "\n";
  }
}

int run(std::span<const std::string> args, bool terminal, std::istream& in,
        std::ostream& out, std::ostream& err) {
  Request request;
  std::string error;
  if (!parse_command_line(args, request, error)) {
    err << "gameconfig: " << error << "\n"
        << "Usage: gameconfig [--init] [--show] [--SETTING=VALUE ...]\n"
        << "(gameconfig --help lists the options)\n";
    return kExitUsage;
  }
  // Taken before any value, so --games-per-day=9 -h prints the usage, writes nothing and exits
  // with kExitUsage.
  if (request.help) {
    out << usage();
    return kExitUsage;
  }
  if (!request.empty()) return carry_out(request, out, err);
  if (!terminal) {
    err << usage();
    return kExitUsage;
  }
  if (!is_game_directory()) {
    err << "gameconfig: " << no_game_here() << "\n";
    return kExitRefused;
  }
  Stored stored;
  if (!load_stored(stored, error)) {
    err << "gameconfig: " << error << "\n";
    return kExitRefused;
  }
  return run_menu(stored, in, out, err);
}

}  // namespace gameconfig
