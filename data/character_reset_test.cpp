/*
 * Checks the starting records byte by byte against the golden new-game layout from
 * new_game_golden.h. The golden field list must tile the whole record. A saved new-game table must
 * match it at each slot's offset. Each reset layer, run over a scribbled record, must write the
 * golden value into exactly its own bytes and leave every other byte as it was.
 */
#include "data/character_reset.h"

#include <cstring>

#include <gtest/gtest.h>

#include "data/gamefiles.h"
#include "data/new_game_golden.h"

namespace {

using test_support::bytes_of;
using test_support::GameDir;
using test_support::new_game_fields;
using test_support::new_game_record;

// A record whose every byte is set, so a test sees which bytes a reset wrote.
character_rec scribbled() {
  character_rec c;
  char* bytes = reinterpret_cast<char*>(&c);
  // Bytes run from 0x80 to 0xE0 and are never zero, so a byte the reset leaves alone rarely
  // already equals its starting value.
  for (size_t i = 0; i < sizeof c; ++i) bytes[i] = static_cast<char>(0x80 + i % 97);
  return c;
}

TEST(CharacterReset, GoldenFieldsCoverTheWholeRecordInOrder) {
  size_t next = 0;
  for (const auto& f : new_game_fields("x", 0)) {
    EXPECT_EQ(f.offset, next) << f.field;
    // Each field must start where the previous one ended, so there are no gaps or overlaps; the
    // last must end at sizeof(character_rec).
    next = f.offset + f.bytes.size();
  }
  EXPECT_EQ(next, sizeof(character_rec));
}

TEST(CharacterReset, ANewGameCharacFileHoldsEveryFieldAtItsOffset) {
  GameDir dir;
  character_rec table[kSlots];
  table[0] = new_game_character("Lord Arthur");
  table[0].inuse = kSysopSlotInUse;
  for (int i = 1; i < kSlots; ++i) table[i] = new_game_character("Evil Bane");
  ASSERT_TRUE(save_characters(table));
  std::string file = test_support::read_raw(kCharacterFile);
  // 7640 bytes is 20 records of 382 bytes, so slot s begins at byte 382 * s below.
  ASSERT_EQ(file.size(), 7640u);
  for (int slot = 0; slot < kSlots; ++slot) {
    std::string name = slot == 0 ? "Lord Arthur" : "Evil Bane";
    for (const auto& f : new_game_fields(name, slot == 0 ? 89 : 0)) {
      EXPECT_EQ(file.substr(382 * slot + f.offset, f.bytes.size()), f.bytes)
          << "slot " << slot << " field " << f.field;
    }
  }
}

TEST(CharacterReset, ANewGameNameIsCutToTwentyNineCharacters) {
  character_rec c = new_game_character("Lord 123456789012345678901234567890");
  EXPECT_EQ(text_of(c.name), "Lord 123456789012345678901234");
}

TEST(CharacterReset, StatsResetWritesStrengthToGoldExceptReserved364) {
  character_rec c = scribbled();
  const std::string before = bytes_of(c);
  reset_character_stats(c);
  const std::string after = bytes_of(c);
  const std::string golden = new_game_record("any", 0);
  for (size_t i = 0; i < sizeof c; ++i) {
    // Bytes 78 to 375 span strength to gold; bytes 364 and 365 are reserved364, which this layer
    // does not write.
    bool written = i >= 78 && i < 376 && !(i == 364 || i == 365);
    EXPECT_EQ(after[i], written ? golden[i] : before[i]) << "byte " << i;
  }
}

TEST(CharacterReset, WholeGameRerollKeepsOwnerNameUseReservedAndPlays) {
  character_rec c = scribbled();
  const std::string before = bytes_of(c);
  reroll_character(c);
  const std::string after = bytes_of(c);
  const std::string golden = new_game_record("any", 0);
  for (size_t i = 0; i < sizeof c; ++i) {
    // Outside these kept bytes, a re-rolled record must equal a fresh record named "any" with
    // inuse 0, whatever it held before.
    bool kept = i < 72 || i == 73 || i == 76 || i == 77;
    EXPECT_EQ(after[i], kept ? before[i] : golden[i]) << "byte " << i;
  }
}

}  // namespace
