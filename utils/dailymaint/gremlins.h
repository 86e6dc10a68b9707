// The daily reset of every character and the gremlins' visit to the characters
// whose caller dropped the line.
#pragma once

#include <ostream>

#include "data/records.h"

// Sets `dead` to 'N' and `timestoday` to 0 in every slot, printing
// "Updating Character # n" for n = 1 to 20.
void daily_reset(character_rec (&characters)[kSlots], std::ostream& out);

// Visits, in slot order, every character whose gremlin mark is exactly 1: clears
// the mark, takes the gold on hand and replaces each positive count v of the 25
// spell stock words by (next random value) mod v. Prints the visits, or the no
// damage line when there were none.
void gremlins(character_rec (&characters)[kSlots], std::ostream& out);
