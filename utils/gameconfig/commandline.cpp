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

// Columns of the usage text: options start at 2, their explanations at
// kExplanationColumn, and no line goes past kUsageWidth.
constexpr size_t kExplanationColumn = 24;
constexpr size_t kUsageWidth = 79;

// Appends `option` and `explanation` as usage lines: the explanation wrapped at
// word boundaries in its column, starting on the next line when the option is
// too wide for its own.
void add_option(std::string& text, const std::string& option, std::string_view explanation) {
  std::string line = "  " + option;
  if (line.size() + 1 > kExplanationColumn) {
    text += line + "\n";
    line.clear();
  }
  line.resize(kExplanationColumn, ' ');
  bool first_word = true;
  while (!explanation.empty()) {
    size_t end = explanation.find(' ');
    std::string_view word = explanation.substr(0, end);
    explanation = end == std::string_view::npos ? std::string_view() : explanation.substr(end + 1);
    if (!first_word && line.size() + 1 + word.size() > kUsageWidth) {
      text += line + "\n";
      line.assign(kExplanationColumn, ' ');
      first_word = true;
    }
    if (!first_word) line += ' ';
    line += word;
    first_word = false;
  }
  text += line + "\n";
}

// The explanation of a setting in the usage: its meaning, and for a text its
// limit and what to do beyond it.
std::string explanation(const Field& field) {
  std::string text = field.meaning;
  if (field.kind == FieldKind::text || field.kind == FieldKind::sysop ||
      field.kind == FieldKind::own) {
    text += "; at most " + std::to_string(text_limit(field)) + " characters.";
    if (field.longer != nullptr) text += " " + std::string(field.longer);
  }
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
      "Works on tharnvik.cfg, THARNVIK.GBL, sysop.txt and orvek.cfg in the current\n"
      "directory, which must be the game directory (where newgame wrote charac.inf);\n"
      "elsewhere only --init writes. Values that do not fit are refused and nothing\n"
      "is written.\n"
      "\n";
  add_option(text, "--init",
             "create tharnvik.cfg, THARNVIK.GBL and the daily logs where they are missing "
             "(never overwrites a file)");
  add_option(text, "--show", "print the current settings");
  add_option(text, "--help", "print this text");
  text +=
      "\n"
      "Settings. N is a whole number from -32768 to 32767 (games, jousts and fights\n"
      "0 or more); a TEXT holds at most the characters given, a limit the layout of\n"
      "the file fixes:\n";
  for (const Field& field : fields()) {
    std::string option = "--" + std::string(field.option) + "=";
    switch (field.kind) {
      case FieldKind::number:
        option += "N";
        break;
      case FieldKind::text:
      case FieldKind::sysop:
      case FieldKind::own:
        option += "TEXT";
        break;
      case FieldKind::bet:
        option += "GOLD";
        break;
    }
    add_option(text, option, explanation(field));
  }
  return text;
}

}  // namespace gameconfig
