/*
 * Derives a character's level from its experience by a power law whose scale changes every ten
 * levels, and carries out a rise of one level. Both level() and next_level_experience() pick the
 * band by the stored level, so the two agree, and checkfornextlevel() rises at most one level per
 * call. movelevel() draws random hit points, a statistic and gold, in that order. It prints each
 * gain before adding it to the player's record.
 */
#include "town/levels.h"

#include <cmath>

#include "data/random.h"
#include "data/world.h"
#include "door/session.h"
#include "door/terminal.h"

namespace {

struct LevelBand {
  double k;
  double y;
};

// The experience scale of the band of ten levels holding `current_level`.
LevelBand band(int16_t current_level) {
  // Level 10 still uses the first scale, and level 11 uses the second.
  if (current_level <= 10) return {500, 0.4875};
  if (current_level <= 20) return {2000, 0.4865};
  if (current_level <= 30) return {3500, 0.4855};
  return {8000, 0.485};
}

// Converts as the 16-bit original did: toward zero, and -32768 for a value that
// does not fit (or is not a number).
int16_t to_int16(double value) {
  // The negated test also turns NaN into -32768, because every comparison with NaN is false.
  if (!(value > -32769.0 && value < 32768.0)) return -32768;
  return static_cast<int16_t>(value);
}

struct Statistic {
  int16_t character_rec::*field;
  void (*print_gain)(std::string_view);
  const char* line;
};

constexpr Statistic kStatistics[] = {
    {&character_rec::strength, pwhite, "Strength!!\n\r\n\r"},
    {&character_rec::intelligence, pgreen, "Intelligence!!\n\r\n\r"},
    {&character_rec::wisdom, pmagenta, "Wisdom!!\n\r\n\r"},
    {&character_rec::agility, pblue, "Agility!!\n\r\n\r"},
};

// Adds the statistic gain of a rise from level `from` to `stat`, when it fits.
void gain_statistic(const Statistic& stat, int16_t from) {
  int16_t& value = player().*stat.field;
  double room = 32700.0 - value;
  // A rise from level 1 gives 2.56, which %.0f prints as 3 but which is added as 2.
  double gain = 2.56 * std::pow(static_cast<double>(from), 0.65);
  if (gain > 32000) gain = 32000;
  // Only a rise from level 0 gives no positive gain here; a random one from 1 to 32000 is then
  // used.
  if (gain <= 0) gain = next_random() % 32000 + 1;
  // The gain is skipped when it would carry the value past 32700.
  if (!(room > gain)) return;
  pred("You gained ");
  session.extra = format("%.0f ", gain);
  stat.print_gain(session.extra);
  pred(stat.line);
  value = static_cast<int16_t>(value + static_cast<int>(gain));
}

}  // namespace

int16_t level() {
  character_rec& me = player();
  LevelBand b = band(me.level);
  // Level 10 with 68417 experience: (68417 / 500)^0.4875 reaches 11.
  return to_int16(std::pow(me.experience / b.k, b.y));
}

double next_level_experience(int16_t current_level) {
  LevelBand b = band(current_level);
  // This is the inverse of level(): k times (level + 1)^(1/y), the experience at which the power
  // law reaches the next level.
  return std::pow((current_level + 1) * std::pow(b.k, b.y), 1 / b.y);
}

void checkfornextlevel() {
  if (level() > player().level) movelevel();
}

void movelevel() {
  character_rec& me = player();
  int16_t from = me.level;
  pwhite("\n\r");
  double hp = next_random() % 4 + me.intelligence / 9.36 * 8.0;
  if (hp < 0) hp = next_random() % 32000;
  int pick = next_random() % 28000;
  pred("L E V E L  # ");
  session.extra = format("%d\n\r\n\r", from + 1);
  pyellow(session.extra);
  pgreen("You went up One Level...\n\r");
  // pick / 7000 selects one of the four statistics.
  gain_statistic(kStatistics[pick / 7000], from);
  pblue("You gained ");
  session.extra = format("%.0f ", hp);
  pwhite(session.extra);
  pblue("Hit Points...and...\n\r");
  // A product too big for 16 bits wraps negative and is replaced below.
  int16_t gold = static_cast<int16_t>((next_random() % 35 + 10) * from * 3);
  if (gold < 0) gold = static_cast<int16_t>(next_random() % 32000);
  session.extra = format("%.0f Gold Pieces...", static_cast<double>(gold));
  pyellow(session.extra);
  ++me.level;
  me.hitpoints += hp;
  me.currenthp += hp;
  me.gold += gold;
  pwhite("\n\r\n\r");
}
