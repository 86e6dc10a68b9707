#include "combat/duel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "combat/combat.h"
#include "combat/monster_fight.h"
#include "data/arena_logs.h"
#include "data/gamefiles.h"
#include "data/random.h"
#include "data/world.h"
#include "door/devices.h"
#include "door/exits.h"
#include "door/input.h"
#include "door/saves.h"
#include "door/session.h"
#include "door/terminal.h"

namespace {

using Printer = void (*)(std::string_view);

// A draw r mod `modulus` that succeeds when it is 0 (`on_zero`) or when it is not.
struct Chance {
  int modulus;
  bool on_zero;
};

bool happens(Chance chance) {
  int r = next_random() % chance.modulus;
  return chance.on_zero ? r == 0 : r != 0;
}

// The odds of both sides by the caller's stat total minus the opponent's.
struct Odds {
  int32_t last;  // the row holds differences up to this value
  Chance caller_hits;
  Printer hit_colour;
  Chance opponent_hits;
  Printer opponent_miss_colour;
};

constexpr Odds kOdds[] = {
    {-31, {100, true}, pyellow, {100, false}, pblue},
    {-21, {12, false}, pblue, {50, false}, pblue},
    {-11, {100, false}, pgreen, {10, false}, pmagenta},
    {-1, {100, false}, pwhite, {5, false}, pblue},
    {9, {100, false}, pred, {2, false}, pblue},
    {std::numeric_limits<int32_t>::max(), {100, false}, pyellow, {100, true}, pblue},
};

const Odds& odds_for(int32_t difference) {
  return *std::find_if(std::begin(kOdds), std::end(kOdds),
                       [difference](const Odds& row) { return difference <= row.last; });
}

// A piece of protection and the statistic its need is measured against; the
// helmet has no need.
struct Protection {
  char (character_rec::*name)[40];
  int16_t character_rec::*dice;
  int16_t character_rec::*plus;
  int16_t character_rec::*need;
  int16_t character_rec::*statistic;
  Printer colour;
  const char* absorbs;
};

// By the draw r mod 3.
constexpr Protection kProtection[] = {
    {&character_rec::armor, &character_rec::armordice, &character_rec::armorplus,
     &character_rec::armorstrength, &character_rec::strength, pwhite,
     "%s's %s absorbs part of the damage\n\r"},
    {&character_rec::helmet, &character_rec::helmetdice, &character_rec::helmetplus, nullptr, nullptr,
     pyellow, "%s's %s absorbs some of the damage\n\r"},
    {&character_rec::shield, &character_rec::shielddice, &character_rec::shieldplus,
     &character_rec::shieldagility, &character_rec::agility, pwhite,
     "%s's %s absorbs part of the damage\n\r"},
};

constexpr Printer kMissColours[] = {pwhite, pgreen, pblue, pmagenta, pmagenta};

// The experience curve of the levels: the span of level L is
// (k L)^(80/39) - (k (L - 1))^(80/39).
const double kLevelScale = std::pow(1000.0, 0.4875);
constexpr double kLevelExponent = 80.0 / 39.0;

void seed_from_clock() { seed_random(static_cast<uint16_t>(devices.clock->now())); }

template <size_t N>
std::string text(const char (&field)[N]) {
  return std::string(text_of(field));
}

void print(Printer colour, const std::string& line) {
  session.extra = line;
  colour(session.extra);
}

void swap_weapons(character_rec& a, character_rec& b) {
  std::swap(a.weaponnumber, b.weaponnumber);
  std::swap(a.weaponstrength, b.weaponstrength);
  std::swap(a.weaponagility, b.weaponagility);
  std::swap(a.weapondice, b.weapondice);
  std::swap(a.weaponplus, b.weaponplus);
  std::swap(a.weapon, b.weapon);
}

// Returns `count` draws of r mod 2 added up: what is left of an absorption whose
// bearer cannot handle the piece.
double coin_sum(double count) {
  double sum = 0;
  for (int32_t i = 0; i < count; ++i) sum += next_random() % 2;
  return sum;
}

// Returns the experience won by beating a character of level `level`. A level
// below 1 (a record never played) counts as level 1.
double arena_experience(int16_t level) {
  double l = std::max<int16_t>(level, 1);
  double span = std::pow(kLevelScale * l, kLevelExponent) - std::pow(kLevelScale * (l - 1), kLevelExponent);
  return std::pow(span, 1.00875) + 100.0 * player().level + next_random() % 100;
}

}  // namespace

int32_t absorb(int16_t slot) {
  seed_from_clock();
  const character_rec& opponent = world.character[slot];
  const Protection& piece = kProtection[next_random() % 3];
  int16_t dice = opponent.*piece.dice;
  if (dice == 0) return 0;
  double amount = 0;
  for (int i = 0; i < dice; ++i) amount += 1 + next_random() % 6;
  amount += opponent.*piece.plus;
  if (piece.need != nullptr && opponent.*piece.need > opponent.*piece.statistic) {
    amount = coin_sum(amount / 2);
  }
  if (amount < 1) return 0;
  session.extra = format(piece.absorbs, text(opponent.name).c_str(), text(opponent.*piece.name).c_str());
  piece.colour(session.extra);
  return static_cast<int32_t>(amount);
}

