// Applying one call's changes to tables that other programs may have changed
// meanwhile. Each merge takes three versions of a table: `base`, what this call
// last read from the file (or wrote to it); `mine`, the call's table now; and
// `theirs`, the file as it is now. The result is `theirs` with the call's own
// changes (`base` to `mine`) applied:
//  - amounts and counts (gold, experience, bank balances, joust wins and losses,
//    spell counts, games played) as differences, so that what both sides added
//    or took is kept;
//  - every other field as a value: the call's value where the call changed it,
//    else the file's.
// A difference that would take an amount or count below zero, where neither the
// call nor the file has it below zero, gives zero (gold the gremlins took while
// the caller was spending it).
#pragma once

#include <cstdint>

#include "data/records.h"

// Returns `theirs` with base -> mine added. Exact when only one side changed.
double merge_amount(double base, double mine, double theirs);

// As merge_amount, for a signed 16-bit count: the difference is taken and added
// in 16 bits, with the game's wrap-around.
int16_t merge_count(int16_t base, int16_t mine, int16_t theirs);

character_rec merge_character(const character_rec& base, const character_rec& mine,
                              const character_rec& theirs);

// config_rec has no counts: `rerolldays` is the daily maintenance's countdown,
// which the door never changes.
config_rec merge_config(const config_rec& base, const config_rec& mine, const config_rec& theirs);

// The character table and the bank together, slot by slot; a slot whose
// `whole[slot]` is set (created or re-rolled by this call) takes the call's
// record and balance as they are.
void merge_characters(const character_rec (&base)[kSlots], const character_rec (&mine)[kSlots],
                      const character_rec (&theirs)[kSlots], const bool (&whole)[kSlots],
                      character_rec (&result)[kSlots]);
void merge_bank(const double (&base)[kSlots], const double (&mine)[kSlots],
                const double (&theirs)[kSlots], const bool (&whole)[kSlots],
                double (&result)[kSlots]);
