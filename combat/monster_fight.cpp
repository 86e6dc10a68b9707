#include "combat/monster_fight.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "combat/combat.h"
#include "combat/spells.h"
#include "data/gamefiles.h"
#include "data/random.h"
#include "data/world.h"
#include "door/devices.h"
#include "door/exits.h"
#include "door/input.h"
#include "door/saves.h"
#include "door/session.h"
#include "door/terminal.h"
#include "town/status.h"

namespace {

using Printer = void (*)(std::string_view);

// The monster's power is multiplied by a draw that grows with the encounter
// number: encounters up to `last` take `base` + r mod `spread`.
struct PowerBand {
  int last;
  int base;
  int spread;
};

constexpr PowerBand kPowerBands[] = {
    {40, 2, 10},
    {60, 8, 25},
    {80, 25, 50},
    {99, 100, 150},
    {std::numeric_limits<int16_t>::max(), 1600, 200},
};

// The player's chance to hit by the agility difference: rows up to `last_difference`.
struct HitRow {
  int last_difference;
  int modulus;
  bool hit_on_zero;  // true: hits when the draw is 0; false: when it is not
  Printer first_line;
  Printer second_line;
  const char* miss;
};

constexpr HitRow kHitRows[] = {
    {-10, 100, true, pgreen, pwhite, "You missed!!..\n\r\n\r"},
    {9, 12, false, pmagenta, pred, "You missed!!!\n\r"},
    {std::numeric_limits<int>::max(), 100, false, pblue, pred, "You missed!!!\n\r"},
};

std::string monster_name() {
  return std::string(text_of(combat.monster.name));
}

// Prints `text` formatted with the monster's name through `print`.
void print_monster_name(Printer print, const char* fmt) {
  session.extra = format(fmt, monster_name().c_str());
  print(session.extra);
}

void print_amount(Printer print, const char* fmt, double amount) {
  session.extra = format(fmt, amount);
  print(session.extra);
}

// Returns the corridor's record of monster.inf for `counter`; draws as the
// encounter does (the first draw is always taken).
int monster_record(int counter) {
  int first = next_random() % 5;
  if (counter < 5) return first;
  if (counter <= 9) return 5 + next_random() % 5;
  if (counter <= 19) return 10 + next_random() % 10;
  if (counter <= 39) return 20 + next_random() % 10;
  if (counter <= 59) return 30 + next_random() % 10;
  if (counter <= 79) return 40 + next_random() % 10;
  return 50 + next_random() % 10;
}

// Returns the monster's power for encounter `n`.
double monster_power(int n) {
  double power = combat.monster.strength + combat.monster.agility;
  if (n <= 20) return power;
  const PowerBand* band = &kPowerBands[0];
  while (n > band->last) ++band;
  return power * (band->base + next_random() % band->spread);
}

// Returns the blow of `fighter`'s weapon: the dice, the plus, the great
// warrior's multiplier and the halving for a weapon too heavy to wield.
double weapon_blow(const character_rec& fighter) {
  double blow = 0;
  for (int i = 0; i < fighter.weapondice; ++i) blow += 1 + next_random() % 6;
  blow += fighter.weaponplus;
  if (fighter.level > 500) blow *= 400;
  int reserve = fighter.strength + fighter.agility - (fighter.weaponstrength + fighter.weaponagility);
  if (reserve < 0) blow /= 2;
  return blow;
}

// The monster's blow of `damage`, taken from the caller's hit points.
void monster_strikes(double damage) {
  combat.hphit = damage;
  player().currenthp -= combat.hphit;
  checkdead();
}

// True when the record read is whole and its amounts are numbers a fight can
// use. Bytes past the end of a short file keep the 0xFF they were filled with,
// which leaves the last amount negative or not a number.
bool usable(const monster_rec& m) {
  return std::isfinite(m.hitpoints) && std::isfinite(m.gold) && m.gold >= 0 &&
         std::isfinite(m.experience) && m.experience >= 0;
}

// The caller's death: the last save, "-More-", and the end of the call.
[[noreturn]] void die(const char* before_more) {
  writeinfo();
  if (*before_more) pwhite(before_more);
  pwhite("-More-");
  writeinfo();
  getstring();
  pwhite("\n\r\n\r");
  pred("Better luck next time ");
  session.extra = format("%s\n\r", std::string(text_of(player().name)).c_str());
  pmagenta(session.extra);
  exitit();
}

// Runs the fight menu until a fight or a spell ends the fight.
void fight_menu(double power) {
  int going = 1;
  while (going) {
    pgreen("1 --> Fight\n\r");
    pgreen("2 --> Cast Spell\n\r");
    pgreen("3 --> Stats\n\r\n\r");
    pred("Make your move --> ");
    getstring();
    pwhite("\n\r\n\r");
    switch (session.command_string[0]) {
      case '1':
        going = fightmonster(power);
        break;
      case '2':
        going = castspell(power);
        break;
      case '3':
        pwhite("\n\r\n\r");
        yourstats();
        pwhite("\n\r\n\r");
        break;
      default:
        pgreen("Invalid Key Selection\n\r\n\r");
    }
  }
}

}  // namespace

