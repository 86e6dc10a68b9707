/*
 * Runs the castle menu loop. Each pass clears the teleport flag, prints each item with a red
 * number and a coloured label, shows a prompt with the time left and the fights remaining, reads a
 * line, and looks up its first character. An unknown key is refused, and the item with no action
 * returns to the caller. A fighting item is refused once combat.fights reaches the per-call limit;
 * otherwise its action runs and the menu shows again.
 */
#include "combat/castle.h"

#include <string_view>

#include "combat/arena.h"
#include "combat/combat.h"
#include "combat/rooms.h"
#include "data/world.h"
#include "door/adventure.h"
#include "door/input.h"
#include "door/session.h"
#include "door/terminal.h"
#include "door/time_tag.h"
#include "door/timelimit.h"

namespace {

using Printer = void (*)(std::string_view);

// One menu row. The order of kItems is both the display order and the order item_of searches.
struct CastleItem {
  char key;
  Printer print;  // the label's colour
  const char* label;
  void (*run)();      // null: leave the castle
  bool uses_a_fight;  // refused when no fights are left
};

// Adapts enableadventure to the void() action type. The castle test expects the call to end here
// rather than the menu coming back.
[[noreturn]] void adventure() { enableadventure(); }

// There is no row for '5', so it is refused like any other unlisted key.
constexpr CastleItem kItems[] = {
    {'1', pyellow, "--> Corridor of Doom\n\r", dungeon1, true},
    {'2', pgreen, "--> Mistical Arena\n\r", dungeon2, true},
    {'3', pyellow, "--> Evil Grounds\n\r", evilground, true},
    {'4', pgreen, "--> Tharnviks Adventure\n\r", adventure, false},
    {'6', pyellow, "--> Exit\n\r\n\r", nullptr, false},
};

// With the limit at 20 and 5 fights used, this gives 15. A Corridor walk sets fights to the limit,
// which leaves 0.
int fights_left() { return world.cfg.fightspercall - combat.fights; }

void show_menu() {
  for (const CastleItem& item : kItems) {
    // These are two chars with no terminator, so the view is given its length explicitly.
    const char number[] = {item.key, ' '};
    pred(std::string_view(number, sizeof number));
    item.print(item.label);
  }
}

void prompt() {
  calctimeleft();
  timeleft_tag();
  session.extra = format("What is your Desire [Fights Left (%d)] --> ", fights_left());
  pwhite(session.extra);
}

// Returns the item of `key`, or null.
const CastleItem* item_of(char key) {
  for (const CastleItem& item : kItems) {
    if (item.key == key) return &item;
  }
  return nullptr;
}

}  // namespace

void dungeons() {
  pwhite("\n\r\n\r");
  pyellow("                 T H E   M A G I C   C A S T L E         ");
  for (;;) {
    combat.teleported = 0;
    pwhite("\n\r\n\r");
    show_menu();
    prompt();
    getstring();
    pwhite("\n\r\n\r");
    // Only the first character is matched, so any longer answer that begins with a listed key
    // selects that item.
    const CastleItem* item = item_of(session.command_string[0]);
    if (item == nullptr) {
      pwhite("Invalid Key Selection\n\r");
    } else if (item->run == nullptr) {
      return;
    } else if (item->uses_a_fight && combat.fights >= world.cfg.fightspercall) {
      pred("You have used up all of your fights for this call!!\n\r\n\r");
    } else {
      item->run();
    }
  }
}
