/*
 * Walks the Corridor of Doom. After a Y confirmation it seeds the generator from the clock and
 * sets combat.fights to the per-call limit, so the castle refuses further fights. It then asks for
 * an entry corridor and steps combat.counter one corridor at a time. Each corridor runs one event:
 * stairs, the elevator, the wizard, the buttons, a room taken by offerroom, or a move menu
 * followed by a monster. An event ends the walk by pushing the counter past the end; only a
 * counter exactly on the end number pays the reward.
 */
#include "combat/castle.h"

#include <algorithm>
#include <cstdint>

#include "combat/combat.h"
#include "combat/monster_fight.h"
#include "combat/rooms.h"
#include "combat/spells.h"
#include "data/random.h"
#include "data/world.h"
#include "door/devices.h"
#include "door/input.h"
#include "door/saves.h"
#include "door/session.h"
#include "door/terminal.h"
#include "town/status.h"

namespace {

// The walk reaches its end when the corridor number comes to this.
constexpr int16_t kEndOfCorridor = 32222;
// Both bounds are inclusive.
constexpr int16_t kFirstEntry = 1;
constexpr int16_t kLastEntry = 32000;

constexpr int16_t kStairs[] = {5, 10, 20, 40, 60, 80};
constexpr int16_t kElevator = 1000;
constexpr int16_t kWizard = 111;
constexpr int16_t kButtons = 610;

bool confirmed() {
  pwhite("\n\r\n\r");
  pwhite("Lord, you are entering the Corridor of Doom.  There are few\n\r");
  pwhite("chances which you can exit!\n\r");
  pwhite("Are you sure you want to continue (Y/N): ");
  getstring();
  pwhite("\n\r\n\r");
  return command_key() == 'Y';
}

// Asks for the corridor to enter at until the answer is one.
int16_t entry_corridor() {
  for (;;) {
    pgreen("Lord Where Do You Wish To Enter At (1 - 32000) --> ");
    getstring();
    // A value outside 1 to 32000 repeats the prompt after the refusal.
    int16_t corridor = command_number();
    bool valid = corridor >= kFirstEntry && corridor <= kLastEntry;
    if (!valid) pred("You May only choose a number from 1 to 32000\n\r\n\r");
    pwhite("\n\r\n\r");
    if (valid) return corridor;
  }
}

void stairs() {
  pblue("\n\rThere are stairs..Do you wish to use them(Y/N) --> ");
  getstring();
  pwhite("\n\r");
  // 32224 plus the loop's increment gives 32225, which is past 32222, so the walk ends with no
  // reward.
  if (command_key() == 'Y') combat.counter = kLeaveCorridor;
}

// The move menu of a plain corridor, until the caller moves on (or teleports).
void move_menu() {
  for (;;) {
    pgreen("\n\r1 --> Move\n\r");
    pgreen("2 --> Cast Spell\n\r");
    pgreen("3 --> Stats\n\r\n\r");
    pred("Make your move --> ");
    getstring();
    pwhite("\n\r\n\r");
    switch (session.command_string[0]) {
      case '1':
        return;
      case '2':
        // A zero result leaves the menu just as Move does; plain_corridor then checks teleported.
        if (movecastspell() == 0) return;
        break;
      case '3':
        pwhite("\n\r\n\r");
        printtotal();
        pwhite("\n\r\n\r");
        break;
      default:
        pgreen("Invalid Key Selection\n\r\n\r");
    }
  }
}

void plain_corridor() {
  move_menu();
  // After Teleportation no monster attacks.
  if (combat.teleported) return;
  pred("\n\rYou are being attacked by a ");
  // The monster is chosen by the corridor number.
  getmonster(combat.counter);
}

// Runs the event of the corridor `combat.counter`.
void corridor_event() {
  int16_t corridor = combat.counter;
  if (std::find(std::begin(kStairs), std::end(kStairs), corridor) != std::end(kStairs)) {
    stairs();
  } else if (corridor == kElevator) {
    // The elevator room returns the counter the walk continues from.
    combat.counter = magicroom1000();
  } else if (corridor == kWizard) {
    extrahitpoints();
    // The wizard always ends the walk.
    combat.counter = kLeaveCorridor;
  } else if (corridor == kButtons) {
    magicroom610();
  } else if (!offerroom(corridor)) {
    plain_corridor();
  }
}

void end_reward() {
  character_rec& me = player();
  pblue("\n\r\n\rYou made it to the end\n\r");
  pred("Congradulations!!!\n\r");
  pwhite("For such magnifcant fighting.....\n\r");
  pwhite("You gain 40,000 experience Points and....\n\r");
  pred("You also gain $50,000 gold pieces...\n\r\n\r");
  me.experience += 40000.0;
  me.gold += 50000.0;
  // Saves the record with the reward included.
  writeinfo();
}

}  // namespace

void dungeon1() {
  if (!confirmed()) return;
  // The low 16 bits of the clock seed the generator.
  seed_random(static_cast<uint16_t>(devices.clock->now()));
  // Every fight of the call is used up by entering, even if the walk ends with no fight.
  combat.fights = world.cfg.fightspercall;
  pyellow("Lord, entering the Corridor of Doom..............\n\r\n\r");
  combat.counter = entry_corridor();
  // The loop stops at 32222 exactly, or at any larger number set by an event.
  while (combat.counter < kEndOfCorridor) {
    pblue("Corridor # ");
    session.extra = format("%d\n\r", combat.counter);
    pwhite(session.extra);
    corridor_event();
    ++combat.counter;
  }
  // Entered at 32000 with no event, 222 increments reach 32222 and pay out. An event that sets
  // 32224 ends at 32225 and pays nothing.
  if (combat.counter == kEndOfCorridor) end_reward();
}
