/*
 * Three-way merges of fixed-layout records, where base is the common starting copy and mine and
 * theirs are two changed copies. Each record type has a table of fields that a compile-time check
 * proves covers every byte in order. merge_record walks that table, and merge_field handles each
 * field by its kind. A value field takes mine if mine changed it, else theirs; counts and amounts
 * add mine's change onto theirs. The slot-array functions merge each slot the same way, except
 * slots flagged in whole, which take mine unchanged.
 */
#include "data/merge.h"

#include <bit>
#include <cstddef>
#include <cstring>

namespace {

// value fields are copied whole. count fields are runs of int16_t and amount fields single
// doubles, and both are merged by their difference from base.
enum class Kind { value, count, amount };

// One field of a record, or a run of counts of the same kind.
struct Field {
  size_t offset;
  size_t size;
  Kind kind;
};

// Builds a Field from the member's offset and size, so each table follows the struct's own layout.
#define FIELD(rec, member, kind) \
  Field { offsetof(rec, member), sizeof(rec::member), Kind::kind }

// Every byte of character_rec, in order.
constexpr Field kCharacterFields[] = {
    FIELD(character_rec, username, value),     FIELD(character_rec, name, value),
    FIELD(character_rec, inuse, value),        FIELD(character_rec, dead, value),
    FIELD(character_rec, reserved73, value),   FIELD(character_rec, timestoday, count),
    FIELD(character_rec, timesplayed, count),  FIELD(character_rec, strength, value),
    FIELD(character_rec, intelligence, value), FIELD(character_rec, wisdom, value),
    FIELD(character_rec, agility, value),      FIELD(character_rec, experience, amount),
    FIELD(character_rec, reserved94, value),   FIELD(character_rec, hitpoints, value),
    FIELD(character_rec, currenthp, value),    FIELD(character_rec, joustwins, count),
    FIELD(character_rec, joustlosses, count),  FIELD(character_rec, spells, count),
    FIELD(character_rec, cloudsmist, count),   FIELD(character_rec, weaponnumber, value),
    FIELD(character_rec, weaponstrength, value), FIELD(character_rec, weaponagility, value),
    FIELD(character_rec, weapondice, value),   FIELD(character_rec, weaponplus, value),
    FIELD(character_rec, weapon, value),       FIELD(character_rec, shield, value),
    FIELD(character_rec, armor, value),        FIELD(character_rec, helmet, value),
    FIELD(character_rec, shieldnumber, value), FIELD(character_rec, shieldagility, value),
    FIELD(character_rec, shielddice, value),   FIELD(character_rec, shieldplus, value),
    FIELD(character_rec, armornumber, value),  FIELD(character_rec, armorstrength, value),
    FIELD(character_rec, armordice, value),    FIELD(character_rec, armorplus, value),
    FIELD(character_rec, helmetnumber, value), FIELD(character_rec, helmetdice, value),
    FIELD(character_rec, helmetplus, value),   FIELD(character_rec, reserved364, value),
    FIELD(character_rec, level, value),        FIELD(character_rec, gold, amount),
    FIELD(character_rec, gremlinmark, value),  FIELD(character_rec, reserved378, value),
    FIELD(character_rec, reserved380, value),
};

// Two value fields, which covers checks make up the whole of config_rec.
constexpr Field kConfigFields[] = {
    FIELD(config_rec, rerolldays, value),
    FIELD(config_rec, lastcharacter, value),
};

#undef FIELD

// True when `fields` cover a record of `size` bytes exactly, in order.
template <size_t N>
constexpr bool covers(const Field (&fields)[N], size_t size) {
  size_t at = 0;
  for (const Field& f : fields) {
    if (f.offset != at) return false;
    // Counts are int16_t, so a count run must hold whole 2-byte elements. Amounts are read as
    // 8-byte doubles.
    if (f.kind == Kind::count && f.size % 2 != 0) return false;
    if (f.kind == Kind::amount && f.size != 8) return false;
    at += f.size;
  }
  // Together with the offset check, this means every byte belongs to exactly one field, with no
  // gap or overlap.
  return at == size;
}
// Compilation fails if a member is added, moved or resized without its table being updated to
// match.
static_assert(covers(kCharacterFields, sizeof(character_rec)));
static_assert(covers(kConfigFields, sizeof(config_rec)));

template <typename T>
T read_at(const unsigned char* bytes) {
  // memcpy reads from any offset, with no alignment requirement and no type punning.
  T value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

template <typename T>
void write_at(unsigned char* bytes, T value) {
  std::memcpy(bytes, &value, sizeof value);
}

// Merges one field of three records of the same type into `out`.
void merge_field(const Field& f, const unsigned char* base, const unsigned char* mine,
                 const unsigned char* theirs, unsigned char* out) {
  size_t at = f.offset;
  switch (f.kind) {
    case Kind::value:
      // Mine wins whenever it differs from base, even if theirs changed the same field. Otherwise
      // theirs is kept.
      std::memcpy(out + at, std::memcmp(mine + at, base + at, f.size) != 0 ? mine + at : theirs + at,
                  f.size);
      break;
    case Kind::count:
      // Each 2-byte element of the run is merged on its own.
      for (size_t i = at; i < at + f.size; i += 2) {
        write_at(out + i, merge_count(read_at<int16_t>(base + i), read_at<int16_t>(mine + i),
                                      read_at<int16_t>(theirs + i)));
      }
      break;
    case Kind::amount:
      write_at(out + at, merge_amount(read_at<double>(base + at), read_at<double>(mine + at),
                                      read_at<double>(theirs + at)));
      break;
  }
}

template <typename Record, size_t N>
Record merge_record(const Field (&fields)[N], const Record& base, const Record& mine,
                    const Record& theirs) {
  // Left uninitialized: the tables, checked by covers, write every byte of it.
  Record out;
  auto bytes = [](const Record& r) { return reinterpret_cast<const unsigned char*>(&r); };
  for (const Field& f : fields) {
    merge_field(f, bytes(base), bytes(mine), bytes(theirs), reinterpret_cast<unsigned char*>(&out));
  }
  return out;
}

// Compares bit patterns, so 0.0 and -0.0 differ, and a NaN equals itself when the bits match.
bool same(double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }

}  // namespace

double merge_amount(double base, double mine, double theirs) {
  // If only one side changed, that side is the result. Otherwise both changes apply: base 100,
  // mine 130, theirs 90 gives 90 + 30 = 120.
  if (same(mine, base)) return theirs;
  if (same(theirs, base)) return mine;
  double result = theirs + (mine - base);
  // A negative result from two non-negative sides is clamped: base 100, mine 0, theirs 50 gives
  // -50, which is returned as 0.
  if (result < 0 && mine >= 0 && theirs >= 0) return 0;
  return result;
}

int16_t merge_count(int16_t base, int16_t mine, int16_t theirs) {
  if (mine == base) return theirs;
  if (theirs == base) return mine;
  // The difference is narrowed to int16_t, then the sum is formed in int: base 5, mine 7, theirs
  // 10 gives 12.
  int16_t difference = static_cast<int16_t>(mine - base);
  int result = theirs + difference;
  if (result < 0 && mine >= 0 && theirs >= 0) return 0;
  return static_cast<int16_t>(result);
}

character_rec merge_character(const character_rec& base, const character_rec& mine,
                              const character_rec& theirs) {
  return merge_record(kCharacterFields, base, mine, theirs);
}

config_rec merge_config(const config_rec& base, const config_rec& mine, const config_rec& theirs) {
  return merge_record(kConfigFields, base, mine, theirs);
}

void merge_characters(const character_rec (&base)[kSlots], const character_rec (&mine)[kSlots],
                      const character_rec (&theirs)[kSlots], const bool (&whole)[kSlots],
                      character_rec (&result)[kSlots]) {
  for (int slot = 0; slot < kSlots; ++slot) {
    // A whole slot takes mine unchanged instead of merging it with theirs.
    result[slot] = whole[slot] ? mine[slot] : merge_character(base[slot], mine[slot], theirs[slot]);
  }
}

void merge_bank(const double (&base)[kSlots], const double (&mine)[kSlots],
                const double (&theirs)[kSlots], const bool (&whole)[kSlots],
                double (&result)[kSlots]) {
  for (int slot = 0; slot < kSlots; ++slot) {
    result[slot] = whole[slot] ? mine[slot] : merge_amount(base[slot], mine[slot], theirs[slot]);
  }
}
