/*
 * Rule tables that give the values play can produce for each field of the character, bank, config,
 * vote and monster records, plus functions that check, show and parse a field by its rule. A field
 * is read from raw record bytes at its offset according to its type: a 16-bit count, an 8-byte
 * amount, a one-byte letter, or NUL-ended text. field_fault compares a value with the slot's
 * ranges and proposes repaired bytes, and parse_field turns typed input into bytes and runs the
 * same check. Text is shown with control bytes escaped and bytes from 128 up read as CP437 and
 * written in UTF-8.
 */
#include "data/record_rules.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "data/records.h"
#include "platform/console.h"

namespace {

// Spans whose high end is kEndless read as open-ended: span_text shows them as "N or more".
constexpr Span kAnyCount{-32768, 32767};
constexpr Span kAnyAmount{-kEndless, kEndless};
constexpr Span kNotNegative{0, kEndless};
constexpr Span kAnyByte{0, 255};
// Items found in the magic rooms of the Corridor of Doom carry numbers 100 to 104.
constexpr Span kFoundItems{100, 104};
// The shops sell at most 9 of a spell; the rooms hand out one more of a found
// spell at every visit, to the ceiling of the count.
constexpr Span kBought{0, 9};
constexpr Span kFound{0, 32767};

// A 2-byte field repaired to the nearest allowed value; its fallback is the low end of `allowed`.
constexpr FieldRule count(const char* name, size_t offset, Span allowed = kAnyCount,
                          Span also = kNoSpan) {
  return {name, FieldType::count, offset, 2, allowed, also, kNoSpan, allowed.low, true, false};
}

// An 8-byte field repaired to the nearest allowed value; `safe` replaces only values that are not
// finite.
constexpr FieldRule amount(const char* name, size_t offset, Span allowed, double safe) {
  return {name, FieldType::amount, offset, 8, allowed, kNoSpan, kNoSpan, safe, true, false};
}

// Text fields carry no spans; text_fault alone checks them.
constexpr FieldRule text(const char* name, size_t offset, size_t width) {
  return {name, FieldType::text, offset, width, kNoSpan, kNoSpan, kNoSpan, 0, false, false};
}

// Sets only the flag; nothing in this file reads it.
constexpr FieldRule reserved(FieldRule rule) {
  rule.reserved = true;
  return rule;
}

#define AT(field) offsetof(character_rec, field)

// A character: statistics and joust counts may hold any 16-bit value (the stat
// exchange of worlds from the original game ran backwards, with wrap-around);
// levels run from 1 (a new character) up to the 16-bit ceiling where rises stop;
// item numbers are those of the shops' lists and of the found items.
constexpr FieldRule kCharacterRules[] = {
    text("username", AT(username), 40),
    text("name", AT(name), 30),
    {"inuse", FieldType::count, AT(inuse), 2, {0, 1}, kNoSpan, {89, 89}, 1, false, false},
    {"dead", FieldType::letter, AT(dead), 1, {'N', 'N'}, {'Y', 'Y'}, kNoSpan, 'N', false, false},
    reserved({"reserved73", FieldType::letter, AT(reserved73), 1, kAnyByte, kNoSpan, kNoSpan, 'N',
              false, false}),
    count("timestoday", AT(timestoday)),
    count("timesplayed", AT(timesplayed)),
    count("strength", AT(strength)),
    count("intelligence", AT(intelligence)),
    count("wisdom", AT(wisdom)),
    count("agility", AT(agility)),
    amount("experience", AT(experience), kAnyAmount, 0),
    reserved(amount("reserved94", AT(reserved94), kAnyAmount, 500)),
    amount("hitpoints", AT(hitpoints), kAnyAmount, 10),
    amount("currenthp", AT(currenthp), kAnyAmount, 10),
    count("joustwins", AT(joustwins)),
    count("joustlosses", AT(joustlosses)),
    count("spell1", AT(spells) + 0, kBought),
    count("spell2", AT(spells) + 2, kBought),
    count("spell3", AT(spells) + 4, kBought),
    count("spell4", AT(spells) + 6, kBought),
    count("spell5", AT(spells) + 8, kBought),
    count("spell6", AT(spells) + 10, kBought),
    count("spell7", AT(spells) + 12, kBought),
    count("spell8", AT(spells) + 14, kBought),
    count("spell9", AT(spells) + 16, kBought),
    count("spell10", AT(spells) + 18, kBought),
    count("spell11", AT(spells) + 20, kBought),
    count("spell12", AT(spells) + 22, kBought),
    count("spell13", AT(spells) + 24, kBought),
    count("spell14", AT(spells) + 26, kBought),
    count("spell15", AT(spells) + 28, kBought),
    count("spell16", AT(spells) + 30, kFound),  // sold, and found in the Dragon Breath room
    count("spell17", AT(spells) + 32, kBought),
    count("spell18", AT(spells) + 34, kBought),
    count("spell19", AT(spells) + 36, kBought),
    count("spell20", AT(spells) + 38, kBought),
    count("spell21", AT(spells) + 40, kFound),
    count("spell22", AT(spells) + 42, {0, 0}),  // neither sold nor found
    count("spell23", AT(spells) + 44, kFound),
    count("spell24", AT(spells) + 46, kFound),
    count("cloudsmist", AT(cloudsmist), kFound),
    count("weaponnumber", AT(weaponnumber), {1, 60}, kFoundItems),
    count("weaponstrength", AT(weaponstrength)),
    count("weaponagility", AT(weaponagility)),
    count("weapondice", AT(weapondice)),
    count("weaponplus", AT(weaponplus)),
    text("weapon", AT(weapon), 40),
    text("shield", AT(shield), 40),
    text("armor", AT(armor), 40),
    text("helmet", AT(helmet), 40),
    count("shieldnumber", AT(shieldnumber), {0, 18}, kFoundItems),
    count("shieldagility", AT(shieldagility)),
    count("shielddice", AT(shielddice)),
    count("shieldplus", AT(shieldplus)),
    count("armornumber", AT(armornumber), {0, 36}, kFoundItems),
    count("armorstrength", AT(armorstrength)),
    count("armordice", AT(armordice)),
    count("armorplus", AT(armorplus)),
    count("helmetnumber", AT(helmetnumber), {0, 18}, kFoundItems),
    count("helmetdice", AT(helmetdice)),
    count("helmetplus", AT(helmetplus)),
    reserved(count("reserved364", AT(reserved364))),
    count("level", AT(level), {1, 32767}),
    amount("gold", AT(gold), kNotNegative, 0),
    count("gremlinmark", AT(gremlinmark)),
    reserved(count("reserved378", AT(reserved378))),
    reserved(count("reserved380", AT(reserved380))),
};
#undef AT

// spell1 to spell24 sit at offsets +0 to +46 of spells, which holds exactly those 24 two-byte
// counts.
static_assert(sizeof(character_rec::spells) == 2 * 24);

// One 8-byte balance per record at offset 0; a negative balance is repaired to 0 and a non-finite
// one to the safe value 0.
constexpr FieldRule kBankRules[] = {amount("balance", 0, kNotNegative, 0)};

// The days to the re-roll count down from 60 and start again at 60 below 0; a
// repair never brings the re-roll of the whole game nearer.
constexpr FieldRule kConfigRules[] = {
    {"rerolldays", FieldType::count, offsetof(config_rec, rerolldays), 2, {0, 60}, kNoSpan, kNoSpan,
     60, false, false},
    text("lastcharacter", offsetof(config_rec, lastcharacter), 35),
};

constexpr Span kVotes{0, 32767};
// Five vote counts packed at offsets 0 to 8, none negative; a negative count is repaired to 0.
constexpr FieldRule kVoteRules[] = {
    count("vote1", 0, kVotes), count("vote2", 2, kVotes), count("vote3", 4, kVotes),
    count("vote4", 6, kVotes), count("vote5", 8, kVotes),
};

// Monster numbers may hold any value; 0 replaces only non-finite amounts.
constexpr FieldRule kMonsterRules[] = {
    text("name", offsetof(monster_rec, name), 20),
    count("strength", offsetof(monster_rec, strength)),
    count("agility", offsetof(monster_rec, agility)),
    amount("hitpoints", offsetof(monster_rec, hitpoints), kAnyAmount, 0),
    amount("gold", offsetof(monster_rec, gold), kAnyAmount, 0),
    amount("experience", offsetof(monster_rec, experience), kAnyAmount, 0),
};

// holds is false for an empty span whatever the value, so an unused `also` or sysop span never
// admits anything.
bool empty(Span s) { return s.low > s.high; }
bool holds(Span s, double v) { return !empty(s) && v >= s.low && v <= s.high; }

// The ranges that apply to the field in slot `slot`.
struct Ranges {
  // The two spans a value may fall in; for slot 0 with a sysop span, only that span applies.
  Span first;
  Span second;
};

// For example, inuse in slot 0 is held to its sysop span alone; in other slots it is held to {0,
// 1}.
Ranges ranges_of(const FieldRule& rule, int slot) {
  if (slot == 0 && !empty(rule.sysop_slot)) return {rule.sysop_slot, kNoSpan};
  return {rule.allowed, rule.also};
}

// Reads through memcpy because a field's offset need not be aligned for its type; a letter is read
// unsigned (0-255), and text always gives 0.
double number_at(const FieldRule& rule, const char* record) {
  switch (rule.type) {
    case FieldType::count: {
      int16_t v;
      std::memcpy(&v, record + rule.offset, sizeof v);
      return v;
    }
    case FieldType::amount: {
      double v;
      std::memcpy(&v, record + rule.offset, sizeof v);
      return v;
    }
    case FieldType::letter:
      return static_cast<unsigned char>(record[rule.offset]);
    case FieldType::text:
      break;
  }
  return 0;
}

// Returns exactly `width` bytes; a count is narrowed to 16 bits, and a letter keeps only the low
// byte of `v`.
std::string bytes_of_number(const FieldRule& rule, double v) {
  std::string bytes(rule.width, '\0');
  if (rule.type == FieldType::count) {
    int16_t n = static_cast<int16_t>(v);
    std::memcpy(bytes.data(), &n, sizeof n);
  } else if (rule.type == FieldType::amount) {
    std::memcpy(bytes.data(), &v, sizeof v);
  } else {
    bytes[0] = static_cast<char>(static_cast<unsigned char>(v));
  }
  return bytes;
}

// Letters from 33 to 126 are shown quoted; any other byte, space included, is shown as "byte N".
std::string number_text(const FieldRule& rule, double v) {
  switch (rule.type) {
    case FieldType::count:
      return std::to_string(static_cast<int>(v));
    case FieldType::amount:
      return amount_text(v);
    case FieldType::letter: {
      int c = static_cast<int>(v);
      if (c > 32 && c < 127) return std::string("'") + static_cast<char>(c) + "'";
      return "byte " + std::to_string(c);
    }
    case FieldType::text:
      break;
  }
  return "";
}

// Examples: {0, 0} gives "0", kNotNegative gives "0 or more", and {1, 60} gives "1 to 60".
std::string span_text(const FieldRule& rule, Span s) {
  if (s.low == s.high) return number_text(rule, s.low);
  if (s.high == kEndless) return number_text(rule, s.low) + " or more";
  return number_text(rule, s.low) + " to " + number_text(rule, s.high);
}

// The value of the ranges nearest to `v`.
double nearest_value(Ranges r, double v) {
  double best = r.first.low;
  double distance = kEndless;
  for (Span s : {r.first, r.second}) {
    if (empty(s)) continue;
    double candidate = v < s.low ? s.low : s.high;
    if (std::fabs(candidate - v) < distance) {
      distance = std::fabs(candidate - v);
      best = candidate;
    }
  }
  return best;
}

// Bytes 0-31 and 127 only; bytes from 128 up are not treated as control characters.
bool is_control(unsigned char c) { return c < 32 || c == 127; }

// A text is valid when a NUL occurs within its width and no control byte comes before it. The
// repair keeps at most width-1 bytes, turns control bytes into '?' and pads with NULs, so the
// field always ends in a terminator. For example, 30 non-NUL bytes in a 30-byte field become 29
// bytes and a NUL.
std::optional<FieldFault> text_fault(const FieldRule& rule, const char* record) {
  std::string_view field(record + rule.offset, rule.width);
  size_t end = field.find('\0');
  bool terminated = end != std::string_view::npos;
  std::string_view text = field.substr(0, terminated ? end : rule.width);
  bool controls = false;
  for (unsigned char c : text) controls = controls || is_control(c);
  if (terminated && !controls) return std::nullopt;
  std::string mended(text.substr(0, std::min(text.size(), rule.width - 1)));
  for (char& c : mended) {
    if (is_control(static_cast<unsigned char>(c))) c = '?';
  }
  FieldFault fault;
  fault.value = shown_value(rule, record);
  fault.problem = !terminated ? "no NUL ends it within its " + std::to_string(rule.width) + " bytes"
                              : "it holds control characters";
  if (!terminated && controls) fault.problem += ", and it holds control characters";
  fault.fixed = mended;
  fault.fixed.resize(rule.width, '\0');
  fault.fixed_value = "\"" + printable_text(mended) + "\"";
  return fault;
}

// Returns `text` with the bytes from 128 up read as CP437 and written in UTF-8.
std::string utf8_of(std::string_view text) {
  std::string out;
  for (unsigned char c : text) {
    if (c >= 128) {
      out += platform::cp437_to_utf8(c);
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace

// Spans over the static tables, valid for the whole run.
std::span<const FieldRule> character_rules() { return kCharacterRules; }
std::span<const FieldRule> bank_rules() { return kBankRules; }
std::span<const FieldRule> config_rules() { return kConfigRules; }
std::span<const FieldRule> vote_rules() { return kVoteRules; }
std::span<const FieldRule> monster_rules() { return kMonsterRules; }

// Exact, case-sensitive match; the first rule with that name is returned, or null when none
// matches.
const FieldRule* find_rule(std::span<const FieldRule> rules, std::string_view name) {
  for (const FieldRule& rule : rules) {
    if (name == rule.name) return &rule;
  }
  return nullptr;
}

// Whole values below 1e15 are printed with no decimals (500 gives "500"); other values use
// to_chars' shortest round-trip form (10.25 gives "10.25", 1e20 gives "1e+20").
std::string amount_text(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  if (value == std::trunc(value) && std::fabs(value) < 1e15) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.0f", value);
    return buffer;
  }
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// The backslash itself is escaped, so a real backslash ("\x5c") cannot be mistaken for an escaped
// control byte such as "\x07".
std::string printable_text(std::string_view text) {
  std::string out;
  for (unsigned char c : text) {
    if (is_control(c) || c == '\\') {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\x%02x", c);
      out += buffer;
    } else if (c >= 128) {
      out += platform::cp437_to_utf8(c);
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string shown_value(const FieldRule& rule, const char* record) {
  if (rule.type != FieldType::text) return number_text(rule, number_at(rule, record));
  std::string_view field(record + rule.offset, rule.width);
  // Without a NUL, find returns npos and the whole width is shown.
  return "\"" + printable_text(field.substr(0, field.find('\0'))) + "\"";
}

std::string json_string(std::string_view text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (is_control(c)) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
      out += buffer;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::string json_value(const FieldRule& rule, const char* record) {
  if (rule.type == FieldType::text) {
    std::string_view field(record + rule.offset, rule.width);
    return json_string(utf8_of(field.substr(0, field.find('\0'))));
  }
  double v = number_at(rule, record);
  if (rule.type == FieldType::letter) {
    return json_string(utf8_of(std::string(1, static_cast<char>(v))));
  }
  // JSON has no NaN or infinity, so these are written as quoted strings.
  if (!std::isfinite(v)) return "\"" + amount_text(v) + "\"";
  return rule.type == FieldType::count ? std::to_string(static_cast<int>(v)) : amount_text(v);
}

std::string allowed_text(const FieldRule& rule, int slot) {
  if (rule.type == FieldType::text) {
    // For example, a 40-byte field allows "a text of at most 39 characters", leaving room for the
    // NUL.
    return "a text of at most " + std::to_string(rule.width - 1) + " characters";
  }
  Ranges r = ranges_of(rule, slot);
  std::string text = span_text(rule, r.first);
  if (!empty(r.second)) text += " or " + span_text(rule, r.second);
  return text;
}

std::optional<FieldFault> field_fault(const FieldRule& rule, const char* record, int slot) {
  if (rule.type == FieldType::text) return text_fault(rule, record);
  double v = number_at(rule, record);
  Ranges r = ranges_of(rule, slot);
  // Finiteness is tested apart from the spans, so NaN or infinity is reported even where a span
  // reaches kEndless.
  bool finite = std::isfinite(v);
  if (finite && (holds(r.first, v) || holds(r.second, v))) return std::nullopt;
  FieldFault fault;
  fault.value = number_text(rule, v);
  double fixed = !finite || !rule.nearest ? rule.safe : nearest_value(r, v);
  // `safe` may lie outside the slot's spans: inuse in slot 0 holding 0 gets safe 1, which is
  // outside its sysop span, so the value moves on to that span's nearest end. Other examples: gold
  // -5 becomes 0, level 0 becomes 1.
  if (!holds(r.first, fixed) && !holds(r.second, fixed)) fixed = nearest_value(r, fixed);
  fault.problem = finite ? "play gives " + allowed_text(rule, slot) : "not a finite number";
  fault.fixed = bytes_of_number(rule, fixed);
  fault.fixed_value = number_text(rule, fixed);
  return fault;
}

bool parse_field(const FieldRule& rule, std::string_view typed, int slot, std::string& bytes,
                 std::string& error) {
  // A scratch record just long enough for the field, so field_fault can read it at its real
  // offset.
  std::string record(rule.offset + rule.width, '\0');
  if (rule.type == FieldType::text) {
    // Text gets only the width and control-character checks; it has no range.
    if (typed.size() > rule.width - 1) {
      error = "at most " + std::to_string(rule.width - 1) + " characters fit";
      return false;
    }
    for (unsigned char c : typed) {
      if (is_control(c)) {
        error = "control characters are not allowed";
        return false;
      }
    }
    bytes = std::string(typed);
    bytes.resize(rule.width, '\0');
    return true;
  }
  double v = 0;
  if (rule.type == FieldType::letter) {
    if (typed.size() != 1) {
      error = "one character is expected";
      return false;
    }
    v = static_cast<unsigned char>(typed[0]);
  } else if (rule.type == FieldType::count) {
    int n = 0;
    // from_chars takes no leading blanks or '+', and the whole input must be consumed, so "+5" and
    // "5 " are both rejected.
    auto [end, ec] = std::from_chars(typed.data(), typed.data() + typed.size(), n);
    if (ec != std::errc() || end != typed.data() + typed.size()) {
      error = "a whole number is expected";
      return false;
    }
    if (n < -32768 || n > 32767) {
      error = "it does not fit in 16 bits (-32768 to 32767)";
      return false;
    }
    v = n;
  } else {
    // strtod needs a NUL-terminated copy. It accepts leading blanks as well as "inf" and "nan",
    // and field_fault then rejects the last two as not finite.
    std::string copy(typed);
    char* end = nullptr;
    v = copy.empty() ? 0 : std::strtod(copy.c_str(), &end);
    if (copy.empty() || end != copy.c_str() + copy.size()) {
      error = "a number is expected";
      return false;
    }
  }
  record.replace(rule.offset, rule.width, bytes_of_number(rule, v));
  // The same range check the repairs use. For example, typing 61 for weaponnumber fails with "61
  // is not a value play can give: play gives 1 to 60 or 100 to 104".
  if (std::optional<FieldFault> fault = field_fault(rule, record.data(), slot)) {
    error = fault->value + " is not a value play can give: " + fault->problem;
    return false;
  }
  bytes = bytes_of_number(rule, v);
  return true;
}
