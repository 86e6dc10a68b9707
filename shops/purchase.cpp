/*
 * Runs the shops' purchase dialogues on the caller's record. Weapons, armour, helmets and shields
 * share one path: checkgold tests the gold on hand, the buyit functions quote the price and ask
 * for a "Y", and only then are the price taken and the item's fields and name written. Spells go
 * their own way: buyitspells checks the gold, spells_allowed works out the most that may be
 * bought, and the count typed is added to spell `index`. Formatted text passes through
 * session.extra on its way to the screen.
 */
#include "shops/purchase.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "data/gamefiles.h"
#include "data/world.h"
#include "door/input.h"
#include "door/session.h"
#include "door/terminal.h"

namespace {

// The cap on spells of one kind held at once.
constexpr int kMostSpellsHeld = 9;

// Asks "Is this what you want"; on "Y" takes `price` from the gold on hand and
// returns true.
bool confirmed(double price) {
  pgreen("Is this what you want (Y/N) --> ");
  getstring();
  // The tests show that "y", "yes" and "Y" pass and that " y" does not; any other answer returns
  // without a word and without change.
  if (command_key() != 'Y') return false;
  pwhite("\n\r\n\r");
  // The gold is taken before any field of the item is written; callers have already passed
  // checkgold, so the price is covered.
  player().gold -= price;
  return true;
}

void lord_it_will_cost(double price) {
  pblue("Lord, it will cost $");
  // %.0f prints the price with no decimals, so 35000 shows as "35000".
  session.extra = format("%.0f Gold Pieces!!\n\r", price);
  pblue(session.extra);
}

void wise_choice() { pred("Wise Choice!!\n\r\n\r"); }

// Copies `name` into a fixed-width name field.
template <size_t N>
void store_name(char (&field)[N], std::string_view name) {
  // set_text is given a null-terminated copy, because a string_view need not end in a null.
  set_text(field, std::string(name).c_str());
}

// Returns the count typed at "How Many": the line's first character as a digit,
// 0 when it is none.
int count_typed() {
  // Only the first character counts: "12" gives 1, while "-5", "x" and an empty line give 0.
  char first = session.command_string[0];
  return first >= '0' && first <= '9' ? first - '0' : 0;
}

}  // namespace

int16_t checkgold(double price) {
  // Gold that is NaN fails this comparison and is refused.
  if (player().gold >= price) {
    pwhite("\n\r\n\r");
    return 1;
  }
  pblue("Sorry, you need ");
  session.extra = format("$%.0f to buy it!!\n\r\n\r", price);
  pwhite(session.extra);
  return 0;
}

void buyit(double price, int16_t number, int16_t strength, int16_t agility, int16_t dice,
           int16_t bonus, std::string_view name) {
  lord_it_will_cost(price);
  if (!confirmed(price)) return;
  character_rec& me = player();
  me.weaponnumber = number;
  me.weaponstrength = strength;
  me.weaponagility = agility;
  me.weapondice = dice;
  me.weaponplus = bonus;
  store_name(me.weapon, name);
  wise_choice();
}

void buyit2(int16_t number, double price, int16_t strength, int16_t dice, int16_t bonus,
            std::string_view name) {
  // Unlike the other purchases, the armour quote prints the "$" in the second, white part; the
  // colour test expects exactly this difference.
  pblue("Lord, it will cost ");
  session.extra = format("$%.0f Gold Pieces!!\n\r", price);
  pwhite(session.extra);
  if (!confirmed(price)) return;
  character_rec& me = player();
  me.armornumber = number;
  me.armorstrength = strength;
  me.armordice = dice;
  me.armorplus = bonus;
  store_name(me.armor, name);
  wise_choice();
}

void buyit3(int16_t number, double price, int16_t dice, int16_t bonus, std::string_view name) {
  lord_it_will_cost(price);
  if (!confirmed(price)) return;
  character_rec& me = player();
  me.helmetnumber = number;
  me.helmetdice = dice;
  me.helmetplus = bonus;
  store_name(me.helmet, name);
  wise_choice();
}

void buyit4(int16_t number, double price, int16_t dice, int16_t bonus, std::string_view name) {
  lord_it_will_cost(price);
  if (!confirmed(price)) return;
  character_rec& me = player();
  me.shieldnumber = number;
  me.shielddice = dice;
  me.shieldplus = bonus;
  store_name(me.shield, name);
  wise_choice();
}

int spells_allowed(double gold, double price, int16_t held) {
  // NaN gold, a shortfall or a price of zero or less give 0 before any division is made.
  if (!(gold >= price) || !(price > 0)) return 0;
  double affordable = std::min(gold / price, static_cast<double>(kMostSpellsHeld));
  // A count below zero (a damaged record) must not buy more than the gold pays for.
  double allowed = std::min(std::trunc(affordable - held), std::trunc(affordable));
  return allowed > 0 ? static_cast<int>(allowed) : 0;
}

void buyitspells(double price, int16_t index, std::string_view name) {
  character_rec& me = player();
  // Gold that is NaN or negative is refused here, before any offer is made.
  if (!(me.gold >= price)) {
    pgreen("Sorry, you don't have enough Gold Pieces on You!!\n\r\n\r");
    return;
  }
  int allowed = spells_allowed(me.gold, price, me.spells[index]);
  if (allowed <= 0) {
    session.extra = format("Sorry, You are carrying your Max for %s\n\r\n\r", std::string(name).c_str());
    pyellow(session.extra);
    return;
  }
  pred("You can buy up to ");
  session.extra = format("%d ", allowed);
  pyellow(session.extra);
  session.extra = format("%s spells\n\r\n\r", std::string(name).c_str());
  pred(session.extra);
  pwhite("How Many --> ");
  getstring();
  pwhite("\n\r");
  int count = count_typed();
  // A count above the offer buys nothing at all; it is not cut down to the offer.
  if (count > allowed) {
    pred("You cannot buy that many!!");
  } else if (count > 0) {
    pgreen("Wise Choice My Lord!!");
    // held + count stays at 9 or less whenever held is 0 or more, so the cast to int16_t cannot
    // overflow.
    me.spells[index] = static_cast<int16_t>(me.spells[index] + count);
    // Buying 3 at 100 with 1000 gold leaves 700.
    me.gold -= count * price;
  } else {
    pgreen("Good bye");
  }
  pwhite("\n\r\n\r");
}
