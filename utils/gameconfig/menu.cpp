#include "utils/gameconfig/menu.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

namespace gameconfig {
namespace {

struct MenuState {
  Settings settings;
  Changed changed;
  std::vector<const Field*> edited;
  // A refusal or a hint, shown under the settings just above the next "Choice:"
  // so that it stays in view when the menu is drawn again.
  std::string message;
};

// Notes the files that are missing, on one line when several are.
void print_missing(const Stored& stored, std::ostream& out) {
  std::vector<const char*> missing;
  if (!stored.have_cfg) missing.push_back("tharnvik.cfg");
  if (!stored.have_gamble) missing.push_back("THARNVIK.GBL");
  if (!stored.have_sysop) missing.push_back("sysop.txt");
  if (missing.size() > 1) {
    out << "(missing, showing the defaults:";
    for (const char* name : missing) out << " " << name;
    out << ")\n";
  } else if (!stored.have_cfg) {
    out << "(tharnvik.cfg is missing: showing the defaults)\n";
  } else if (!stored.have_gamble) {
    out << "(THARNVIK.GBL is missing: showing the default)\n";
  } else if (!stored.have_sysop) {
    out << "(sysop.txt is missing: slot 0 belongs to no caller)\n";
  }
}

// The widest line the menu writes: 79 columns never wrap on an 80-column screen.
constexpr size_t kWidth = 79;

// A value as the menu's list shows it: cut to `width` columns, ending in "...",
// when longer (the field's own prompt shows it whole).
std::string shown_in_list(std::string value, size_t width) {
  if (value.size() > width) value = value.substr(0, width - 3) + "...";
  return value;
}

// The menu fits a terminal of 24 lines with its message and notes, and each of
// its lines fits in kWidth columns.
void print_menu(MenuState& state, const Stored& stored, std::ostream& out) {
  out << "ORVEK game configuration\n";
  print_missing(stored, out);
  int number = 1;
  for (const Field& field : fields()) {
    std::string label = std::string(field.label) + " ";
    label.resize(std::max<size_t>(label.size(), 34), '.');
    out << (number < 10 ? " " : "") << number << "  " << label << " "
        << shown_in_list(show_value(state.settings, field), kWidth - 5 - label.size()) << "\n";
    ++number;
  }
  out << " S  Save and quit    Q  Quit without saving\n";
  if (!state.message.empty()) out << state.message << "\n";
  state.message.clear();
  out << "Choice: " << std::flush;
}

// Returns the 1-based field number typed, or 0 when the line is no field number.
size_t field_number(const std::string& line) {
  size_t number = 0;
  auto [end, ec] = std::from_chars(line.data(), line.data() + line.size(), number);
  if (ec != std::errc() || end != line.data() + line.size()) return 0;
  return number <= fields().size() ? number : 0;
}

bool read_line(std::istream& in, std::string& line) {
  if (!std::getline(in, line)) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

bool is_text(const Field& field) {
  return field.kind == FieldKind::text || field.kind == FieldKind::sysop ||
         field.kind == FieldKind::own;
}

// Asks for a new value of one field. Returns false at the end of the input.
bool edit_field(MenuState& state, const Field& field, std::istream& in, std::ostream& out) {
  const std::string current = "[" + show_value(state.settings, field) + "]";
  const std::string limit =
      is_text(field) ? ", at most " + std::to_string(text_limit(field)) + " characters" : "";
  const std::string label = field.label;
  if (label.size() + 1 + current.size() + limit.size() <= kWidth) {
    out << label << " " << current << limit << "\n";
  } else {
    out << label << limit << "\n" << current << "\n";
  }
  out << (is_text(field) ? "New value (Enter keeps it, \"\" empties it): "
                         : "New value (Enter keeps it): ")
      << std::flush;
  std::string line;
  if (!read_line(in, line)) return false;
  if (line.empty()) return true;
  if (is_text(field) && line == "\"\"") line.clear();
  std::string error;
  if (!set_field(state.settings, field, line, error)) {
    state.message = "gameconfig: " + std::string(field.option) + ": " + error + "; not changed";
    return true;
  }
  state.changed.mark(file_of(field));
  state.edited.push_back(&field);
  return true;
}

int save(const MenuState& state, std::ostream& out, std::ostream& err) {
  if (!state.changed.any()) {
    out << "Nothing changed.\n";
    return 0;
  }
  std::string error;
  if (!save_settings(state.settings, state.changed, error)) {
    err << "gameconfig: " << error << "\n";
    return 1;
  }
  print_saved(state.settings, state.edited, state.changed, out);
  return 0;
}

// The input ended (Ctrl-D, or a closed pipe) before S or Q.
int end_of_input(std::ostream& out) {
  out << "\nEnd of input: nothing was saved.\n";
  return 0;
}

enum class Quit { confirmed, cancelled, end_of_input };

// Asks before changes are thrown away; without changes quits at once.
Quit confirm_quit(const MenuState& state, std::istream& in, std::ostream& out) {
  if (!state.changed.any()) return Quit::confirmed;
  out << "Quit without saving your changes? (y/N): " << std::flush;
  std::string line;
  if (!read_line(in, line)) return Quit::end_of_input;
  if (line != "y" && line != "Y") return Quit::cancelled;
  out << "Changes discarded.\n";
  return Quit::confirmed;
}

}  // namespace

int run_menu(const Stored& stored, std::istream& in, std::ostream& out,
             std::ostream& err) {
  MenuState state{stored.settings, {}, {}, {}};
  for (;;) {
    print_menu(state, stored, out);
    std::string line;
    if (!read_line(in, line)) return end_of_input(out);
    if (line == "S" || line == "s") return save(state, out, err);
    if (line == "Q" || line == "q") {
      Quit quit = confirm_quit(state, in, out);
      if (quit == Quit::end_of_input) return end_of_input(out);
      if (quit == Quit::confirmed) return 0;
      continue;
    }
    size_t number = field_number(line);
    if (number == 0) {
      state.message = "Choose a number from 1 to " + std::to_string(fields().size()) + ", S or Q.";
      continue;
    }
    const Field& field = fields()[number - 1];
    if (file_of(field) == FieldFile::cfg && !stored.have_cfg) {
      state.message = "gameconfig: " + no_cfg_here();
      continue;
    }
    if (!edit_field(state, field, in, out)) return end_of_input(out);
  }
}

}  // namespace gameconfig
