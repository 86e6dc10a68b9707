// The Mystical Arena's daily log, mystical.asc and mystical.ans.
#pragma once

// Pages the arena log to the caller: the .ans form for a colour caller, else the
// .asc form. Shows nothing when it cannot be opened.
void viewdungeon();
