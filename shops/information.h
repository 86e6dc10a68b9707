// The shops' information screens: what an item is, costs and does.
#pragma once

#include <cstdint>
#include <string_view>

// Weapon screen; waits for a line at "-More-".
void information(double price, int16_t strength, int16_t agility, int16_t dice, int16_t bonus,
                 std::string_view name);

// Armour screen.
void information2(double price, int16_t strength, int16_t dice, int16_t bonus,
                  std::string_view name);

// Helmet and shield screen.
void information3(double price, int16_t dice, int16_t bonus, std::string_view name);

// Spell screen.
void informationspells(double price, std::string_view name);
