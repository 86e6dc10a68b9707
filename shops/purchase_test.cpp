#include "shops/purchase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "data/gamefiles.h"
#include "data/world.h"
#include "shops/shop.h"
#include "shops/spell_items.h"
#include "shops/shop_test_support.h"
#include "tests/support/call_harness.h"

namespace {

bool same_record(const character_rec& a, const character_rec& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// Sets the fields a purchase writes, as written down for the case.
struct Bought {
  char shop;
  char letter;
  double price;
  void (*expect)(character_rec& record);  // writes the expected fields
};

const Bought kPurchases[] = {
    {'A', 'M', 35000,
     [](character_rec& r) {
       set_text(r.weapon, "Boomer Slice");
       r.weaponnumber = 13, r.weaponstrength = 40, r.weaponagility = 40;
       r.weapondice = 8, r.weaponplus = 60;
     }},
    {'A', 'T', 200000,
     [](character_rec& r) {
       set_text(r.weapon, "Dagger +1");
       r.weaponnumber = 20, r.weaponstrength = 74, r.weaponagility = 69;
       r.weapondice = 5, r.weaponplus = 190;
     }},
    {'B', 'L', 4028760,
     [](character_rec& r) {
       set_text(r.weapon, "Double Bladed Broad Axe");
       r.weaponnumber = 36, r.weaponstrength = 335, r.weaponagility = 334;
       r.weapondice = 24, r.weaponplus = 760;
     }},
    {'C', 'T', 700000000,
     [](character_rec& r) {
       set_text(r.weapon, "Wand of Wand Sword");
       r.weaponnumber = 60, r.weaponstrength = 25000, r.weaponagility = 25000;
       r.weapondice = 500, r.weaponplus = 23000;
     }},
    {'H', 'J', 1008555000,
     [](character_rec& r) {
       set_text(r.armor, "Deluxe Plate Mail +20");
       r.armornumber = 34, r.armorstrength = 28870, r.armordice = 274, r.armorplus = 550;
     }},
    {'F', 'A', 150,
     [](character_rec& r) {
       set_text(r.armor, "Pajamas");
       r.armornumber = 1, r.armorstrength = 5, r.armordice = 1, r.armorplus = 0;
     }},
    {'O', 'D', 19000,
     [](character_rec& r) {
       set_text(r.helmet, "Minika Stockum");
       r.helmetnumber = 4, r.helmetdice = 4, r.helmetplus = 0;
     }},
    {'R', 'F', 6500000,
     [](character_rec& r) {
       set_text(r.helmet, "Seeadoom Helmet");
       r.helmetnumber = 15, r.helmetdice = 26, r.helmetplus = 0;
     }},
    {'P', 'F', 300000,
     [](character_rec& r) {
       set_text(r.shield, "Leather Plated Shield");
       r.shieldnumber = 6, r.shielddice = 6, r.shieldplus = 0;
     }},
    {'S', 'A', 1100000,
     [](character_rec& r) {
       set_text(r.shield, "Generic Shield");
       r.shieldnumber = 10, r.shielddice = 31, r.shieldplus = 10;
     }},
};

// A purchase of each kind: the price comes off the gold, the item's fields and
// name replace the old item's and nothing else of the record moves. The strength
// or agility of the character does not matter.
TEST(Purchase, EachKindWritesItsFields) {
  for (const Bought& b : kPurchases) {
    for (double extra : {0.0, 12.5}) {
      CallHarness call;
      start(call, b.price + extra);
      player().strength = 1;
      player().shieldagility = 77;
      set_text(player().weapon, "An old weapon name longer than the new one!");
      character_rec expected = player();
      b.expect(expected);
      expected.gold = extra;
      type_lines(call, {std::string(1, b.letter), "Y", ""});
      call.run([&] { buyingloop(*find_shop(b.shop)); });
      EXPECT_TRUE(same_record(player(), expected)) << b.shop << b.letter << " " << extra;
      EXPECT_EQ(double(player().gold), extra);
      EXPECT_NE(call.output().find("Wise Choice!!\n\r\n\r"), std::string::npos);
    }
  }
}

// The weapon dialogue and the armour's price line, byte for byte.
TEST(Purchase, DialoguesInColour) {
  struct Case {
    char shop;
    const char* letter;
    double gold;
    const char* sent;  // from the letter's echo to the next prompt
  } cases[] = {
      {'A', "a", 100,
       "a\x1b[37m\n\r\n\r\x1b[37m\n\r\n\r"
       "\x1b[35mLord, it will cost $\x1b[35m100 Gold Pieces!!\n\r"
       "\x1b[32mIs this what you want (Y/N) --> y\x1b[37m\n\r\n\r"
       "\x1b[31mWise Choice!!\n\r\n\r"
       "\x1b[31mBuy Which Weapon Item [? - List] --> "},
      {'F', "b", 400,
       "b\x1b[37m\n\r\n\r\x1b[37m\n\r\n\r"
       "\x1b[35mLord, it will cost \x1b[37m$400 Gold Pieces!!\n\r"
       "\x1b[32mIs this what you want (Y/N) --> y\x1b[37m\n\r\n\r"
       "\x1b[31mWise Choice!!\n\r\n\r"
       "\x1b[31mBuy Armor Item [? - List] --> "},
      {'A', "a", 99,
       "a\x1b[37m\n\r\n\r"
       "\x1b[35mSorry, you need \x1b[37m$100 to buy it!!\n\r\n\r"
       "\x1b[31mBuy Which Weapon Item [? - List] --> "},
  };
  for (const Case& c : cases) {
    CallHarness call;
    start(call, c.gold, true);
    type_lines(call, {c.letter, "y", ""});
    call.run([&] { buyingloop(*find_shop(c.shop)); });
    std::string out = call.output();
    size_t at = out.find(std::string("--> ") + c.letter);
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(out.substr(at + 4, std::strlen(c.sent)), c.sent) << c.shop << c.gold;
  }
}

// Only an answer starting with y or Y buys; any other answer buys nothing and
// says nothing before the buying prompt comes back.
TEST(Purchase, OnlyYesBuys) {
  struct Case {
    const char* answer;
    bool buys;
  } cases[] = {{"y", true}, {"yes", true}, {"Y", true}, {"n", false}, {"N", false}, {"", false},
               {" y", false}, {"-1", false}, {"nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn", false}};
  for (const Case& c : cases) {
    CallHarness call;
    start(call, 1000);
    character_rec before = player();
    type_lines(call, {"c", c.answer, ""});
    call.run([] { buyingloop(*find_shop('A')); });
    EXPECT_EQ(double(player().gold), c.buys ? 0.0 : 1000.0) << c.answer;
    EXPECT_EQ(text_of(player().weapon), c.buys ? "Dagger" : "Club") << c.answer;
    if (!c.buys) {
      EXPECT_TRUE(same_record(player(), before)) << c.answer;
      std::string answer = std::string(c.answer).substr(0, 20);
      std::string out = call.output();
      std::erase(out, '\a');
      EXPECT_NE(out.find("(Y/N) --> " + answer + "Buy Which Weapon Item"),
                std::string::npos)
          << c.answer;
    }
  }
}

// The gold check refuses whatever the gold on hand does not cover, a price
// exactly equal to it passes, and gold that is no number is never enough.
TEST(Purchase, GoldCheck) {
  struct Case {
    double gold;
    double price;
    int16_t passes;
  } cases[] = {{99, 100, 0},
               {100, 100, 1},
               {20000000, 26602033, 0},
               {26602033, 26602033, 1},
               {26602032.5, 26602033, 0},
               {-1, 100, 0},
               {std::nan(""), 100, 0},
               {1e300, 1512080000, 1}};
  for (const Case& c : cases) {
    CallHarness call;
    start(call, c.gold);
    int16_t result = -1;
    call.run([&] { result = checkgold(c.price); });
    EXPECT_EQ(result, c.passes) << c.gold;
    std::string refusal = "Sorry, you need $" + std::to_string(static_cast<long>(c.price)) +
                          " to buy it!!\n\r\n\r";
    EXPECT_EQ(call.output(), c.passes ? "\n\r\n\r" : refusal) << c.gold;
  }
}

// Plate Mail Delux's dear armour: refused with 20,000,000 gold, sold with its
// exact price, which leaves nothing.
TEST(Purchase, ExactGoldBuysAndLeavesNothing) {
  for (double gold : {20000000.0, 26602033.0}) {
    CallHarness call;
    start(call, gold);
    type_lines(call, {"e", "y", ""});
    call.run([] { buyingloop(*find_shop('H')); });
    bool sold = gold == 26602033.0;
    EXPECT_EQ(double(player().gold), sold ? 0.0 : gold);
    EXPECT_EQ(text_of(player().armor), sold ? "Plate Mail +4" : "Large Paper Sack");
  }
}

// The spell purchase at Merlin's Cure Wounds (price 100): what may be bought is
// what the gold pays for, up to 9 held, and only the first character of the
// count counts.
TEST(Purchase, SpellsUpToNineAndTheGoldOnHand) {
  const double kNaN = std::nan("");
  struct Case {
    double gold;
    int16_t held;
    const char* count;  // typed at "How Many --> ", null when not asked
    const char* said;
    int16_t held_after;
    double gold_after;
  } cases[] = {
      {1000, 0, "3", "You can buy up to 9 Cure Wounds spells\n\r\n\rHow Many --> 3\n\rWise Choice My Lord!!\n\r\n\r", 3, 700},
      {1000, 7, "2", "You can buy up to 2 Cure Wounds spells", 9, 800},
      {1000, 7, "3", "How Many --> 3\n\rYou cannot buy that many!!\n\r\n\r", 7, 1000},
      {1000, 9, nullptr, "Sorry, You are carrying your Max for Cure Wounds\n\r\n\r", 9, 1000},
      {320, 3, nullptr, "Sorry, You are carrying your Max for Cure Wounds", 3, 320},
      {450, 3, "1", "You can buy up to 1 Cure Wounds spells", 4, 350},
      {1000, 0, "12", "How Many --> 12\n\rWise Choice My Lord!!", 1, 900},
      {1000, 0, "0", "How Many --> 0\n\rGood bye\n\r\n\r", 0, 1000},
      {1000, 0, "", "How Many --> \n\rGood bye\n\r\n\r", 0, 1000},
      {1000, 0, "-5", "Good bye", 0, 1000},
      {1000, 0, "x", "Good bye", 0, 1000},
      {300, 0, "99999999999999999999", "You cannot buy that many!!", 0, 300},
      {300, 0, "3", "Wise Choice My Lord!!", 3, 0},
      {99, 0, nullptr, "Sorry, you don't have enough Gold Pieces on You!!\n\r\n\r", 0, 99},
      {-100, 0, nullptr, "Sorry, you don't have enough Gold Pieces on You!!", 0, -100},
      {kNaN, 0, nullptr, "Sorry, you don't have enough Gold Pieces on You!!", 0, kNaN},
      // A count below zero (a damaged record) never lets the gold pay for more
      // than it covers.
      {100, -5, "6", "You can buy up to 1 Cure Wounds spells", -5, 100},
  };
  for (const Case& c : cases) {
    CallHarness call;
    start(call, c.gold);
    player().spells[0] = c.held;
    player().spells[1] = 4;
    character_rec expected = player();
    expected.spells[0] = c.held_after;
    expected.gold = c.gold_after;
    std::vector<std::string> lines = {"a"};
    if (c.count) lines.push_back(c.count);
    lines.push_back("");
    type_lines(call, lines);
    call.run([] { buyingloop(*find_shop('K')); });
    std::string out = call.output();
    EXPECT_NE(out.find(c.said), std::string::npos) << c.gold << " " << c.held << "\n" << out;
    EXPECT_EQ(out.find("How Many") != std::string::npos, c.count != nullptr) << c.gold;
    EXPECT_TRUE(same_record(player(), expected)) << c.gold << " " << c.held;
  }
}

// Merlin's Cure Severe Wounds: its screen calls it Cure Heavy Wounds, the
// purchase speaks of Cure Severe Wounds and counts spell 4.
TEST(Purchase, SpellNamedByThePurchaseCountsItsNumber) {
  CallHarness call;
  start(call, 4000);
  type_lines(call, {"2", "d", "2", "", ""});
  call.run([] { runshop(*find_shop('K')); });
  EXPECT_NE(call.output().find("You can buy up to 2 Cure Severe Wounds spells"), std::string::npos);
  EXPECT_EQ(player().spells[3], 2);
  EXPECT_EQ(double(player().gold), 0.0);
}

// However the quotient of gold and price rounds, the spells offered never cost
// more than the gold on hand.
TEST(Purchase, SpellsOfferedNeverCostMoreThanTheGold) {
  for (std::span<const Item> table : {std::span<const Item>(kMerlinsItems),
                                      std::span<const Item>(kAuntTildasItems),
                                      std::span<const Item>(kMagicEyeItems)}) {
    for (const Item& item : table) {
      for (int n = 1; n <= 9; ++n) {
        double exact = n * item.price;
        for (double gold : {exact, std::nextafter(exact, 0.0), std::nextafter(exact, 1e300)}) {
          int allowed = spells_allowed(gold, item.price, 0);
          EXPECT_LE(allowed * item.price, gold) << item.name << " " << n;
          EXPECT_GE(allowed, gold >= exact ? n : n - 1) << item.name << " " << n;
        }
      }
    }
  }
  EXPECT_EQ(spells_allowed(std::numeric_limits<double>::infinity(), 100, 2), 7);
}

}  // namespace
