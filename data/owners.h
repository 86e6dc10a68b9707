// Whose character is whose: finding a caller's slot by the BBS user name.
#pragma once

#include <string_view>

#include "data/records.h"

// Returns the slot of the caller named `username`, or -1 when the caller has no
// character. Slot 0, the sysop's, belongs to the caller whose name equals
// `sysopname` (never to anybody when it is empty); slots 1-19 belong to the
// caller whose name equals their `username`, and only while they are in use
// (`inuse` other than 0). Names are compared exactly, case and blanks included.
int find_caller_slot(const character_rec (&characters)[kSlots], std::string_view username,
                     std::string_view sysopname);
