// Town command "#": the day's joust and arena logs.
#pragma once

// Offers the joust log and the arena log until the caller picks neither.
void viewfights();

// Pages the Mystical Arena's log (data/arena_logs.h) to the caller: the .ans form
// for a colour caller, else the .asc form. Shows nothing when it cannot be opened.
void viewdungeon();
