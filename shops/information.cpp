/*
 * Draws the shops' information screens for weapons, armour, helmets or shields, and spells. Each
 * screen is a column of rows: a green label, then a value formatted as text and printed in magenta
 * or red. Damage comes from dice and bonus as six-sided dice, with the least being dice plus bonus
 * and the most six per die plus bonus.
 */
#include "shops/information.h"

#include <string>

#include "door/input.h"
#include "door/session.h"
#include "door/terminal.h"

namespace {

using Printer = void (*)(std::string_view);

// Prints `label` in green and `value` in the colour of `printer`.
void row(const char* label, Printer printer, const std::string& value) {
  pgreen(label);
  // The value goes through session.extra, so after a screen that field holds the text of the last
  // row printed.
  session.extra = value;
  printer(session.extra);
}

void item_name(const char* name_label, std::string_view name) {
  row(name_label, pmagenta, format("%s\n\r", std::string(name).c_str()));
}

// The damage range of `dice` six-sided dice plus `bonus`, in 16-bit arithmetic.
int16_t most(int16_t dice, int16_t bonus) { return static_cast<int16_t>(bonus + 6 * dice); }
int16_t least(int16_t dice, int16_t bonus) { return static_cast<int16_t>(bonus + dice); }

void absorbed(int16_t dice, int16_t bonus) {
  // For 2 dice and a bonus of 3, the maximum shown is 15 and the minimum 5.
  row("Maximum Damage Absorbed --> ", pmagenta, format("%d\n\r", most(dice, bonus)));
  row("Minimum Damage Absorbed --> ", pmagenta, format("%d\n\r\n\r", least(dice, bonus)));
}

// The price is printed with %.0f, so it shows rounded, with no fraction, after a '$'.
void cost(double price) { row("Cost In Gold Pieces  --> ", pred, format("$%.0f\n\r\n\r", price)); }

}  // namespace

void information(double price, int16_t strength, int16_t agility, int16_t dice, int16_t bonus,
                 std::string_view name) {
  item_name("The Weapons Name Sir --> ", name);
  cost(price);
  row("Maximum Damage --> ", pmagenta, format("%d\n\r", most(dice, bonus)));
  row("Minimum Damage --> ", pmagenta, format("%d\n\r\n\r", least(dice, bonus)));
  row("Strength Needed To Use Weapon --> ", pmagenta, format("%d\n\r", strength));
  row("Agility  Needed to Use Weapon --> ", pmagenta, format("%d\n\r\n\r", agility));
  // Of these screens, only the weapon screen waits for a line before returning.
  pwhite("-More-");
  getstring();
  pwhite("\n\r\n\r");
}

void information2(double price, int16_t strength, int16_t dice, int16_t bonus,
                  std::string_view name) {
  item_name("The Armors Name Lord --> ", name);
  cost(price);
  absorbed(dice, bonus);
  row("Strength Needed To Wear Armor --> ", pmagenta, format("%d\n\r\n\r", strength));
}

void information3(double price, int16_t dice, int16_t bonus, std::string_view name) {
  item_name("The Helmets Name Squire --> ", name);
  cost(price);
  absorbed(dice, bonus);
}

void informationspells(double price, std::string_view name) {
  item_name("The Spell Name Lord --> ", name);
  // The spell cost is printed in magenta without the '$', unlike cost().
  row("Cost In Gold Pieces --> ", pmagenta, format("%.0f\n\r\n\r", price));
}
