// The sysop's settings: every meaningful field of tharnvik.cfg, the maximum
// roulette bet of THARNVIK.GBL, the sysop's own BBS name of sysop.txt and the
// port's own settings of orvek.cfg (the web pages), described by one table that the command line, the interactive menu and --show
// all work from.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "data/orvek_settings.h"
#include "data/records.h"

namespace gameconfig {

// What the four files hold.
struct Settings {
  cfg_rec cfg;
  float maxbet;           // <= 0: no maximum
  std::string sysopname;  // the BBS user who owns slot 0; empty: nobody
  OrvekSettings orvek;

  bool operator==(const Settings& other) const;
};

// The settings of a new installation.
Settings default_settings();

// own: a text of orvek.cfg.
enum class FieldKind { number, text, bet, sysop, own };

enum class FieldFile { cfg, gamble, sysop, orvek };

// What a value must be beyond fitting its field.
enum class FieldCheck {
  none,
  not_negative,  // a count: 0 or more
  file_name,     // a plain file name (no directory, not empty)
};

// One setting. Numbers and texts live in cfg_rec at `offset`; a text field is
// `width` bytes (so it holds at most width - 1 characters).
struct Field {
  const char* option;   // command-line name, used as --option
  const char* meaning;  // one line for the usage text
  const char* label;    // what the menu calls it
  FieldKind kind;
  size_t offset;
  size_t width;
  FieldCheck check = FieldCheck::none;
  // For a text: a sentence on what to do when the value the sysop has in mind is
  // longer than the field (null: nothing but a shorter text).
  const char* longer = nullptr;
  // For an own setting: its member of OrvekSettings.
  std::string OrvekSettings::*own = nullptr;
};

// The most characters a text field holds (its width less the ending NUL).
inline size_t text_limit(const Field& field) { return field.width - 1; }

// Every setting, in the order of the menu and of --show.
std::span<const Field> fields();

// The file that holds the field.
FieldFile file_of(const Field& field);

// Returns the field named `option` (without the leading "--"), or null.
const Field* find_field(std::string_view option);

// Returns the field's value as --show prints it: texts in double quotes, numbers
// in decimal, the bet in its shortest exact form.
std::string show_value(const Settings& settings, const Field& field);

// Sets the field from `text`. Returns false, leaving `settings` unchanged and
// putting the reason in `error`, when the value does not fit the field: a text
// longer than text_limit() (the reason then tells what to do instead) or holding
// a control character; a number that is not a
// whole decimal number from -32768 to 32767, or a negative count; a rankings
// name that is no plain file name; a bet that is not a finite decimal number
// within the range of a 4-byte float; a sysop's name longer than a BBS user name
// field holds (39) or with blanks at either end; an own setting longer than
// its limit or holding a control character.
bool set_field(Settings& settings, const Field& field, std::string_view text,
               std::string& error);

}  // namespace gameconfig
