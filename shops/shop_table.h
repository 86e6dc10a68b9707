// The thirteen shops of the mall: each row holds a shop's texts, the shape of its
// list and its goods, and drives the one shop dialogue (shops/shop.h).
#pragma once

#include <span>

#include "shops/armour_items.h"
#include "shops/item.h"
#include "shops/spell_items.h"
#include "shops/weapon_items.h"

// What a shop sells decides its information screen and its purchase.
enum class Kind { weapon, armour, helmet, shield, spell };

// A row of kShops, filled by aggregate initialisation in field order, so every row of the table
// must give its values in exactly this order: key, kind, items, arrival, the two menu lines,
// clerk, the two loop prompts, heading, per_row, width, list_end, recomputes_time, duty.
struct Shop {
  char key;   // the mall's letter
  Kind kind;
  // The letter of an item is 'A' plus its index, so a shop of 24 items runs from A to X; the tests
  // type the lowercase letters 'a' + index.
  std::span<const Item> items;  // lettered A, B, C … in order
  // Entries left out of a row's braces are zero-initialised, which is how the unused ones become
  // null; Plate Mail Delux uses all four, splitting its arrival into "You arrive at ", the name
  // and "\n\r".
  const char* arrival[4];       // printed in green in turn; unused entries are null
  const char* menu_line1;       // green
  const char* menu_line2;       // green
  const char* clerk;            // the shop menu's prompt, red
  const char* information_prompt;  // red
  const char* buying_prompt;       // red
  const char* heading;          // the list's heading, red
  // The list has ceil(items / per_row) rows, e.g. Magic Eye's 4 spells at 3 a row give 2 rows.
  int per_row;                  // list entries per row
  // Each label is padded with spaces to this width before "#" and the number, e.g. Magic Eye's
  // width 18 turns "Black Plague" (12 characters) into "Black Plague      #17"; longer labels are
  // not cut.
  int width;                    // the list's label column
  // Weapons R' Us alone ends its list with a single "\n\r"; every other shop uses kListEnd, so
  // their lists carry one more line break.
  const char* list_end;         // after the last entry of the list
  // Only Hackers World has this false, and it is the one shop whose prompt does not end the call
  // once the time is up.
  bool recomputes_time;         // recomputes the time left at its prompts
  // Only Magic Eye sets this; entering it asks one extra question before its menu.
  bool duty;                    // charges Magic Eye's entry duty
};

// The first arrival line of most shops; the others open with their own Unicorn line instead.
inline constexpr const char* kLightSpeed = "The Unicorn flys you to the Mall at Light Speed...\n\r";
inline constexpr const char* kWeaponsHeading = "Here is a list of the current Weapons for Sale\n\r\n\r";
inline constexpr const char* kArmourHeading = "Here is a list of Armor for Sale\n\r\n\r";
inline constexpr const char* kHelmetsHeading = "Here is a list of Helmets for Sale\n\r\n\r";
inline constexpr const char* kShieldsHeading = "Here is a list of Shields for Sale\n\r\n\r";
inline constexpr const char* kSpellsHeading = "Here is a list of the current Spells for Sale\n\r\n\r";
inline constexpr const char* kArmourMenu1 = "\n\r\n\r1 --> Information on Armor\n\r";
inline constexpr const char* kArmourMenu2 = "2 --> Buy Armor\n\r\n\r";
inline constexpr const char* kHelmetsMenu1 = "\n\r\n\r1 --> Information on Helmets\n\r";
inline constexpr const char* kHelmetsMenu2 = "2 --> Buy Helmets\n\r\n\r";
inline constexpr const char* kShieldsMenu1 = "\n\r\n\r1 --> Information on Shields\n\r";
inline constexpr const char* kShieldsMenu2 = "2 --> Buy Shields\n\r\n\r";
inline constexpr const char* kMagicMenu1 = "\n\r\n\r1 --> Information on Magic Items\n\r";
inline constexpr const char* kMagicMenu2 = "2 --> Buy Magic Items\n\r\n\r";
// Several shops (C, H, O, P, R, S) use their information prompt as their buying prompt too, so the
// buying loop asks the same words as the information loop.
inline constexpr const char* kWeaponInfo = "Information On Weapon Item [? - List] --> ";
inline constexpr const char* kArmourInfo = "Information On Armor Item [? - List] --> ";
inline constexpr const char* kHelmetInfo = "Information On Helmet Item [Letter or ? - List] --> ";
inline constexpr const char* kShieldInfo = "Information On Shield Item [Letter or ? - List] --> ";
inline constexpr const char* kSpellInfo = "Information On Spell Item [? - List] --> ";
// Two line breaks, closing the list of every shop but Weapons R' Us.
inline constexpr const char* kListEnd = "\n\r\n\r";

