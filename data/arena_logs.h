// The day's logs of both arenas, beside the other daily logs (data/daily_logs.h):
// the joust log (jousts.asc, jousts.ans) and the Mystical Arena's log
// (mystical.asc, mystical.ans). Each finished joust or decided duel of the caller
// (world.location) appends one record to both forms at once; a form that cannot
// be appended to is skipped. A caller reads the .ans form with colour, else the
// .asc form.
#pragma once

#include <cstdint>
#include <string>

// Appends the record of a joust the caller won against the character in `slot`.
void writewin(int16_t slot);

// Appends the record of a joust the caller lost against the character in `slot`.
void writeloss(int16_t slot);

// Appends the record of a duel the caller won against the character in `slot`.
void writedungeonwin(int16_t slot);

// Appends the record of a duel won by the character in `slot`.
void writedungeonloss(int16_t slot);

// Reads the joust log's form for a caller with `color` into `text`, in text mode
// (carriage returns dropped, a Ctrl-Z ends it). Returns false, leaving `text` as
// it was, when it cannot be read.
bool read_joust_log(bool color, std::string& text);

// The same for the Mystical Arena's log.
bool read_arena_log(bool color, std::string& text);
