// The spells of the three magic shops. A row: the name (the list label, also used
// by the purchase's messages), the price, the spell number.
#pragma once

#include "shops/item.h"

// Merlin's, mall letter K: spells 1 to 9.
inline constexpr Item kMerlinsItems[] = {
    spell("Cure Wounds", 100, 1),
    spell("Flaming Spear", 175, 2),
    spell("Fireball", 1000, 3),
    spell("Cure Severe Wounds", 2000, 4).shown_as("Cure Heavy Wounds"),
    spell("Thermo Nucleo", 3500, 5),
    spell("Storm of Freeze", 5000, 6).shown_as("Store of Freeze"),
    spell("Mimic Monster", 5750, 7),
    spell("Flash Flood", 8250, 8),
    spell("Cure All Wounds", 250000, 9),
};

// Aunt Tilda's, mall letter L: spells 10 to 16.
inline constexpr Item kAuntTildasItems[] = {
    spell("Futurasical", 300100, 10),
    spell("Tharnviks Ora", 400000, 11),
    spell("Virtulization", 500000, 12),
    spell("Immitical Hit", 600000, 13),
    spell("Teleportation", 1000000, 14),
    spell("Power Ora", 1850000, 15),
    spell("Dragon Breath", 3000000, 16),
};

// Magic Eye, mall letter M: spells 17 to 20.
inline constexpr Item kMagicEyeItems[] = {
    spell("Black Plague", 7000000, 17),
    spell("Plutonium Bomb", 9000000, 18),
    spell("Super Futurasical", 20000000, 19),
    spell("Resurrection", 80000000, 20),
};
