// The temple folder's state for one call: the vote. Reset with the rest of the
// call's state (`templestate = TempleState{}`).
#pragma once

#include <cstdint>

#include "data/records.h"

struct TempleState {
  int16_t hasntvoted = 1;  // 0 once the caller has voted during this call
  vote_rec vote = {};      // the counts last read from vote.rec, or just cast
};

extern TempleState templestate;
