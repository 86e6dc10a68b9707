#include "combat/arena.h"

#include <string>

#include "combat/combat.h"
#include "combat/duel.h"
#include "data/call_tables.h"
#include "data/gamefiles.h"
#include "data/random.h"
#include "data/world.h"
#include "door/devices.h"
#include "door/input.h"
#include "door/session.h"
#include "door/terminal.h"
#include "door/time_tag.h"
#include "door/timelimit.h"
#include "joust/quickscan.h"
#include "town/status.h"

namespace {

constexpr int16_t kLastSlot = 19;
// A challenge is refused when one side's stat total exceeds the other's by this much.
constexpr int32_t kUnfairDifference = 11200;
// Entries of the opponents' scan between two pauses.
constexpr int kScanPage = 5;

int fights_left() { return world.cfg.fightspercall - combat.fights; }

std::string name_of(const character_rec& c) { return std::string(text_of(c.name)); }

// The four statistics added as 32-bit signed numbers.
int32_t stat_total(const character_rec& c) {
  return int32_t{c.strength} + c.agility + c.wisdom + c.intelligence;
}

void more() {
  pwhite("-More-");
  getstring();
}

void scan_entry(int16_t slot) {
  const character_rec& other = world.character[slot];
  session.extra = format("%s...# %d ", name_of(other).c_str(), slot);
  pyellow(session.extra);
  pwhite("(");
  pwhite(other.dead == 'Y' ? "Dead)\n\r" : "Alive)\n\r");
  pblue("Level # ");
  session.extra = format("%d\n\r", other.level);
  pyellow(session.extra);
  checkforfighting(slot);
}

// Lists every slot but the caller's, pausing before every fifth slot counted.
void scan() {
  pyellow("Scanning for possible Opponents..");
  pwhite("\n\r\n\r");
  int count = 0;
  for (int16_t slot = 0; slot <= kLastSlot; ++slot) {
    if (++count == kScanPage) {
      more();
      pwhite("\n\r");
      count = 0;
    }
    if (slot == world.location) {
      --count;
      continue;
    }
    scan_entry(slot);
  }
  more();
}

// Returns true, after printing why, when the opponent in `slot` may not be
// challenged; `difference` is the caller's stat total minus the opponent's. An
// opponent far weaker or far stronger than the caller is refused alike.
bool refused(int16_t slot, int32_t difference) {
  if (world.character[slot].dead == 'Y') {
    pblue("Sorry, he has already been dispatched!!\n\r");
    return true;
  }
  if (slot == world.location) {
    pblue("\n\r\n\rYou Cannot Fight Yourself!!\n\r");
    pred("Merlin doesn't have that kind of Magic!!\n\r\n\r");
    return true;
  }
  if (difference >= kUnfairDifference) {
    pblue("\n\rTo Fight a Character so Low wouldn't Be Fair!!\n\r");
    return true;
  }
  if (difference <= -kUnfairDifference) {
    pblue("\n\rTo Fight a Character so Great would be Insane!!\n\r");
    return true;
  }
  return false;
}

void announce(int16_t slot) {
  session.extra = format("You are going to fight # %d\n\r", slot);
  pwhite(session.extra);
  pgreen("\n\rRight before your eyes a Duplicate of ");
  session.extra = format("%s\n\r", name_of(world.character[slot]).c_str());
  pgreen(session.extra);
  pgreen("Appears in his almighty strength and honor...\n\r");
}

// The duel's menu until the opponent dies or the caller gives up.
void duel(int16_t slot, int32_t difference) {
  for (;;) {
    pgreen("\n\r1 --> Fight\n\r");
    pgreen("2 --> Stats\n\r");
    pgreen("3 --> Give Up\n\r\n\r");
    pred("Your Move Lord --> ");
    getstring();
    pwhite("\n\r\n\r");
    switch (session.command_string[0]) {
      case '1':
        if (fight(slot, difference) == 0) return;
        break;
      case '2':
        yourstats();
        break;
      case '3':
        return;
      default:
        pred("Invalid Key Selected\n\r");
    }
  }
}

}  // namespace

void mystical() {
  pgreen("\n\rWho do wish to Fight --> # ");
  getstring();
  pwhite("\n\r");
  int16_t slot = command_number();
  if (slot < 1 || slot > kLastSlot) return;
  refresh_call_tables();  // the opponent as the other nodes left it
  int32_t difference = stat_total(player()) - stat_total(world.character[slot]);
  if (refused(slot, difference)) return;
  ++combat.fights;
  seed_random(static_cast<uint16_t>(devices.clock->now()));
  announce(slot);
  character_rec& opponent = world.character[slot];
  opponent.currenthp = opponent.hitpoints;
  duel(slot, difference);
}

void dungeon2() {
  calctimeleft();
  pyellow("          M Y S T I C A L   A R E N A         ");
  for (;;) {
    pwhite("\n\r\n\r");
    pred("1 --> Enter Mystical Arena\n\r");
    pred("2 --> Scan for Possible Oponents\n\r\n\r");
    timeleft_tag();
    session.extra = format("What is your Desire [Fights Left (%d)] --> ", fights_left());
    pwhite(session.extra);
    getstring();
    pwhite("\n\r");
    switch (session.command_string[0]) {
      case '1':
        mystical();
        if (fights_left() <= 0) return;
        break;
      case '2':
        scan();
        break;
      default:
        pwhite("\n\r");
        return;
    }
  }
}
