/*
 * Runs any shop from its Shop description. runshop prints the arrival lines and, where the shop
 * has a duty, collects it through magiceyeduty; then it loops over the menu, where "1" opens the
 * information loop and "2" the buying loop. Both loops share item_loop, which lists the goods with
 * printmenu and maps the letter typed to an item. show then displays that item and buy sells it,
 * each picking the routine that fits the shop's Kind.
 */
#include "shops/shop.h"

#include <algorithm>
#include <string>

#include "data/world.h"
#include "door/input.h"
#include "door/session.h"
#include "door/terminal.h"
#include "door/timelimit.h"
#include "shops/information.h"
#include "shops/purchase.h"

namespace {

constexpr double kDuty = 1000000;

// Returns the item of letter `key`, or null when the list has none.
const Item* item_of(const Shop& shop, char key) {
  // Any key outside 'A' to 'Z', such as an empty line or a digit, names no item.
  if (key < 'A' || key > 'Z') return nullptr;
  // The letter picks the item by its position in the list: 'C' is index 2.
  size_t index = static_cast<size_t>(key - 'A');
  return index < shop.items.size() ? &shop.items[index] : nullptr;
}

// Returns the number of digits of the list's largest number.
int number_width(const Shop& shop) {
  int16_t largest = 0;
  for (const Item& item : shop.items) largest = std::max(largest, item.listed());
  // A largest listed number of 60 gives a width of 2.
  return static_cast<int>(format("%d", largest).size());
}

// Recomputes the time left where the shop does, then reads a line.
void read_answer(const Shop& shop) {
  if (shop.recomputes_time) calctimeleft();
  getstring();
}

void show(const Shop& shop, const Item& item) {
  switch (shop.kind) {
    case Kind::weapon:
      information(item.price, item.shown_strength(), item.agility, item.dice, item.bonus,
                  item.shown_name());
      break;
    case Kind::armour:
      information2(item.price, item.shown_strength(), item.dice, item.bonus, item.shown_name());
      break;
    case Kind::helmet:
    case Kind::shield:
      information3(item.price, item.dice, item.bonus, item.shown_name());
      break;
    case Kind::spell:
      informationspells(item.price, item.shown_name());
      break;
  }
}

void buy(const Shop& shop, const Item& item) {
  // Spells skip checkgold because buyitspells makes its own gold check; spell number 4 is counted
  // in spells[3].
  if (shop.kind == Kind::spell) {
    buyitspells(item.price, static_cast<int16_t>(item.number - 1), item.name);
    return;
  }
  // On failure, checkgold has already told the caller the price, so the prompt simply comes back.
  if (checkgold(item.price) == 0) return;
  switch (shop.kind) {
    case Kind::weapon:
      buyit(item.price, item.number, item.strength, item.agility, item.dice, item.bonus, item.name);
      break;
    case Kind::armour:
      buyit2(item.number, item.price, item.strength, item.dice, item.bonus, item.name);
      break;
    case Kind::helmet:
      buyit3(item.number, item.price, item.dice, item.bonus, item.name);
      break;
    case Kind::shield:
      buyit4(item.number, item.price, item.dice, item.bonus, item.name);
      break;
    case Kind::spell:
      break;
  }
}

// Lists the goods, then answers prompt after prompt with `act` on the item of
// the letter typed; "?" lists again, anything else leaves.
void item_loop(const Shop& shop, const char* prompt, void (*act)(const Shop&, const Item&)) {
  printmenu(shop);
  for (;;) {
    pred(prompt);
    read_answer(shop);
    char key = command_key();
    pwhite("\n\r\n\r");
    // "?" lists the goods again and asks once more without leaving.
    if (key == '?') {
      printmenu(shop);
      continue;
    }
    const Item* item = item_of(shop, key);
    // Any line that names no item, an empty line included, ends the loop and returns to the shop
    // menu.
    if (item == nullptr) return;
    act(shop, *item);
  }
}

}  // namespace

void printmenu(const Shop& shop) {
  pwhite("\n\r\n\r");
  pred(shop.heading);
  int digits = number_width(shop);
  // Three entries to a row are parted by one blank, two by three.
  const char* gap = shop.per_row > 2 ? " " : "   ";
  for (size_t i = 0; i < shop.items.size(); ++i) {
    const Item& item = shop.items[i];
    const char letter[2] = {static_cast<char>('A' + i), '\0'};
    pblue(letter);
    bool last = i + 1 == shop.items.size();
    bool row_end = (i + 1) % static_cast<size_t>(shop.per_row) == 0;
    // The last item is followed by the shop's own list ending, the last entry of a full row by a
    // line break, and any other entry by the gap.
    const char* after = last ? shop.list_end : row_end ? "\n\r" : gap;
    session.extra =
        format("-> %-*s#%-*d%s", shop.width, item.label(), last || row_end ? 0 : digits,
               item.listed(), after);
    pgreen(session.extra);
  }
}

void informationloop(const Shop& shop) { item_loop(shop, shop.information_prompt, show); }

void buyingloop(const Shop& shop) { item_loop(shop, shop.buying_prompt, buy); }

bool magiceyeduty() {
  pwhite("There is a Duty Fee of $1,000,000 Gold Pieces!!\n\r\n\r");
  pyellow("Do you wish to pay (Y/N): ");
  getstring();
  char answer = command_key();
  pwhite("\n\r");
  // Any answer but "Y" declines; nothing is taken and the caller stays outside the shop.
  if (answer != 'Y') {
    pyellow("\n\rAs you wish Lord...\n\r");
    return false;
  }
  // Gold that is NaN or below the duty fails here and stays untouched.
  if (!(player().gold >= kDuty)) {
    pyellow("You don't have enough gold pieces Lord!!\n\r");
    return false;
  }
  pmagenta("The Guard takes the $1,000,000 gold pieces and lets you in\n\r");
  player().gold -= kDuty;
  return true;
}

void runshop(const Shop& shop) {
  for (const char* line : shop.arrival) {
    // Null entries in the arrival lines are skipped.
    if (line != nullptr) pgreen(line);
  }
  if (shop.duty && !magiceyeduty()) return;
  for (;;) {
    pgreen(shop.menu_line1);
    pgreen(shop.menu_line2);
    pred(shop.clerk);
    read_answer(shop);
    // The raw first character is read here, so only "1" and "2" keep the caller in the shop; every
    // other line leaves it.
    char choice = session.command_string[0];
    if (choice == '1') {
      informationloop(shop);
    } else if (choice == '2') {
      buyingloop(shop);
    } else {
      return;
    }
  }
}
