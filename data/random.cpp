/*
 * A single file-scope 32-bit state, stepped by multiply-add; results are bits 16 to 30.
 */
#include "data/random.h"

namespace {

uint32_t state = 1;

}  // namespace

void seed_random(uint16_t seed) { state = seed; }

void reset_random() { state = 1; }

int next_random() {
  state = state * 22695477u + 1u;
  return static_cast<int>((state >> 16) & 32767u);
}