void howhemissed(int16_t slot) {
  const character_rec& me = player();
  const character_rec& opponent = world.character[slot];
  int t = next_random() % 5;
  int u = next_random() % 5;
  const std::string name = text(opponent.name);
  switch (t) {
    case 0:
      session.extra = format("%s blocks your hit with its %s!", name.c_str(), text(opponent.weapon).c_str());
      break;
    case 1:
      session.extra = format("%s blocks your hit with its %s!", name.c_str(), text(opponent.shield).c_str());
      break;
    case 2:
      session.extra = format("%s blocks your hit with its %s!", name.c_str(), text(opponent.helmet).c_str());
      break;
    case 3:
      session.extra = format("You swing your %s at %s and miss completely!", text(me.weapon).c_str(), name.c_str());
      break;
    default:
      session.extra = format("You are so tired to you can't even lift your %s this round", text(me.weapon).c_str());
  }
  kMissColours[u](session.extra);
  pwhite("\n\r");
}

void opturntofight(int16_t slot, int32_t difference) {
  character_rec& me = player();
  const std::string name = text(world.character[slot].name);
  combat.hphit = calculationformonster(slot);
  const Odds& odds = odds_for(difference);
  if (happens(odds.opponent_hits)) {
    print(pmagenta, format("%s hit you doing %.0f points of damage..\n\r", name.c_str(), combat.hphit));
    me.currenthp -= combat.hphit;
  } else {
    print(odds.opponent_miss_colour, format("%s missed you!!\n\r\n\r", name.c_str()));
  }
}

int fight(int16_t slot, int32_t difference) {
  character_rec& opponent = world.character[slot];
  calculationforfight();
  const Odds& odds = odds_for(difference);
  if (happens(odds.caller_hits)) {
    combat.hphit -= absorb(slot);
    if (combat.hphit > 0) {
      print(odds.hit_colour,
            format("You hit %s with your %s ", text(opponent.name).c_str(), text(player().weapon).c_str()));
      print(odds.hit_colour, format("doing %.0f points of damage!\n\r", combat.hphit));
      opponent.currenthp -= combat.hphit;
    } else {
      pyellow("This Dude is *TOUGH*!!! You didn't even penetrate\n\r");
    }
  } else {
    howhemissed(slot);
  }
  if (checkopdead(slot) == 0) return 0;
  opturntofight(slot, difference);
  checkchardead(slot);
  return 1;
}

namespace {

// What the end of a duel moved from the loser to the winner.
struct Spoils {
  bool weapon = false;      // the weapons were swapped
  std::string won, lost;    // the names of the weapons the winner got and gave up
  double gold = 0;          // the gold the winner took
  double experience = 0;    // the experience the caller gained (a win only)
};

// Moves the loser's better weapon and its gold to the winner. Runs inside the
// duel's step, on both records as they are on disk now: the loser pays only
// what it still holds.
Spoils take_spoils(character_rec& winner, character_rec& loser) {
  Spoils spoils;
  if (loser.weaponnumber > winner.weaponnumber) {
    spoils.weapon = true;
    spoils.won = text(loser.weapon);
    spoils.lost = text(winner.weapon);
    swap_weapons(winner, loser);
  }
  if (loser.gold > 0) {
    spoils.gold = loser.gold;
    winner.gold += spoils.gold;
    loser.gold = 0;
  }
  return spoils;
}

}  // namespace

int checkopdead(int16_t slot) {
  seed_from_clock();
  if (world.character[slot].currenthp > 0) return 1;
  Spoils spoils;
  savestep([slot, &spoils] {
    character_rec& me = player();
    character_rec& opponent = world.character[slot];
    opponent.dead = 'Y';
    spoils = take_spoils(me, opponent);
    spoils.experience = arena_experience(opponent.level);
    me.experience += spoils.experience;
    return true;
  });
  const character_rec& opponent = world.character[slot];
  writedungeonwin(slot);
  print(pgreen, format("You have just killed %s...\n\r", text(opponent.name).c_str()));
  if (spoils.weapon) {
    pblue("You got ");
    print(pblue, format("%s's %s Weapon...\n\r", text(opponent.name).c_str(), spoils.won.c_str()));
  }
  if (spoils.gold > 0) {
    pyellow("You also found ");
    print(pyellow, format("%.0f ", spoils.gold));
    pyellow("Gold Pieces!!!");
  }
  pred("\n\r\n\rYou also gain ");
  print(pwhite, format("%.0f", spoils.experience));
  pred(" Experience Points!!\n\r\n\r");
  pwhite("-More-");
  getstring();
  pwhite("\n\r\n\r");
  return 0;
}

void checkchardead(int16_t slot) {
  if (player().currenthp > 0) return;
  Spoils spoils;
  savestep([slot, &spoils] {
    spoils = take_spoils(world.character[slot], player());
    return true;
  });
  const character_rec& me = player();
  const character_rec& opponent = world.character[slot];
  print(pgreen, format("%s has just killed you...\n\r", text(opponent.name).c_str()));
  if (spoils.weapon) {
    print(pblue, format("He also got your %s you were carrying...\n\r", spoils.won.c_str()));
    print(pyellow, format("But he did leave you his %s...\n\r", spoils.lost.c_str()));
  }
  if (spoils.gold > 0) {
    pyellow("He also found the ");
    print(pyellow, format("%.0f ", spoils.gold));
    pyellow("Gold Pieces you were carrying..");
  }
  pwhite("\n\r\n\r");
  pwhite("-More-");
  getstring();
  pwhite("\n\r\n\r");
  pblue("Better luck next time ");
  print(pmagenta, text(me.name));
  writedungeonloss(slot);
  exitit();
}
