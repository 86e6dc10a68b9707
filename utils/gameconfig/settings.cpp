/*
 * Holds the table of every setting the sysop can change and the code that reads, checks, shows and
 * writes each one through it. Numbers and texts are stored as raw bytes at an offset inside
 * cfg_rec. The bet, the sysop's name and the orvek.cfg texts live in their own members of
 * Settings, and `kind` picks which path a field takes. set_field checks the whole value before it
 * writes anything, so a refused value leaves Settings as it was. show_value reads the values back
 * in the same form that --show prints.
 */
#include "utils/gameconfig/settings.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "data/gamefiles.h"

namespace gameconfig {
namespace {

// The width of one vote answer. The five answer fields sit at offsets that step by this width, so
// answer 3 starts at votechoices + 2 * kAnswerWidth.
constexpr size_t kAnswerWidth = sizeof(cfg_rec::votechoices[0]);

// Number fields have width 2, matching the int16_t they hold. The bet, sysop and own fields have
// offset 0 because they are not stored in cfg_rec. Their widths still set the text limits through
// text_limit: 40 allows 39 characters, 81 allows 80 and 4096 allows 4095.
constexpr Field kFields[] = {
    {"adventure-value", "copied unchanged into adventur.inf for the Adventure door",
     "Adventure value", FieldKind::number, offsetof(cfg_rec, adventurevalue), 2},
    {"bulletin-path", "directory in front of the rankings name; end it with /",
     "Bulletin path", FieldKind::text, offsetof(cfg_rec, bulletinpath),
     sizeof(cfg_rec::bulletinpath), FieldCheck::none,
     "A longer directory: give a short symbolic link to it (ln -s /srv/bbs/bulletins /bbs/blt, "
     "then /bbs/blt/), or a path relative to the game directory."},
    {"rankings-name", "base name of the rankings bulletins (.asc and .ans)",
     "Rankings name", FieldKind::text, offsetof(cfg_rec, rankingsname),
     sizeof(cfg_rec::rankingsname), FieldCheck::file_name,
     "A longer name: link one to the bulletin (ln -s rankings.ans orvek-ladder.ans), or let "
     "your BBS's bulletin menu name it."},
    {"slot-level", "below this level the Slot Room shows the Black Ninja", "Slot level",
     FieldKind::number, offsetof(cfg_rec, slotlevel), 2},
    {"games-per-day", "calls a caller may make per day", "Games per day",
     FieldKind::number, offsetof(cfg_rec, gamesperday), 2, FieldCheck::not_negative},
    {"jousts-per-call", "jousts per call", "Jousts per call", FieldKind::number,
     offsetof(cfg_rec, joustspercall), 2, FieldCheck::not_negative},
    {"fights-per-call", "castle fights per call", "Fights per call", FieldKind::number,
     offsetof(cfg_rec, fightspercall), 2, FieldCheck::not_negative},
    {"casino-level", "lowest level for Roulette, the slot casino and lottery room",
     "Casino level", FieldKind::number, offsetof(cfg_rec, casinolevel), 2},
    {"vote-question", "the question of the V command", "Vote question", FieldKind::text,
     offsetof(cfg_rec, votequestion), sizeof(cfg_rec::votequestion)},
    {"vote-answer-1", "its first answer", "Vote answer 1", FieldKind::text,
     offsetof(cfg_rec, votechoices), kAnswerWidth},
    {"vote-answer-2", "its second answer", "Vote answer 2", FieldKind::text,
     offsetof(cfg_rec, votechoices) + kAnswerWidth, kAnswerWidth},
    {"vote-answer-3", "its third answer", "Vote answer 3", FieldKind::text,
     offsetof(cfg_rec, votechoices) + 2 * kAnswerWidth, kAnswerWidth},
    {"vote-answer-4", "its fourth answer", "Vote answer 4", FieldKind::text,
     offsetof(cfg_rec, votechoices) + 3 * kAnswerWidth, kAnswerWidth},
    {"vote-answer-5", "its fifth answer", "Vote answer 5", FieldKind::text,
     offsetof(cfg_rec, votechoices) + 4 * kAnswerWidth, kAnswerWidth},
    {"max-bet", "largest roulette bet in THARNVIK.GBL; 0 or less: none",
     "Maximum roulette bet (0 = none)", FieldKind::bet, 0, 4},
    {"sysop-name", "your own BBS user name: its calls play slot 0 (sysop.txt)",
     "Sysop's BBS user name", FieldKind::sysop, 0, kUsernameLength + 1},
    {"bbs-name", "your BBS's name, as the web pages show it (orvek.cfg)", "BBS name (web pages)",
     FieldKind::own, 0, 81, FieldCheck::none, nullptr, &OrvekSettings::bbsname},
    {"web-dir", "directory for the web pages index.html and realm.json; empty: none (orvek.cfg)",
     "Web pages directory", FieldKind::own, 0, 4096, FieldCheck::none, nullptr,
     &OrvekSettings::webdir},
};

// Valid only for number and text fields. For the other kinds the offset is 0 and would point at
// the start of cfg.
unsigned char* bytes_of(Settings& settings, const Field& field) {
  return reinterpret_cast<unsigned char*>(&settings.cfg) + field.offset;
}

const unsigned char* bytes_of(const Settings& settings, const Field& field) {
  return reinterpret_cast<const unsigned char*>(&settings.cfg) + field.offset;
}

int16_t number_of(const Settings& settings, const Field& field) {
  int16_t value;
  // memcpy reads the two bytes without needing them to be aligned for an int16_t.
  std::memcpy(&value, bytes_of(settings, field), sizeof value);
  return value;
}

std::string text_of(const Settings& settings, const Field& field) {
  const char* start = reinterpret_cast<const char*>(bytes_of(settings, field));
  // strnlen stops at the field's width, so a field without an ending NUL gives `width` characters
  // and reads no further.
  return std::string(start, strnlen(start, field.width));
}

// The text of a number without surrounding blanks and without a leading "+".
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // The "+" is kept when a "-" follows, so "+-3" fails later instead of turning into "-3".
  // from_chars accepts no "+", which is why "+7" is cut to "7". A lone "+" has size 1, is kept,
  // and is refused.
  if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
  return text;
}

bool parse_number(std::string_view text, int16_t& out, std::string& error) {
  text = trimmed(text);
  // Parsing into an int lets 32768 or -32769 parse, after which the range check below refuses
  // them.
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The trailing-text test catches "3.5", "3x" and "0x10": from_chars stops at '.', 'x' or 'x' and
  // leaves end short of the text.
  if (text.empty() || end != text.data() + text.size() ||
      ec == std::errc::invalid_argument) {
    error = "\"" + std::string(text) + "\" is not a whole number";
    return false;
  }
  // An over-long digit string such as "99999999999999999999" consumes all its digits but sets
  // result_out_of_range, so it is refused here.
  if (ec == std::errc::result_out_of_range || value < INT16_MIN || value > INT16_MAX) {
    error = std::string(text) + " is outside -32768 to 32767";
    return false;
  }
  out = static_cast<int16_t>(value);
  return true;
}

// `out` is written only on success, so a refused bet leaves maxbet unchanged.
bool parse_bet(std::string_view text, float& out, std::string& error) {
  text = trimmed(text);
  double value = 0;
  // The floating form of from_chars also accepts "inf" and "nan". Those pass the parse and are
  // refused by isfinite below.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || end != text.data() + text.size() ||
      ec == std::errc::invalid_argument) {
    error = "\"" + std::string(text) + "\" is not a number";
    return false;
  }
  // "1e400" overflows the double and sets result_out_of_range.
  if (ec == std::errc::result_out_of_range || !std::isfinite(value)) {
    error = std::string(text) + " is not a finite number";
    return false;
  }
  // A double such as 1e39 is finite but does not fit in a float. 3.4e38 is below FLT_MAX and
  // passes.
  if (std::fabs(value) > FLT_MAX) {
    error = std::string(text) + " is beyond the range of the bet (about 3.4e38)";
    return false;
  }
  out = static_cast<float>(value);
  return true;
}

