// The Mystical Arena: duels against the stored records of other characters.
#pragma once

// Castle item 2: the arena menu; returns to the castle.
void dungeon2();
