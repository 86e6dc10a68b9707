// The jousting arena (the Epic Arena): the caller jousts other players' stored
// characters, a limited number of times per call.
#pragma once

#include <cstdint>

// Town command "J": the gate, the greeting and the arena menu, until the caller
// leaves or has used up the call's jousts.
void jousting();

// Lists every other character with its level and a word on the joust odds,
// pausing after every fifth.
void scanjoust();

// Asks for the slot to challenge; a number other than 1 to 19 does nothing.
void joustcharacter();

// Refuses the caller's own slot and opponents more than ten rating points away;
// otherwise uses one of the call's jousts and runs the joust.
// REQUIRES: 1 <= slot <= 19.
void checkjoustokay(int16_t slot);

// Runs one joust against `slot` until three passes are won or lost, or the caller
// quits; a finished joust changes both records and is written to the joust log.
void commencejoust(int16_t slot);

// Arena choice "*": sets the caller's joust wins and losses to 0.
void resetjoustrecord();
