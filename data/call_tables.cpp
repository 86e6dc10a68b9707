#include "data/call_tables.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "data/character_reset.h"
#include "data/gamefiles.h"
#include "data/gamelock.h"
#include "data/merge.h"
#include "data/world.h"

namespace {

void take_characters(const character_rec (&table)[kSlots]) {
  std::copy(std::begin(table), std::end(table), std::begin(world.character));
  std::copy(std::begin(table), std::end(table), std::begin(world.character_base));
  std::fill(std::begin(world.character_whole), std::end(world.character_whole), false);
}

void take_bank(const double (&bank)[kSlots]) {
  std::copy(std::begin(bank), std::end(bank), std::begin(world.bankmoney));
  std::copy(std::begin(bank), std::end(bank), std::begin(world.bank_base));
  std::fill(std::begin(world.bank_whole), std::end(world.bank_whole), false);
}

// Reads charac.inf as it is now into `theirs`, over a copy of the call's base:
// where the file cannot be read, or ends early, the base stands in for it.
// Returns false when it cannot be read.
bool read_characters(character_rec (&theirs)[kSlots]) {
  std::copy(std::begin(world.character_base), std::end(world.character_base), std::begin(theirs));
  return load_characters(theirs);
}

bool read_bank(double (&theirs)[kSlots]) {
  std::copy(std::begin(world.bank_base), std::end(world.bank_base), std::begin(theirs));
  return load_bank(theirs);
}

// Takes the others' changes to charac.inf into memory, keeping the call's own;
// the base becomes the file.
bool refresh_characters() {
  character_rec theirs[kSlots];
  if (!read_characters(theirs)) return false;
  character_rec merged[kSlots];
  merge_characters(world.character_base, world.character, theirs, world.character_whole, merged);
  std::copy(std::begin(merged), std::end(merged), std::begin(world.character));
  std::copy(std::begin(theirs), std::end(theirs), std::begin(world.character_base));
  return true;
}

bool refresh_bank() {
  double theirs[kSlots];
  if (!read_bank(theirs)) return false;
  double merged[kSlots];
  merge_bank(world.bank_base, world.bankmoney, theirs, world.bank_whole, merged);
  std::copy(std::begin(merged), std::end(merged), std::begin(world.bankmoney));
  std::copy(std::begin(theirs), std::end(theirs), std::begin(world.bank_base));
  return true;
}

// Returns the slot whose owner is `username`, or -1.
int slot_of(std::string_view username) {
  for (int slot = 0; slot < kSlots; ++slot) {
    if (text_of(world.character[slot].username) == username) return slot;
  }
  return -1;
}

// Returns the first slot of 1-19 not in use, or -1.
int free_slot() {
  for (int slot = 1; slot < kSlots; ++slot) {
    if (world.character[slot].inuse == 0) return slot;
  }
  return -1;
}

}  // namespace

bool load_call_characters() {
  character_rec table[kSlots];
  std::copy(std::begin(world.character), std::end(world.character), std::begin(table));
  if (!load_characters(table)) return false;
  take_characters(table);
  return true;
}

bool load_call_config() {
  config_rec config = world.config;
  if (!load_config(config)) return false;
  world.config = config;
  world.config_base = config;
  return true;
}

bool load_call_bank() { return refresh_bank(); }

bool save_call_characters() {
  GameLock lock;
  if (!lock.held()) return false;
  character_rec theirs[kSlots], result[kSlots];
  read_characters(theirs);
  merge_characters(world.character_base, world.character, theirs, world.character_whole, result);
  if (!save_characters(result)) return false;
  take_characters(result);
  return true;
}

bool save_call_bank() {
  GameLock lock;
  if (!lock.held()) return false;
  double theirs[kSlots], result[kSlots];
  read_bank(theirs);
  merge_bank(world.bank_base, world.bankmoney, theirs, world.bank_whole, result);
  if (!save_bank(result)) return false;
  take_bank(result);
  return true;
}

bool save_call_config() {
  GameLock lock;
  if (!lock.held()) return false;
  config_rec theirs = world.config_base;
  load_config(theirs);
  config_rec result = merge_config(world.config_base, world.config, theirs);
  if (!save_config(result)) return false;
  world.config = result;
  world.config_base = result;
  return true;
}

bool refresh_call_tables() {
  GameLock lock;
  if (!lock.held()) return false;
  refresh_characters();
  refresh_bank();
  return true;
}

void rewrite_whole(int slot) {
  world.character_whole[slot] = true;
  world.bank_whole[slot] = true;
}

TakenSlot take_slot(std::string_view username, std::string_view name) {
  TakenSlot taken;
  GameLock lock;
  if (!lock.held()) return taken;
  refresh_characters();
  refresh_bank();
  if (int mine = slot_of(username); mine >= 0) {
    taken.slot = mine;
    taken.saved = true;
    return taken;
  }
  taken.slot = free_slot();
  if (taken.slot < 0) return taken;
  character_rec& c = world.character[taken.slot];
  set_text(c.username, std::string(username).c_str());
  set_text(c.name, std::string(name).c_str());
  c.inuse = 1;
  reset_character_stats(c);
  world.bankmoney[taken.slot] = kStartingBankBalance;
  rewrite_whole(taken.slot);
  taken.made = true;
  taken.saved = save_call_bank() && save_call_characters();
  return taken;
}

bool add_vote(int answer, vote_rec& votes) {
  GameLock lock;
  if (!lock.held()) return false;
  vote_rec now{};
  if (!load_votes(now)) return false;
  int16_t& count = now.votes[answer - 1];
  if (count < INT16_MAX) ++count;
  if (!save_votes(now)) return false;
  votes = now;
  return true;
}