// Empty is accepted and means nobody holds slot 0. Blanks inside the name, as in "Jane Doe", are
// allowed.
bool check_sysop_name(std::string_view text, std::string& error) {
  if (!text.empty() && (text.front() == ' ' || text.back() == ' ')) {
    error = "a BBS user name never starts or ends with a blank";
    return false;
  }
  return true;
}

bool check_text(std::string_view text, const Field& field, std::string& error) {
  // The length test comes before the control-character test, so a text that is both too long and
  // holds a control character reports its length.
  if (text.size() > text_limit(field)) {
    error = "the text has " + std::to_string(text.size()) + " characters; at most " +
            std::to_string(text_limit(field)) + " fit (the file's layout fixes the field)";
    if (field.longer != nullptr) error += ". " + std::string(field.longer);
    return false;
  }
  for (unsigned char c : text) {
    // Bytes from 128 upward pass because each byte is read as unsigned char. Tab (9) and newline
    // (10) are refused.
    if (c < 32 || c == 127) {
      error = "the text holds a control character";
      return false;
    }
  }
  return true;
}

}  // namespace

bool Settings::operator==(const Settings& other) const {
  // memcmp compares every byte of cfg, including unused bytes, so the cleared tail of a text field
  // counts toward equality.
  return std::memcmp(&cfg, &other.cfg, sizeof cfg) == 0 && maxbet == other.maxbet &&
         sysopname == other.sysopname && orvek == other.orvek;
}