void getmonster(int16_t n) {
  loadmonsterinfo(static_cast<int16_t>(monster_record(combat.counter)));
  print_monster_name(pgreen, "%s\n\r\n\r");
  whosfirst(n);
}

void loadmonsterinfo(int16_t i) {
  monster_rec read;
  std::memset(&read, 0xFF, sizeof read);
  if (FileStatus status = load_monster(i, read); !status) {
    pwhite(status.kind == FileStatus::missing ? "Notify Sysop --> Monster file missing"
                                              : "Notify Sysop --> Monster file damaged");
    exitit();
  }
  if (!usable(read)) {
    pwhite("Notify Sysop --> Monster file damaged");
    exitit();
  }
  combat.monster = read;
}

void whosfirst(int16_t n) {
  const character_rec& me = player();
  double own_power = me.strength + me.agility;
  double power = monster_power(n);
  if (power >= own_power && next_random() % 2 == 1) {
    monster_strikes(power / 2 + next_random() % 5);
  }
  fight_menu(power);
}

int fightmonster(double monster_power) {
  seed_random(static_cast<uint16_t>(devices.clock->now()));
  calculationforfight();
  int difference = player().agility - combat.monster.agility;
  const HitRow* row = &kHitRows[0];
  while (difference > row->last_difference) ++row;
  bool hit = (next_random() % row->modulus == 0) == row->hit_on_zero;
  if (hit) {
    session.extra = format("You hit it with your %s !!!\n\r", std::string(text_of(player().weapon)).c_str());
    row->first_line(session.extra);
    print_amount(row->second_line, "You did %.0f points of damage..\n\r", combat.hphit);
    combat.monster.hitpoints -= combat.hphit;
    if (checkmonsterdead() == 1) return 0;
  } else {
    pblue(row->miss);
  }
  monster_strikes(monster_power / 10 + 1 + next_random() % 5);
  return 1;
}

void calculationforfight() {
  pwhite("\n\r\n\r");
  combat.hphit = weapon_blow(player());
}

int32_t calculationformonster(int16_t slot) {
  pwhite("\n\r");
  combat.hphit = weapon_blow(world.character[slot]);
  return static_cast<int32_t>(combat.hphit);
}

int checkmonsterdead() {
  if (combat.monster.hitpoints > 0) return 0;
  character_rec& me = player();
  pyellow("You just killed a ");
  print_monster_name(pgreen, "%s ");
  writeinfo();
  double found = static_cast<double>((1 + next_random() % 4) * me.level) * combat.monster.gold / 1.8;
  pwhite("\n\r");
  pred("You also found ");
  print_amount(pred, "%.0f ", found);
  pred("Gold Pieces and....\n\r");
  me.gold += found;
  double gained = me.level * combat.monster.experience * 2.587;
  pblue("You also gain ");
  print_amount(pblue, "%.0f ", gained);
  pblue("Experience Points...\n\r");
  pwhite("-More-");
  getstring();
  me.experience += gained;
  pwhite("\n\r\n\r");
  return 1;
}

void checkdead() {
  character_rec& me = player();
  if (me.currenthp > 0) {
    pgreen("A ");
    print_monster_name(pred, "%s ");
    pgreen("Hits you doing ");
    print_amount(pwhite, "%.0f ", combat.hphit);
    pgreen("damage!\n\r");
    return;
  }
  pgreen("A ");
  print_monster_name(pmagenta, "%s ");
  pgreen("Hits you doing ");
  print_amount(pyellow, "%.0f ", combat.hphit);
  pgreen("damage!\n\r");
  if (me.gold >= 1) {
    double taken = me.gold;
    me.gold = 0;
    pyellow("A ");
    print_monster_name(pmagenta, "%s ");
    pyellow("has just killed you!!!");
    pwhite("\n\r");
    pgreen("While searching through your chest");
    for (int i = 0; i < 5; ++i) {
      pgreen(".");
      pause_seconds(1);
    }
    pwhite("\n\r");
    pgreen("He finds ");
    print_amount(pyellow, "%.0f ", taken);
    pgreen("Gold Pieces....\n\r");
    if (combat.resurrected) {
      pyellow("\n\rGood thing you had your Resurrection Spell Ready!!\n\r\n\r");
      combat.resurrected = 0;
      return;
    }
    die("");
  }
  pyellow("A ");
  print_monster_name(pgreen, "%s ");
  pyellow("has just killed you!!!");
  if (combat.resurrected) {
    pyellow("Good thing you had your Resurrection Spell Ready!!\n\r");
    combat.resurrected = 0;
    return;
  }
  die("\n\r");
}
