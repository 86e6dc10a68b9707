/*
 * Runs the mall. A welcome is shown once, then a loop redraws the menu, shows the time left and
 * reads one command key. A key that find_shop knows opens that shop through runshop, Q goes to
 * banking and T ends the call through death; any other key returns to the streets.
 */
#include "shops/mall.h"

#include "casino/bank.h"
#include "door/exits.h"
#include "door/input.h"
#include "door/saves.h"
#include "door/session.h"
#include "door/terminal.h"
#include "door/time_tag.h"
#include "door/timelimit.h"
#include "shops/shop.h"

namespace {

struct MallEntry {
  const char* letter;  // blue
  const char* name;    // magenta
};

// The mall menu: a heading (yellow) and its rows of three entries.
struct MallBlock {
  const char* heading;
  // Unused rows, like the third of the second block, are zero-filled, so their letters are null
  // and mall_menu skips them.
  MallEntry rows[3][3];
};

constexpr MallBlock kMallMenu[] = {
    {"      W E A P O N S           A R M O U R             M A G I C               ",
     {{{"A ", "--> Weapons R' Us     "}, {"F ", "--> Excellent Steel   "}, {"K ", "--> Merlin's\n\r"}},
      {{"B ", "--> Hackers World     "}, {"G ", "--> Chain Mail Plus   "}, {"L ", "--> Aunt Tilda's\n\r"}},
      {{"C ", "--> Sword Wands       "},
       {"H ", "--> Plate Mail Delux  "},
       {"M ", "--> Magic Eye\n\r\n\r"}}}},
    {"      H E L M E T S           S H I E L D S           M I S C E L A N E O U S ",
     {{{"O ", "--> A Little HELLms   "},
       {"P ", "--> Blue Shield       "},
       {"Q ", "--> Day & Night Teller (ATM)\n\r"}},
      {{"R ", "--> Xznon's           "}, {"S ", "--> American Shields  "}, {"T ", "--> Death......\n\r\n\r"}},
      {}}},
};

void welcome() {
  pwhite("\n\r\n\r");
  pyellow("       T H A R N V I K S   F U T U R I S T I C   M A L L      ");
  pwhite("\n\r\n\r");
  pgreen("A tamed Unicorn awaits to take you!!\n\r");
  pgreen("There are currently 11 shops in the mall..\n\r");
  pgreen("and it is still growing!\n\r\n\r");
}

void mall_menu() {
  pwhite("\n\r\n\r");
  for (const MallBlock& block : kMallMenu) {
    pyellow(block.heading);
    pwhite("\n\r\n\r");
    for (const auto& row : block.rows) {
      for (const MallEntry& entry : row) {
        // This skips the zero-filled entries of a block with fewer than three rows.
        if (entry.letter == nullptr) continue;
        pblue(entry.letter);
        pmagenta(entry.name);
      }
    }
  }
}

// Shows the prompt with the minutes left and reads the caller's choice.
char mall_choice() {
  // The time left is worked out both before the tag is shown and again just before the caller's
  // line is read.
  calctimeleft();
  timeleft_tag();
  pgreen("The unicorn awaits your decision --> ");
  calctimeleft();
  getstring();
  pwhite("\n\r\n\r");
  return command_key();
}

// The character is saved with writeinfo before exitit ends the program, so death never returns to
// the loop.
[[noreturn]] void death() {
  pred("As you wish....");
  writeinfo();
  exitit();
}

}  // namespace

void shoppes() {
  welcome();
  for (;;) {
    mall_menu();
    char key = mall_choice();
    // Shop keys are looked up first, so a shop with key Q or T would be chosen over the bank or
    // death.
    if (const Shop* shop = find_shop(key)) {
      runshop(*shop);
    } else if (key == 'Q') {
      banking();
    } else if (key == 'T') {
      death();
    } else {
      pwhite("Returning to the streets...\n\r");
      return;
    }
  }
}
