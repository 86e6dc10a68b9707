// The four statistics a character trains and trades.
#pragma once

#include <cstdint>

#include "data/records.h"

using Statistic = int16_t character_rec::*;

// Returns `value` + `change`, held to the 16-bit range instead of wrapping: a
// statistic at its ceiling stays there.
int16_t clamped_statistic(int16_t value, int change);
