// One row of a shop's goods. A row is written with the maker of its kind
// (`weapon`, `armour`, `protection`, `spell`) and, where the shop shows it
// differently from what a purchase stores, one of the `.listed_as` … modifiers.
#pragma once

#include <cstdint>

struct Item {
  const char* name;  // stored on purchase and named by the purchase's messages
  double price;
  int16_t number;    // weapon, armour, helmet or shield number; the spell number
  int16_t strength;  // weapons and armour: strength needed
  int16_t agility;   // weapons: agility needed
  int16_t dice;      // six-sided dice of a blow or of the damage absorbed
  int16_t bonus;     // added to the dice
  // Where the list or the information screen differs from the purchase:
  const char* list_label = nullptr;
  int16_t list_number = 0;
  const char* info_name = nullptr;
  int16_t info_strength = -1;

  // Returns the label of the list.
  constexpr const char* label() const { return list_label ? list_label : name; }
  // Returns the number shown in the list.
  constexpr int16_t listed() const { return list_number ? list_number : number; }
  // Returns the name the information screen shows.
  constexpr const char* shown_name() const { return info_name ? info_name : name; }
  // Returns the strength need the information screen shows.
  constexpr int16_t shown_strength() const { return info_strength >= 0 ? info_strength : strength; }

  constexpr Item listed_as(const char* label, int16_t number = 0) const {
    Item item = *this;
    item.list_label = label;
    item.list_number = number;
    return item;
  }
  constexpr Item numbered_in_list(int16_t number) const {
    Item item = *this;
    item.list_number = number;
    return item;
  }
  constexpr Item shown_as(const char* name) const {
    Item item = *this;
    item.info_name = name;
    return item;
  }
  constexpr Item shown_needing(int16_t strength) const {
    Item item = *this;
    item.info_strength = strength;
    return item;
  }
};

constexpr Item weapon(const char* name, double price, int16_t number, int16_t strength,
                      int16_t agility, int16_t dice, int16_t bonus) {
  return Item{name, price, number, strength, agility, dice, bonus};
}

constexpr Item armour(const char* name, double price, int16_t number, int16_t strength,
                      int16_t dice, int16_t bonus) {
  return Item{name, price, number, strength, 0, dice, bonus};
}

// A helmet or a shield.
constexpr Item protection(const char* name, double price, int16_t number, int16_t dice,
                          int16_t bonus) {
  return Item{name, price, number, 0, 0, dice, bonus};
}

// `name` is the list label, which the purchase's messages use too.
constexpr Item spell(const char* name, double price, int16_t number) {
  return Item{name, price, number, 0, 0, 0, 0};
}
