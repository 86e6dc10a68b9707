// The numbers of everything the shops sell are numbers the checks of a world
// (data/record_rules.h) take as ones play can give.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "data/record_rules.h"
#include "data/records.h"
#include "shops/shop_table.h"

namespace {

// True when the rules take `value` in the character's field `field`.
bool accepted(const char* field, int16_t value) {
  const FieldRule* rule = find_rule(character_rules(), field);
  EXPECT_NE(rule, nullptr) << field;
  if (rule == nullptr) return false;
  char record[sizeof(character_rec)] = {};
  std::memcpy(record + rule->offset, &value, sizeof value);
  return !field_fault(*rule, record, 1).has_value();
}

TEST(ItemNumbers, EveryItemSoldHasANumberPlayCanGive) {
  for (const Shop& shop : kShops) {
    for (const Item& item : shop.items) {
      SCOPED_TRACE(std::string(1, shop.key) + " " + item.name);
      switch (shop.kind) {
        case Kind::weapon:
          EXPECT_TRUE(accepted("weaponnumber", item.number));
          break;
        case Kind::armour:
          EXPECT_TRUE(accepted("armornumber", item.number));
          break;
        case Kind::helmet:
          EXPECT_TRUE(accepted("helmetnumber", item.number));
          break;
        case Kind::shield:
          EXPECT_TRUE(accepted("shieldnumber", item.number));
          break;
        case Kind::spell: {
          // The shops sell up to 9 of a spell.
          std::string field = "spell" + std::to_string(item.number);
          EXPECT_TRUE(accepted(field.c_str(), 9));
          EXPECT_FALSE(item.number != 16 && accepted(field.c_str(), 10));
          break;
        }
      }
    }
  }
}

TEST(ItemNumbers, TheBestOfEachShopListIsTheRulesCeiling) {
  int16_t highest[4] = {};
  for (const Shop& shop : kShops) {
    if (shop.kind == Kind::spell) continue;
    for (const Item& item : shop.items) {
      int16_t& h = highest[static_cast<int>(shop.kind)];
      h = std::max(h, item.number);
    }
  }
  const char* fields[] = {"weaponnumber", "armornumber", "helmetnumber", "shieldnumber"};
  for (int kind = 0; kind < 4; ++kind) {
    EXPECT_TRUE(accepted(fields[kind], highest[kind])) << fields[kind];
    EXPECT_FALSE(accepted(fields[kind], static_cast<int16_t>(highest[kind] + 1))) << fields[kind];
  }
}

}  // namespace
