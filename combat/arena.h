// The Mystical Arena: duels against the stored records of other characters.
#pragma once

// Castle item 2: the arena menu; returns to the castle.
void dungeon2();

// Asks for the opponent's slot, refuses an impossible challenge, else runs the
// duel until one side dies or the caller gives up. The caller's death ends the call.
void mystical();
