#include "joust/joust_reward.h"

#include <cmath>

#include "data/random.h"

namespace {

// Returns a fresh draw modulo `factor` times `level`, or 0 when that product is
// not positive.
int32_t draw_below(int32_t factor, int16_t level) {
  int32_t span = factor * level;
  int draw = next_random();
  return span > 0 ? draw % span : 0;
}

}  // namespace

double joustexperience(int16_t level, bool marvelous) {
  if (marvelous) return double(draw_below(30, level) + 1) * level + std::pow(200.0, 1.19) * level;
  return std::pow(100.0, 1.17) + double(draw_below(20, level) + 1) * level;
}

double joustgold(int16_t level) {
  int draw = next_random();
  return std::fabs(std::pow(500.0, 0.7824) * level + double(draw % 5) * level * 1.2);
}
