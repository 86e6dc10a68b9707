// The day's joust log, jousts.asc and jousts.ans: one record per finished joust.
#pragma once

#include <cstdint>

// Appends the record of a joust the caller won against `slot` to both logs. A log
// that cannot be appended to is skipped.
void writewin(int16_t slot);

// Appends the record of a joust the caller lost against `slot` to both logs. A log
// that cannot be appended to is skipped.
void writeloss(int16_t slot);

// Pages the joust log to the caller: the .ans form for a colour caller, else the
// .asc form. A log that cannot be opened shows a line saying there are no jousts.
void viewjousts();
