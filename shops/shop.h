// The one dialogue of every shop of the mall, driven by the shop's row of
// kShops (shops/shop_table.h): arrival, the menu of information or buying, the
// list, the information loop and the buying loop.
#pragma once

#include "shops/shop_table.h"

// Runs `shop` from its arrival until the caller leaves it for the mall.
void runshop(const Shop& shop);

// The list printer: the shop's goods, lettered.
void printmenu(const Shop& shop);

// The information loop: an item's screen per letter, "?" for the list.
void informationloop(const Shop& shop);

// The buying loop: a purchase per letter, "?" for the list.
void buyingloop(const Shop& shop);

// Magic Eye's duty of 1,000,000 gold pieces. Returns true when it was paid.
bool magiceyeduty();
