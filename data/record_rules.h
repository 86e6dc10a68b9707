// What play can produce in the game's records: one table per record, one row
// per field, giving its name, where it lies and the values play can give it.
// The same rows drive the check of a world, its repair and the sysop's editing
// of a character, so the three never disagree. A value outside its row's
// ranges is one that no play gives: damage.
#pragma once

#include <cstddef>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>

enum class FieldType {
  count,   // signed 16-bit integer
  amount,  // IEEE double: gold, experience, hit points, balances
  letter,  // one byte
  text,    // fixed width, NUL-terminated
};

// A closed range of values; empty when low > high.
struct Span {
  double low;
  double high;
};

inline constexpr double kEndless = std::numeric_limits<double>::infinity();
inline constexpr Span kNoSpan{1, 0};

struct FieldRule {
  const char* name;
  FieldType type;
  size_t offset;        // in the record
  size_t width;         // bytes
  Span allowed;         // values play can give (counts, amounts, letters) ...
  Span also;            // ... and these, when not empty
  Span sysop_slot;      // slot 0's values instead, when not empty
  double safe;          // what a repair writes for a non-finite amount, and for a
                        // value outside the ranges unless `nearest`
  bool nearest;         // a repair moves a value outside the ranges to the nearest end
  bool reserved;        // no program reads it
};

// Every field of character_rec, in offset order. The 24 spell counts are
// spell1 … spell24; the 25th is cloudsmist.
std::span<const FieldRule> character_rules();
// The one field of a bank.inf entry (8 bytes), `balance`.
std::span<const FieldRule> bank_rules();
// Every field of config_rec.
std::span<const FieldRule> config_rules();
// Every field of vote_rec: vote1 … vote5.
std::span<const FieldRule> vote_rules();
// Every field of monster_rec.
std::span<const FieldRule> monster_rules();

// Returns the row named `name` in `rules`, or nullptr.
const FieldRule* find_rule(std::span<const FieldRule> rules, std::string_view name);

// What is wrong with one field of a record, and what a repair writes instead.
struct FieldFault {
  std::string value;    // the value found, printable
  std::string problem;  // why it is wrong
  std::string fixed;    // the bytes a repair writes at the field (its width)
  std::string fixed_value;  // the value after the repair, printable
};

// Returns the fault of `rule`'s field in `record` (the record's bytes) of slot
// `slot` (-1 for a record that is in no slot), or nothing when the value is one
// play can give: a non-finite amount, a number or letter outside the ranges, a
// text without its terminating NUL or holding control characters.
std::optional<FieldFault> field_fault(const FieldRule& rule, const char* record, int slot);

// Returns the field's value in `record`, printable: counts as "%d", amounts as
// the shortest text that reads back the same ("nan", "inf" and "-inf" for the
// non-finite), letters as 'Y' (or "byte 5"), texts in double quotes up to the NUL
// with control characters as \xNN and the others as CP437 shown in UTF-8.
std::string shown_value(const FieldRule& rule, const char* record);

// Returns the field's value in `record` as a JSON value: a number, a string, or
// for a non-finite amount the string "nan", "inf" or "-inf".
std::string json_value(const FieldRule& rule, const char* record);

// Returns `text` (UTF-8) as a JSON string: quoted, with quotes, backslashes and
// control characters escaped.
std::string json_string(std::string_view text);

// Returns the values play can give the field in slot `slot`, e.g. "1 to 32767",
// "0 to 18 or 100 to 104", "'N' or 'Y'".
std::string allowed_text(const FieldRule& rule, int slot);

// Reads `typed`, a value the sysop gives for the field in slot `slot`, into the
// field's bytes (`bytes`, its width). Returns false, with why in `error`, when
// it is no value of the field's type or not one play can give.
bool parse_field(const FieldRule& rule, std::string_view typed, int slot, std::string& bytes,
                 std::string& error);

// Returns a double as shown_value shows an amount.
std::string amount_text(double value);

// Returns `text` fit to print: control characters as \xNN, bytes from 128 up as
// CP437 in UTF-8.
std::string printable_text(std::string_view text);
