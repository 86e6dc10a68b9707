/*
 * Adds a change to a 16-bit statistic in int range, then clamps, so 32765 + 4 gives 32767.
 */
#include "temple/statistics.h"

#include <algorithm>
#include <limits>

int16_t clamped_statistic(int16_t value, int change) {
  int sum = value + change;
  return static_cast<int16_t>(std::clamp(sum, int{std::numeric_limits<int16_t>::min()},
                                         int{std::numeric_limits<int16_t>::max()}));
}
