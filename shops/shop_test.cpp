/*
 * Drives the shops as a caller would: type_lines queues one answer per prompt, CallHarness::run
 * executes a shop function (the whole mall, runshop, printmenu or a single loop) and the captured
 * output is searched with small string helpers. kFacts records each shop's expected count, layout,
 * prompts and first and last goods independently of the shop table, and the first test checks the
 * table against it before walking every information screen. The remaining tests pin down one list
 * and four screens byte for byte with colour codes, list labels that differ from the purchase, the
 * shop menu's routing, and which shops end the call when time runs out.
 */
#include "shops/shop.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/world.h"
#include "door/session.h"
#include "door/timelimit.h"
#include "shops/mall.h"
#include "shops/shop_test_support.h"
#include "tests/support/call_harness.h"

namespace {

// Labels at or over the width are returned unchanged; e.g. "Boomer Slicer" (13) at width 18 gains
// 5 spaces.
std::string padded(const char* label, int width) {
  std::string text = label;
  if (static_cast<int>(text.size()) < width) text.append(width - text.size(), ' ');
  return text;
}

// The text from `from` up to the next `to`, "" when either is missing.
std::string from_to(const std::string& text, const std::string& from, const std::string& to) {
  // The result keeps `from` and drops `to`, since `to` is searched only after the end of `from`.
  size_t start = text.find(from);
  if (start == std::string::npos) return "";
  size_t end = text.find(to, start + from.size());
  return end == std::string::npos ? "" : text.substr(start, end - start);
}

size_t occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  // The search restarts one character after each match, so overlapping matches are each counted.
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// An item as the shop shows it, written down apart from the program's tables.
struct Row {
  const char* label;
  int listed;
  double price;
  int least;  // the equipment screen's range; 0 for a spell
  int most;
};

// The expected facts of one shop, used to search and check its output.
struct ShopFacts {
  char key;
  size_t count;
  int width;
  int per_row;
  const char* heading;
  // Both shield shops expect the helmet label here, the label their information screens show.
  const char* screen_label;  // the information screen's first label
  const char* info_prompt;
  Row first;
  Row last;
};

// Written apart from kShops and its item tables, so a change to the program's tables shows up as a
// mismatch here instead of passing unnoticed.
const ShopFacts kFacts[] = {
    {'A', 24, 18, 3, "Here is a list of the current Weapons for Sale\n\r\n\r",
     "The Weapons Name Sir --> ", "Information On Weapon Item [? - List] --> ",
     {"Club", 1, 100, 1, 6}, {"Alloy Long Sword", 24, 380000, 261, 316}},
    {'B', 15, 23, 2, "Here is a list of the current Weapons for Sale\n\r\n\r",
     "The Weapons Name Sir --> ", "Information On Weapon Item [? - List] --> ",
     {"Rapier +5", 25, 400100, 277, 337}, {"Sword Blaster", 40, 5000000, 940, 1140}},
    {'C', 20, 23, 2, "Here is a list of the current Weapons for Sale\n\r\n\r",
     "The Weapons Name Sir --> ", "Information On Weapon Item [? - List] --> ",
     {"Wand Melnap Sword", 41, 6000000, 1055, 1330},
     {"Wand of Wand Sword", 60, 700000000, 23500, 26000}},
    {'F', 12, 23, 2, "Here is a list of Armor for Sale\n\r\n\r", "The Armors Name Lord --> ",
     "Information On Armor Item [? - List] --> ", {"Pajamas", 1, 150, 1, 6},
     {"Heavy Plate Mail", 12, 280000, 108, 198}},
    {'G', 12, 23, 2, "Here is a list of Armor for Sale\n\r\n\r", "The Armors Name Lord --> ",
     "Information On Armor Item [? - List] --> ", {"Evil Chain Mail", 13, 300150, 119, 214},
     {"Evil Chain Mail +15", 24, 12080000, 379, 824}},
    {'H', 12, 23, 2, "Here is a list of Armor for Sale\n\r\n\r", "The Armors Name Lord --> ",
     "Information On Armor Item [Letter or ? - List] --> ",
     {"Plate Mail Plus", 25, 13000150, 389, 834},
     {"Superman Plate Mail", 36, 1512080000, 1079, 3024}},
    {'K', 9, 19, 3, "Here is a list of the current Spells for Sale\n\r\n\r",
     "The Spell Name Lord --> ", "Information On Spell Item [? - List] --> ",
     {"Cure Wounds", 1, 100, 0, 0}, {"Cure All Wounds", 9, 250000, 0, 0}},
    {'L', 7, 18, 3, "Here is a list of the current Spells for Sale\n\r\n\r",
     "The Spell Name Lord --> ", "Information On Spell Item [? - List] --> ",
     {"Futurasical", 10, 300100, 0, 0}, {"Dragon Breath", 16, 3000000, 0, 0}},
    {'M', 4, 18, 3, "Here is a list of the current Spells for Sale\n\r\n\r",
     "The Spell Name Lord --> ", "Information On Spell Item [? - List] --> ",
     {"Black Plague", 17, 7000000, 0, 0}, {"Resurrection", 20, 80000000, 0, 0}},
    {'O', 9, 19, 3, "Here is a list of Helmets for Sale\n\r\n\r", "The Helmets Name Squire --> ",
     "Information On Helmet Item [Letter or ? - List] --> ", {"Blue Hat", 1, 1300, 1, 6},
     {"Omexin Vile", 9, 90000, 9, 54}},
    {'P', 9, 19, 3, "Here is a list of Shields for Sale\n\r\n\r", "The Helmets Name Squire --> ",
     "Information On Shield Item [Letter or ? - List] --> ", {"D.I. Shield", 1, 121300, 1, 6},
     {"Gauntlets", 9, 900000, 9, 54}},
    {'R', 9, 19, 3, "Here is a list of Helmets for Sale\n\r\n\r", "The Helmets Name Squire --> ",
     "Information On Helmet Item [Letter or ? - List] --> ",
     {"Mansios Gauntlet", 10, 1000000, 21, 126}, {"Laseroid Helmet", 18, 9000000, 29, 174}},
    {'S', 9, 22, 2, "Here is a list of Shields for Sale\n\r\n\r", "The Helmets Name Squire --> ",
     "Information On Shield Item [Letter or ? - List] --> ",
     {"Generic Shield", 10, 1100000, 41, 196}, {"Dragon Plated Shield", 18, 9000000, 209, 804}},
};

// Drops any fraction and prints the whole number; long long is needed because prices such as
// 1512080000 exceed a 32-bit int.
std::string money(double price) { return std::to_string(static_cast<long long>(price)); }

// The list entry of `letter` as the list shows it.
std::string entry(char letter, const char* label, int width, int listed) {
  // E.g. entry('A', "Club", 18, 1) gives "A-> Club" padded to 18 columns, then "#1"; start() is
  // called without colour here, so no escape codes come between the parts.
  return std::string(1, letter) + "-> " + padded(label, width) + "#" + std::to_string(listed);
}

// The information screen of `name`: from its first label to the next prompt.
std::string screen_of(const std::string& out, const ShopFacts& facts, const char* name) {
  // Every screen is followed by the loop's prompt again, so the text from the label to that prompt
  // is exactly one item's screen.
  return from_to(out, facts.screen_label + std::string(name) + "\n\r", facts.info_prompt);
}

void expect_range(const std::string& screen, const Row& row) {
  // Spells carry 0 here and have no damage lines to check.
  if (row.most == 0) return;
  // The maximum is the value right before the "Minimum Damage" line; the minimum is the value
  // followed by a blank line.
  EXPECT_NE(screen.find("--> " + std::to_string(row.most) + "\n\rMinimum Damage"), std::string::npos)
      << row.label;
  EXPECT_NE(screen.find("--> " + std::to_string(row.least) + "\n\r\n\r"), std::string::npos)
      << row.label;
}

// Every shop, entered from the mall: its table holds the goods written down
// above, its list shows every item of the table under its letter, twice (on
// entry and on "?"), and each letter's information screen names the item and
// its price.
TEST(Shops, EveryShopListsItsTableAndShowsEachPrice) {
  for (const ShopFacts& facts : kFacts) {
    const Shop* shop = find_shop(facts.key);
    ASSERT_NE(shop, nullptr) << facts.key;
    ASSERT_EQ(shop->items.size(), facts.count) << facts.key;
    // Only the first and last goods are compared with the written rows; the ones between are
    // checked only through the list and the screens, against the table itself.
    for (const auto& [row, item] : {std::pair{facts.first, shop->items.front()},
                                    std::pair{facts.last, shop->items.back()}}) {
      EXPECT_STREQ(item.label(), row.label) << facts.key;
      EXPECT_EQ(item.listed(), row.listed) << facts.key;
      EXPECT_EQ(item.price, row.price) << facts.key;
    }

    CallHarness call;
    // 2e9 gold covers Magic Eye's duty of 1,000,000, so its menu is reached.
    start(call, 2e9);
    // The answers, in order: the mall letter, "Y" to the duty where there is one, "1" for
    // information, each item letter, with an extra empty answer after a weapon for its "-More-"
    // pause, then "?" and three empty answers.
    std::vector<std::string> lines = {std::string(1, facts.key)};
    if (shop->duty) lines.push_back("Y");
    lines.push_back("1");
    for (size_t i = 0; i < facts.count; ++i) {
      lines.push_back(std::string(1, static_cast<char>('a' + i)));
      if (shop->kind == Kind::weapon) lines.push_back("");
    }
    for (const char* line : {"?", "", "", ""}) lines.push_back(line);
    type_lines(call, lines);
    EXPECT_EQ(call.run([] { shoppes(); }), -1) << facts.key;
    std::string out = call.output();

    // The list is shown on entering the loop and again on "?", so exactly two copies are expected.
    std::string list = from_to(out, facts.heading, facts.info_prompt);
    ASSERT_NE(list, "") << facts.key;
    EXPECT_EQ(occurrences(out, list), 2u) << facts.key;
    // Rounded-up division: 24 items at 3 a row give 8 rows, and 15 at 2 a row also give 8.
    size_t rows = (facts.count + facts.per_row - 1) / facts.per_row;
    // The heading brings two breaks, each row but the last ends with one, and list_end adds two
    // (one for Weapons R' Us): Magic Eye's 2 rows give 2 + 1 + 2 = 5 = rows + 3.
    EXPECT_EQ(occurrences(list, "\n\r"), rows + (facts.key == 'A' ? 2 : 3)) << facts.key;
    EXPECT_NE(list.find(entry('A', facts.first.label, facts.width, facts.first.listed)),
              std::string::npos)
        << facts.key;
    // E.g. 24 items end at 'X'.
    char last_letter = static_cast<char>('A' + facts.count - 1);
    EXPECT_NE(list.find(entry(last_letter, facts.last.label, facts.width, facts.last.listed)),
              std::string::npos)
        << facts.key;

    for (size_t i = 0; i < facts.count; ++i) {
      const Item& item = shop->items[i];
      EXPECT_NE(list.find(entry(static_cast<char>('A' + i), item.label(), facts.width, item.listed())),
                std::string::npos)
          << facts.key << " " << item.label();
      // Screens are found by shown_name, which can differ from the list label, e.g. Merlin's
      // fourth spell is listed as "Cure Severe Wounds" but shown as "Cure Heavy Wounds".
      std::string screen = screen_of(out, facts, item.shown_name());
      // Spell screens print their cost with one space and no "$"; equipment screens use two spaces
      // and "$".
      std::string cost = shop->kind == Kind::spell ? "Cost In Gold Pieces --> " + money(item.price)
                                                    : "Cost In Gold Pieces  --> $" + money(item.price);
      EXPECT_NE(screen.find("\n\r" + cost + "\n\r\n\r"), std::string::npos)
          << facts.key << " " << item.shown_name();
    }
    expect_range(screen_of(out, facts, facts.first.label), facts.first);
    expect_range(screen_of(out, facts, facts.last.label), facts.last);
  }
}

// One list in full, colours and blanks included: three entries to a row, the
// numbers padded to the widest, the last entry closing the list.
TEST(Shops, MagicEyeListInColour) {
  CallHarness call;
  // Colour on and no gold; printmenu reads no input.
  start(call, 0, true);
  call.run([] { printmenu(*find_shop('M')); });
  // Each letter is magenta and the rest green; entries in a row are separated by one space, each
  // full row ends with "\n\r", and the last entry is followed by kListEnd.
  EXPECT_EQ(call.output(),
            "\x1b[37m\n\r\n\r"
            "\x1b[31mHere is a list of the current Spells for Sale\n\r\n\r"
            "\x1b[35mA\x1b[32m-> Black Plague      #17 "
            "\x1b[35mB\x1b[32m-> Plutonium Bomb    #18 "
            "\x1b[35mC\x1b[32m-> Super Futurasical #19\n\r"
            "\x1b[35mD\x1b[32m-> Resurrection      #20\n\r\n\r");
}

// Where the list differs from what the shop sells: the label and number shown
// are the list's, the name on the screen and in the record the purchase's.
TEST(Shops, ListLabelsAndNumbersThatDifferFromThePurchase) {
  // E.g. Hackers World's twelfth weapon is number 36 but is listed as "Double Bladed BroadAxe"
  // #37, and the weapons after it are listed one number higher.
  struct Case {
    char shop;
    const char* listed;  // as the list shows it
  } cases[] = {
      {'A', "M-> Boomer Slicer     #13"},
      {'B', "L-> Double Bladed BroadAxe #37"},
      {'B', "M-> Sword Breaker          #38"},
      {'O', "D-> Minika Slockum     #4"},
      {'P', "F-> Leather Jerkin     #6"},
      {'S', "H-> Orc Tinted Shield     #17"},
  };
  for (const Case& c : cases) {
    CallHarness call;
    start(call, 0);
    call.run([&] { printmenu(*find_shop(c.shop)); });
    EXPECT_NE(call.output().find(c.listed), std::string::npos) << c.listed;
  }
}

// The four information screens, byte for byte.
TEST(Shops, InformationScreensInColour) {
  struct Case {
    char shop;
    std::vector<std::string> typed;  // the letter, then the answer to "-More-"
    const char* screen;
  } cases[] = {
      {'A', {"t", ""},
       "\x1b[32mThe Weapons Name Sir --> \x1b[36mDagger +1\n\r"
       "\x1b[32mCost In Gold Pieces  --> \x1b[31m$200000\n\r\n\r"
       "\x1b[32mMaximum Damage --> \x1b[36m220\n\r"
       "\x1b[32mMinimum Damage --> \x1b[36m195\n\r\n\r"
       "\x1b[32mStrength Needed To Use Weapon --> \x1b[36m64\n\r"
       "\x1b[32mAgility  Needed to Use Weapon --> \x1b[36m69\n\r\n\r"
       "\x1b[37m-More-\x1b[37m\n\r\n\r"},
      {'H', {"j"},
       "\x1b[32mThe Armors Name Lord --> \x1b[36mDeluxe Plate Mail\n\r"
       "\x1b[32mCost In Gold Pieces  --> \x1b[31m$1008555000\n\r\n\r"
       "\x1b[32mMaximum Damage Absorbed --> \x1b[36m2194\n\r"
       "\x1b[32mMinimum Damage Absorbed --> \x1b[36m824\n\r\n\r"
       "\x1b[32mStrength Needed To Wear Armor --> \x1b[36m28870\n\r\n\r"},
      {'S', {"h"},
       "\x1b[32mThe Helmets Name Squire --> \x1b[36mOrc Tinted Plate\n\r"
       "\x1b[32mCost In Gold Pieces  --> \x1b[31m$8000000\n\r\n\r"
       "\x1b[32mMaximum Damage Absorbed --> \x1b[36m728\n\r"
       "\x1b[32mMinimum Damage Absorbed --> \x1b[36m188\n\r\n\r"},
      {'K', {"d"},
       "\x1b[32mThe Spell Name Lord --> \x1b[36mCure Heavy Wounds\n\r"
       "\x1b[32mCost In Gold Pieces --> \x1b[36m2000\n\r\n\r"},
  };
  for (const Case& c : cases) {
    CallHarness call;
    start(call, 0, true);
    type_lines(call, c.typed);
    call.run([&] { informationloop(*find_shop(c.shop)); });
    std::string out = call.output();
    // The caller's letter is echoed, then a white blank line opens the screen; only strlen(screen)
    // bytes after that are compared, so later output is not checked.
    std::string after_letter = c.typed[0] + "\x1b[37m\n\r\n\r";
    size_t at = out.find(after_letter);
    ASSERT_NE(at, std::string::npos) << c.shop;
    EXPECT_EQ(out.substr(at + after_letter.size(), std::strlen(c.screen)), c.screen) << c.shop;
  }
}

// A shop's own menu: "1" and "2" as typed lead to the loops, anything else back
// to the mall; the prompts of the loops are the shop's own.
TEST(Shops, MenuAndLoopPrompts) {
  // Each shop here asks an information-style prompt or a distinct wording when buying; C, H and S
  // reuse their information prompt.
  struct Case {
    char shop;
    const char* buying_prompt;
  } cases[] = {
      {'C', "Information On Weapon Item [? - List] --> "},
      {'H', "Information On Armor Item [Letter or ? - List] --> "},
      {'K', "Buy Which Spell Item [? - list] --> "},
      {'S', "Information On Shield Item [Letter or ? - List] --> "},
  };
  for (const Case& c : cases) {
    CallHarness call;
    start(call, 0);
    // "2" enters the buying loop, the empty answer leaves it, and "x" leaves the shop menu for the
    // mall, so the clerk's prompt is printed twice.
    type_lines(call, {"2", "", "x"});
    EXPECT_EQ(call.run([&] { runshop(*find_shop(c.shop)); }), -1) << c.shop;
    std::string out = call.output();
    EXPECT_EQ(occurrences(out, find_shop(c.shop)->clerk), 2u) << c.shop;
    EXPECT_NE(out.find(std::string(c.buying_prompt) + "\n\r\n\r"), std::string::npos) << c.shop;
  }
}

// Every shop but Hackers World ends the call at its prompt once the time is up.
TEST(Shops, HackersWorldAloneLeavesTheTimeAlone) {
  for (char key : {'A', 'B', 'K', 'S'}) {
    CallHarness call;
    start(call, 0);
    findendtime();
    // The clock is moved 31 minutes past the point findendtime recorded; the single Enter answers
    // the shop's first prompt.
    call.clock.advance(31 * 60);
    call.caller->type("\r");
    call.run([&] { runshop(*find_shop(key)); });
    bool ended = call.output().find("Your time is up Lord!!") != std::string::npos;
    // Only Hackers World, the one shop with recomputes_time false, is expected not to print the
    // message.
    EXPECT_EQ(ended, key != 'B') << key;
  }
}

}  // namespace
