#include "utils/gameconfig/commandline.h"

#include <algorithm>
#include <string_view>

namespace gameconfig {
namespace {

// Takes a flag (--show, --init, --help, -h). Returns false when `name` is none.
bool take_flag(std::string_view name, Request& request) {
  if (name == "--show") {
    request.show = true;
  } else if (name == "--init") {
    request.init = true;
  } else if (name == "--help" || name == "-h") {
    request.help = true;
  } else {
    return false;
  }
  return true;
}

// Returns `text` padded with blanks to `width` columns, or followed by one blank
// when it is already that wide.
std::string padded(std::string text, size_t width) {
  text.resize(std::max(width, text.size() + 1), ' ');
  return text;
}

}  // namespace

bool parse_command_line(std::span<const std::string> args, Request& request,
                        std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    if (take_flag(arg, request)) continue;
    if (!arg.starts_with("--")) {
      error = "unexpected argument \"" + std::string(arg) + "\"";
      return false;
    }
    size_t equals = arg.find('=');
    std::string_view name = arg.substr(
        2, equals == std::string_view::npos ? std::string_view::npos : equals - 2);
    const Field* field = find_field(name);
    if (field == nullptr) {
      error = "unknown option --" + std::string(name);
      return false;
    }
    if (equals != std::string_view::npos) {
      request.values.emplace_back(field, std::string(arg.substr(equals + 1)));
    } else if (i + 1 < args.size()) {
      request.values.emplace_back(field, args[++i]);
    } else {
      error = "--" + std::string(name) + " needs a value";
      return false;
    }
  }
  return true;
}

std::string usage() {
  std::string text =
      "Usage: gameconfig [--init] [--show] [--SETTING=VALUE ...]\n"
      "       gameconfig            (on a terminal: the interactive menu)\n"
      "\n"
      "Works on tharnvik.cfg, THARNVIK.GBL and sysop.txt in the current directory\n"
      "(the game directory). Values that do not fit are refused and nothing is\n"
      "written.\n"
      "\n"
      "  --init                create tharnvik.cfg, THARNVIK.GBL and the daily logs\n"
      "                        where they are missing (never overwrites a file)\n"
      "  --show                print the current settings\n"
      "  --help                print this text\n"
      "\n"
      "Settings (numbers from -32768 to 32767; counts per day and call 0 or more):\n";
  for (const Field& field : fields()) {
    std::string line = "  --" + std::string(field.option) + "=";
    switch (field.kind) {
      case FieldKind::number:
        line += "N";
        break;
      case FieldKind::text:
      case FieldKind::sysop:
        line += "TEXT" + std::to_string(field.width - 1);
        break;
      case FieldKind::bet:
        line += "GOLD";
        break;
    }
    text += padded(line, 24) + field.meaning + "\n";
  }
  text += "\nTEXTn: a text of at most n characters.\n";
  return text;
}

}  // namespace gameconfig