// Thirteen shops under the mall letters A, B, C, F, G, H, K, L, M, O, P, R and S; the letters have
// gaps, so shops are found by key through find_shop, not by index.
inline constexpr Shop kShops[] = {
    {'A', Kind::weapon, kWeaponsRUsItems,
     {kLightSpeed, "You arrive at Weapons R' Us\n\r"},
     "\n\r\n\r1 --> Information on Weapons\n\r", "2 --> Buy Weapons\n\r\n\r",
     "Stock Boy is awaiting --> ", kWeaponInfo, "Buy Which Weapon Item [? - List] --> ",
     kWeaponsHeading, 3, 18, "\n\r", true, false},
    {'B', Kind::weapon, kHackersWorldItems,
     {"The Unicorn takes you to Hackers World!!\n\r\n\r"},
     "\n\r\n\r1 --> Information on Weapons\n\r", "2 --> Buy Weapons\n\r\n\r",
     "Fat Man is waiting --> ", kWeaponInfo, "Buy Which Weapon Item [? - List] --> ",
     kWeaponsHeading, 2, 23, kListEnd, false, false},
    {'C', Kind::weapon, kSwordWandsItems,
     {kLightSpeed, "You arrive at Sword Wands\n\r"},
     "\n\r\n\r1 --> Information on Swords\n\r", "2 --> Buy Swords\n\r\n\r",
     "Malcdonian is awaiting --> ", kWeaponInfo, kWeaponInfo,
     kWeaponsHeading, 2, 23, kListEnd, true, false},
    {'F', Kind::armour, kExcellentSteelItems,
     {kLightSpeed, "You arrive at Excellent Steel\n\r"},
     kArmourMenu1, kArmourMenu2, "The Barbari is awaiting --> ", kArmourInfo,
     "Buy Armor Item [? - List] --> ", kArmourHeading, 2, 23, kListEnd, true, false},
    {'G', Kind::armour, kChainMailPlusItems,
     {kLightSpeed, "You arrive at Chain Mail Plus\n\r"},
     kArmourMenu1, kArmourMenu2, "The Barbari is awaiting --> ", kArmourInfo,
     "Buy Armor Item [? - List] --> ", kArmourHeading, 2, 23, kListEnd, true, false},
    {'H', Kind::armour, kPlateMailDeluxItems,
     {kLightSpeed, "You arrive at ", "Plate Mail Delux", "\n\r"},
     kArmourMenu1, kArmourMenu2, "Velmora is awaiting --> ",
     "Information On Armor Item [Letter or ? - List] --> ",
     "Information On Armor Item [Letter or ? - List] --> ", kArmourHeading, 2, 23, kListEnd,
     true, false},
    {'K', Kind::spell, kMerlinsItems,
     {"The Unicorn flys you to Merlin's Magic Shoppe!!\n\r\n\r"},
     "1 --> Information on Merlin's Spells\n\r", "2 --> Buy Merlin's Spells\n\r\n\r",
     "Merlin is waiting --> ", kSpellInfo, "Buy Which Spell Item [? - list] --> ",
     kSpellsHeading, 3, 19, kListEnd, true, false},
    {'L', Kind::spell, kAuntTildasItems,
     {kLightSpeed, "You arrive at Aunt Tilda's\n\r"},
     kMagicMenu1, kMagicMenu2, "A Bizon is waiting --> ", kSpellInfo,
     "Buy Spell Item [? - List] --> ", kSpellsHeading, 3, 18, kListEnd, true, false},
    {'M', Kind::spell, kMagicEyeItems,
     {kLightSpeed, "You arrive at Magic Eye\n\r\n\r"},
     kMagicMenu1, kMagicMenu2, "A Holy Angel is waiting --> ", kSpellInfo,
     "Buy Spell Item [? - List] --> ", kSpellsHeading, 3, 18, kListEnd, true, true},
    {'O', Kind::helmet, kALittleHellmsItems,
     {kLightSpeed, "You arrive at A Little HELLms\n\r"},
     kHelmetsMenu1, kHelmetsMenu2, "A Lizard man is awaiting --> ", kHelmetInfo, kHelmetInfo,
     kHelmetsHeading, 3, 19, kListEnd, true, false},
    {'P', Kind::shield, kBlueShieldItems,
     {kLightSpeed, "You arrive at Blue Shields\n\r"},
     kShieldsMenu1, kShieldsMenu2, "An Ewok is awaiting --> ", kShieldInfo, kShieldInfo,
     kShieldsHeading, 3, 19, kListEnd, true, false},
    {'R', Kind::helmet, kXznonsItems,
     {kLightSpeed, "You arrive at Xznons\n\r"},
     kHelmetsMenu1, kHelmetsMenu2, "A Prostitute is awaiting --> ", kHelmetInfo, kHelmetInfo,
     kHelmetsHeading, 3, 19, kListEnd, true, false},
    {'S', Kind::shield, kAmericanShieldsItems,
     {kLightSpeed, "You arrive at American Shields\n\r"},
     kShieldsMenu1, kShieldsMenu2, "An Ewok is awaiting --> ", kShieldInfo, kShieldInfo,
     kShieldsHeading, 2, 22, kListEnd, true, false},
};

// Returns the shop of mall letter `key`, or null when no shop has it.
constexpr const Shop* find_shop(char key) {
  // Linear scan in table order; with unique keys the first match is the only one.
  for (const Shop& shop : kShops) {
    if (shop.key == key) return &shop;
  }
  // Letters without a shop, such as 'D', give null, and callers must check before dereferencing.
  return nullptr;
}
