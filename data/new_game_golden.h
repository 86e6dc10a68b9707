// Test data: the bytes of a new game's character record, written out field by
// field at their offsets without using the record struct, so tests can check a
// file against it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/test_support.h"

namespace test_support {

struct GoldenField {
  const char* field;
  size_t offset;
  std::string bytes;
};

// Returns a text field of `width` bytes holding `text` and zeros after it.
inline std::string text_field(const std::string& text, size_t width) {
  std::string out = text.substr(0, width - 1);
  out.resize(width, '\0');
  return out;
}

// The fields of a new game's record for character `name` with `inuse`, in offset
// order, covering all 382 bytes.
inline std::vector<GoldenField> new_game_fields(const std::string& name, int16_t inuse) {
  std::string spells;
  for (int i = 0; i < 25; ++i) spells += le16(0);
  return {
      {"username", 0, text_field("Tharnviks", 40)},
      {"name", 40, text_field(name, 30)},
      {"inuse", 70, le16(inuse)},
      {"dead", 72, "N"},
      {"reserved73", 73, "N"},
      {"timestoday", 74, le16(0)},
      {"timesplayed", 76, le16(0)},
      {"strength", 78, le16(10)},
      {"intelligence", 80, le16(10)},
      {"wisdom", 82, le16(10)},
      {"agility", 84, le16(10)},
      {"experience", 86, le_double(0)},
      {"reserved94", 94, le_double(500)},
      {"hitpoints", 102, le_double(10)},
      {"currenthp", 110, le_double(10)},
      {"joustwins", 118, le16(0)},
      {"joustlosses", 120, le16(0)},
      {"spells and cloudsmist", 122, spells},
      {"weaponnumber", 172, le16(1)},
      {"weaponstrength", 174, le16(10)},
      {"weaponagility", 176, le16(10)},
      {"weapondice", 178, le16(1)},
      {"weaponplus", 180, le16(0)},
      {"weapon", 182, text_field("Club", 40)},
      {"shield", 222, text_field("Trash Can Lid", 40)},
      {"armor", 262, text_field("Large Paper Sack", 40)},
      {"helmet", 302, text_field("Hair", 40)},
      {"shield numbers", 342, le16(0) + le16(0) + le16(0) + le16(0)},
      {"armor numbers", 350, le16(0) + le16(0) + le16(0) + le16(0)},
      {"helmet numbers", 358, le16(0) + le16(0) + le16(0)},
      {"reserved364", 364, le16(0)},
      {"level", 366, le16(1)},
      {"gold", 368, le_double(300)},
      {"gremlinmark", 376, le16(1)},
      {"reserved378", 378, le16(0)},
      {"reserved380", 380, le16(0)},
  };
}

// Returns the whole 382-byte record of new_game_fields.
inline std::string new_game_record(const std::string& name, int16_t inuse) {
  std::string out;
  for (const GoldenField& f : new_game_fields(name, inuse)) out += f.bytes;
  return out;
}

}  // namespace test_support