Settings default_settings() {
  // `{}` zeroes every byte first. The steps below then set only the non-zero values. sysopname
  // starts empty and orvek starts default-constructed.
  Settings s{};
  s.cfg.adventurevalue = 0;
  set_text(s.cfg.bulletinpath, "");
  set_text(s.cfg.rankingsname, "rankings");
  s.cfg.slotlevel = 3;
  s.cfg.gamesperday = 3;
  s.cfg.joustspercall = 3;
  s.cfg.fightspercall = 20;
  s.cfg.casinolevel = 5;
  set_text(s.cfg.votequestion, "What should the realm of Tharnviks have more of?");
  set_text(s.cfg.votechoices[0], "Monsters in the Corridor of Doom");
  set_text(s.cfg.votechoices[1], "Jousts in the Epic Arena");
  set_text(s.cfg.votechoices[2], "Games in the Mistical Casino");
  set_text(s.cfg.votechoices[3], "Shops in the Mall");
  set_text(s.cfg.votechoices[4], "Nothing, it is fine as it is");
  // Shown by show_value as "10000"; any value of 0 or less would mean no maximum.
  s.maxbet = 10000.0f;
  return s;
}

// The span refers to the static table, so the pointers that find_field returns stay valid for the
// whole program.
std::span<const Field> fields() { return kFields; }

FieldFile file_of(const Field& field) {
  switch (field.kind) {
    case FieldKind::bet:
      return FieldFile::gamble;
    case FieldKind::sysop:
      return FieldFile::sysop;
    case FieldKind::own:
      return FieldFile::orvek;
    // Number and text fields fall through to cfg after the switch.
    case FieldKind::number:
    case FieldKind::text:
      break;
  }
  return FieldFile::cfg;
}

const Field* find_field(std::string_view option) {
  for (const Field& field : kFields) {
    // An exact, case-sensitive match without the leading "--". A prefix such as "games" or an
    // empty name matches nothing.
    if (option == field.option) return &field;
  }
  return nullptr;
}

std::string show_value(const Settings& settings, const Field& field) {
  switch (field.kind) {
    case FieldKind::number:
      return std::to_string(number_of(settings, field));
    case FieldKind::text:
      return "\"" + text_of(settings, field) + "\"";
    case FieldKind::bet: {
      char buffer[64];
      // to_chars without a format gives the shortest form that reads back to the same float, e.g.
      // 2500.5 shows as "2500.5" and 1e6 as "1e+06".
      auto result = std::to_chars(buffer, buffer + sizeof buffer, settings.maxbet);
      std::string shown(buffer, result.ptr);
      if (settings.maxbet <= 0) shown += " (no maximum)";
      return shown;
    }
    case FieldKind::sysop:
      return "\"" + settings.sysopname + "\"";
    case FieldKind::own:
      // Reads the member of OrvekSettings that the field's pointer-to-member names.
      return "\"" + settings.orvek.*field.own + "\"";
  }
  return {};
}

bool set_field(Settings& settings, const Field& field, std::string_view text,
               std::string& error) {
  switch (field.kind) {
    case FieldKind::number: {
      int16_t value;
      if (!parse_number(text, value, error)) return false;
      if (field.check == FieldCheck::not_negative && value < 0) {
        error = std::to_string(value) + " is negative; a count is 0 or more";
        return false;
      }
      // Written only after both the parse and the not_negative check have passed. For example,
      // "-1" reaches this write for slot-level but not for games-per-day.
      std::memcpy(bytes_of(settings, field), &value, sizeof value);
      return true;
    }
    case FieldKind::text: {
      if (!check_text(text, field, error)) return false;
      if (field.check == FieldCheck::file_name && !plain_file_name(text)) {
        error = "\"" + std::string(text) +
                "\" is not a plain file name (no directory, not empty; put directories in "
                "bulletin-path)";
        return false;
      }
      unsigned char* start = bytes_of(settings, field);
      // Clearing the whole width first removes the leftover bytes of a longer earlier value.
      // Because check_text keeps the text to width - 1 characters, at least one NUL always ends
      // it.
      std::memset(start, 0, field.width);
      std::memcpy(start, text.data(), text.size());
      return true;
    }
    case FieldKind::bet:
      return parse_bet(text, settings.maxbet, error);
    case FieldKind::sysop:
      // check_text runs first, so a tab in a name is reported as a control character before the
      // blank test is made.
      if (!check_text(text, field, error) || !check_sysop_name(text, error)) return false;
      settings.sysopname = std::string(text);
      return true;
    case FieldKind::own:
      if (!check_text(text, field, error)) return false;
      settings.orvek.*field.own = std::string(text);
      return true;
  }
  return false;
}

}  // namespace gameconfig
