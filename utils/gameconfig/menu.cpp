#include "utils/gameconfig/menu.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace gameconfig {
namespace {

struct MenuState {
  Settings settings;
  Changed changed;
};

void print_menu(const MenuState& state, const Stored& stored, std::ostream& out) {
  out << "\nORVEK game configuration\n";
  if (!stored.have_cfg) out << "(tharnvik.cfg is missing: showing the defaults)\n";
  if (!stored.have_gamble) out << "(THARNVIK.GBL is missing: showing the default)\n";
  if (!stored.have_sysop) out << "(sysop.txt is missing: slot 0 belongs to no caller)\n";
  out << "\n";
  int number = 1;
  for (const Field& field : fields()) {
    std::string label = std::string(field.label) + " ";
    label.resize(std::max<size_t>(label.size(), 34), '.');
    out << (number < 10 ? " " : "") << number << "  " << label << " "
        << show_value(state.settings, field) << "\n";
    ++number;
  }
  out << " S  Save and quit\n Q  Quit without saving\n\nChoice: " << std::flush;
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

// Asks for a new value of one field. Returns false at the end of the input.
bool edit_field(MenuState& state, const Field& field, std::istream& in, std::ostream& out,
                std::ostream& err) {
  out << field.label << " [" << show_value(state.settings, field) << "]\n"
      << (field.kind == FieldKind::text || field.kind == FieldKind::sysop ? "New value (Enter keeps it, \"\" empties it): "
                                        : "New value (Enter keeps it): ")
      << std::flush;
  std::string line;
  if (!read_line(in, line)) return false;
  if (line.empty()) return true;
  if ((field.kind == FieldKind::text || field.kind == FieldKind::sysop) && line == "\"\"") {
    line.clear();
  }
  std::string error;
  if (!set_field(state.settings, field, line, error)) {
    err << "gameconfig: " << field.option << ": " << error << "; not changed\n";
    return true;
  }
  state.changed.mark(file_of(field));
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
  if (state.changed.cfg) out << "Saved tharnvik.cfg\n";
  if (state.changed.gamble) out << "Saved THARNVIK.GBL\n";
  if (state.changed.sysop) out << "Saved sysop.txt\n";
  return 0;
}

int quit(const MenuState& state, std::ostream& out) {
  if (state.changed.any()) out << "Changes discarded.\n";
  return 0;
}

}  // namespace

int run_menu(const Stored& stored, std::istream& in, std::ostream& out,
             std::ostream& err) {
  MenuState state{stored.settings, {}};
  for (;;) {
    print_menu(state, stored, out);
    std::string line;
    if (!read_line(in, line)) return quit(state, out);
    if (line == "S" || line == "s") return save(state, out, err);
    if (line == "Q" || line == "q") return quit(state, out);
    size_t number = field_number(line);
    if (number == 0) {
      err << "Choose a number from 1 to " << fields().size() << ", S or Q.\n";
      continue;
    }
    if (!edit_field(state, fields()[number - 1], in, out, err)) return quit(state, out);
  }
}

}  // namespace gameconfig
