// The goods of the three weapon shops: weapon numbers 1 to 60, dearest last.
// A row: name, price, number, strength needed, agility needed, dice, bonus.
#pragma once

#include "shops/item.h"

// Weapons R' Us, mall letter A.
inline constexpr Item kWeaponsRUsItems[] = {
    weapon("Club", 100, 1, 10, 10, 1, 0),
    weapon("Knife", 450, 2, 10, 10, 1, 4),
    weapon("Dagger", 1000, 3, 11, 11, 2, 5),
    weapon("Stileto", 2000, 4, 15, 11, 3, 8),
    weapon("Short Sword", 3500, 5, 14, 18, 3, 18),
    weapon("Medium Sword", 5000, 6, 20, 19, 4, 22),
    weapon("Long Sword", 5750, 7, 20, 21, 2, 30),
    weapon("Rapier", 8250, 8, 25, 27, 4, 32),
    weapon("Mace", 10000, 9, 29, 30, 4, 40),
    weapon("Flail", 15000, 10, 30, 29, 5, 40),
    weapon("Steel Sword", 19000, 11, 33, 35, 4, 48),
    weapon("Num Chucks", 28760, 12, 37, 34, 4, 60),
    weapon("Boomer Slice", 35000, 13, 40, 40, 8, 60).listed_as("Boomer Slicer"),
    weapon("Two Handed Sword", 50000, 14, 40, 40, 10, 66),
    weapon("Battle Axe", 65000, 15, 44, 43, 10, 70),
    weapon("Short Bow", 90000, 16, 45, 46, 10, 81),
    weapon("Long Bow", 110445, 17, 50, 49, 10, 95),
    weapon("Cross Bow", 130000, 18, 51, 49, 11, 100),
    weapon("Pike", 180000, 19, 60, 62, 4, 170),
    weapon("Dagger +1", 200000, 20, 74, 69, 5, 190).shown_needing(64),
    weapon("Stileto +1", 230000, 21, 69, 74, 6, 190),
    weapon("Num Chucks +1", 245000, 22, 79, 82, 10, 200),
    weapon("Alloy Short Sword", 295750, 23, 83, 80, 10, 220),
    weapon("Alloy Long Sword", 380000, 24, 90, 97, 11, 250),
};

// Hackers World, mall letter B.
inline constexpr Item kHackersWorldItems[] = {
    weapon("Rapier +5", 400100, 25, 100, 102, 12, 265),
    weapon("Estok", 450570, 26, 103, 109, 13, 280),
    weapon("Terbutje", 1000000, 27, 111, 111, 18, 305),
    weapon("Broadaxe Double Blade", 1200000, 28, 115, 110, 12, 360),
    weapon("Morningstar", 1350000, 29, 114, 118, 12, 380),
    weapon("Two Handed Bludgeon", 1500000, 30, 120, 119, 14, 402),
    weapon("Long Sword Plus", 1575000, 31, 129, 121, 12, 430),
    weapon("Demi-Lune", 1825000, 32, 125, 147, 14, 432),
    weapon("Kukri Ninja Dagger", 2100000, 33, 189, 180, 15, 540),
    weapon("Cranequin Arbalests", 2615000, 34, 230, 229, 20, 640),
    weapon("African Throwing Knife", 3519000, 35, 333, 335, 24, 748),
    weapon("Double Bladed Broad Axe", 4028760, 36, 335, 334, 24, 760)
        .listed_as("Double Bladed BroadAxe", 37),
    weapon("Sword Breaker", 4135000, 37, 344, 340, 28, 760).numbered_in_list(38),
    weapon("Grand Shamsheer", 4250000, 38, 346, 340, 30, 800).numbered_in_list(39),
    weapon("Sword Blaster", 5000000, 39, 444, 444, 40, 900).numbered_in_list(40),
};

// Sword Wands, mall letter C.
inline constexpr Item kSwordWandsItems[] = {
    weapon("Wand Melnap Sword", 6000000, 41, 500, 500, 55, 1000),
    weapon("Manakuo Sword Wand", 7000450, 42, 530, 510, 60, 1200),
    weapon("Abakatjutom Sword", 8001000, 43, 560, 611, 65, 1300),
    weapon("Broadaxe Wand Sword", 9020000, 44, 715, 611, 70, 1400),
    weapon("Sword of Merlin", 10035000, 45, 814, 718, 75, 1500).listed_as("Wand Sword of Merlin"),
    weapon("Bludgeon Wand", 11005000, 46, 920, 819, 80, 1600),
    weapon("Masiku Wand Sword", 12005750, 47, 920, 1021, 85, 1700),
    weapon("Fakatamala Wand Sword", 13008250, 48, 1125, 1227, 90, 1800)
        .listed_as("Fakatamula Wand Sword"),
    weapon("Ninja Sword of Wand", 14010000, 49, 1429, 1330, 95, 1900),
    weapon("BowToWuin Sword Wand", 15000000, 50, 1480, 1529, 100, 2100),
    weapon("Jamican Wand", 19000000, 51, 1633, 1595, 105, 2200),
    weapon("Criple Sword Wand", 28760000, 52, 1837, 1734, 110, 2500),
    weapon("Heart of Soul Wand", 35000000, 53, 2040, 2240, 115, 2800),
    weapon("Voodu Wand Master", 50000000, 54, 2340, 2340, 120, 3000).listed_as("Vodu Wand Master"),
    weapon("Matekimeaster Voodu", 65000000, 55, 2844, 3043, 125, 4000)
        .listed_as("Matekimeaster Vodu"),
    weapon("Batacatom Wanderer", 90000000, 56, 3345, 3246, 130, 5000),
    weapon("Dunedine Wand Sword", 110445000, 57, 4050, 5049, 140, 6000),
    weapon("Shamsheer Wand", 130000000, 58, 4551, 5849, 150, 8000),
    weapon("Tharnvik Wandotu", 580000000, 59, 10060, 10962, 300, 15000),
    weapon("Wand of Wand Sword", 700000000, 60, 25000, 25000, 500, 23000),
};
