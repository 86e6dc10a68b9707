// The shops' gold check and purchase dialogues, on the caller's character.
#pragma once

#include <cstdint>
#include <string_view>

// Returns 1 when the gold on hand is at least `price` (after a blank line),
// else 0 after telling the caller what the item costs.
int16_t checkgold(double price);

// Weapon purchase. On "Y" takes `price` from the gold on hand and makes the
// weapon the character's own. REQUIRES: checkgold(price) passed.
void buyit(double price, int16_t number, int16_t strength, int16_t agility, int16_t dice,
           int16_t bonus, std::string_view name);

// Armour purchase; as buyit.
void buyit2(int16_t number, double price, int16_t strength, int16_t dice, int16_t bonus,
            std::string_view name);

// Helmet purchase; as buyit.
void buyit3(int16_t number, double price, int16_t dice, int16_t bonus, std::string_view name);

// Shield purchase; as buyit. The shield's agility need is left as it is.
void buyit4(int16_t number, double price, int16_t dice, int16_t bonus, std::string_view name);

// Spell purchase of spell `index` + 1: offers as many as the gold on hand pays
// for, up to 9 held, and sells the count typed (its first digit).
void buyitspells(double price, int16_t index, std::string_view name);

// Returns how many spells at `price` one may buy with `gold` while holding
// `held`: what the gold pays for, capped at 9, less what is held; never less
// than 0 and never more than the gold pays for.
int spells_allowed(double gold, double price, int16_t held);
