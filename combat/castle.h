// The Magic Castle: its menu and the Corridor of Doom.
#pragma once

// Town command "D": the castle menu; returns to the town on "6".
void dungeons();

// One walk through the Corridor of Doom.
void dungeon1();
