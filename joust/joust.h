// The jousting arena's state for one call.
#pragma once

#include <cstdint>

struct JoustState {
  int16_t jouststoday = 0;  // jousts fought by the caller in this call
};

extern JoustState joust;
