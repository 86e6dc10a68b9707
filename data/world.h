// The game state held in memory for the whole call: the images of charac.inf,
// bank.inf, config.inf, tharnvik.cfg and sysop.txt, the caller's slot, and what
// the call last read from the files. Reset in one statement (`world = World{}`).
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

  // Other programs may change the files during the call (data/call_tables.h).
  // What this call last read from charac.inf, bank.inf and config.inf or wrote
  // to them: the call's own changes are the tables above minus these.
  character_rec character_base[kSlots] = {};
  double bank_base[kSlots] = {};
  config_rec config_base = {};
  // Slots created or re-rolled by this call and not yet saved to charac.inf
  // (bank.inf): their record (balance) is written whole.
  bool character_whole[kSlots] = {};
  bool bank_whole[kSlots] = {};

  // The caller's character is in play (set once the call has cleared its dead
  // mark at the start of play).
  bool playing = false;
  // Another program beat the caller's character in the arena during the call.
  bool beaten = false;
};

extern World world;

// The caller's character: `world.character` at `world.location`.
inline character_rec& player() { return world.character[world.location]; }
