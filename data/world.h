// The game state held in memory for the whole call: the images of charac.inf,
// bank.inf, config.inf, tharnvik.cfg and sysop.txt, and the caller's slot. Reset
// in one statement (`world = World{}`).
#pragma once

#include <cstdint>
#include <string>

#include "data/records.h"

struct World {
  character_rec character[kSlots] = {};
  double bankmoney[kSlots] = {};
  config_rec config = {};
  cfg_rec cfg = {};
  std::string sysopname;  // the BBS user who owns slot 0; empty: nobody
  int16_t location = 0;   // the caller's slot
  int16_t notexists = 0;  // 1: the caller has no character yet
};

extern World world;

// The caller's character: `world.character` at `world.location`.
inline character_rec& player() { return world.character[world.location]; }
