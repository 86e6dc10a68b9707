// The goods of the armour, helmet and shield shops. An armour row: name, price,
// number, strength needed, dice, bonus; a helmet or shield row: name, price,
// number, dice, bonus.
#pragma once

#include "shops/item.h"

// Excellent Steel, mall letter F: armour 1 to 12.
inline constexpr Item kExcellentSteelItems[] = {
    armour("Pajamas", 150, 1, 5, 1, 0),
    armour("Leather Jerkin", 400, 2, 10, 2, 3),
    armour("African Loin", 800, 3, 20, 2, 7),
    armour("Faji Maji Kocu", 1000, 4, 30, 3, 7),
    armour("Upedidor Leather", 2033, 5, 55, 3, 10),
    armour("Bludgeon Armor", 6388, 6, 85, 4, 16),
    armour("Glass Mail", 9450, 7, 110, 5, 22),
    armour("Floresent Knight", 13000, 8, 125, 8, 25),
    armour("Chain Mail", 34000, 9, 179, 9, 30),
    armour("Golden Mail Lock", 55000, 10, 200, 10, 40),
    armour("Alloy Chain Mail", 90000, 11, 250, 15, 60),
    armour("Heavy Plate Mail", 280000, 12, 400, 18, 90),
};

// Chain Mail Plus, mall letter G: armour 13 to 24.
inline constexpr Item kChainMailPlusItems[] = {
    armour("Evil Chain Mail", 300150, 13, 500, 19, 100),
    armour("Chain Mail Plus", 325400, 14, 510, 20, 113),
    armour("Chain Mail +2", 375800, 15, 520, 22, 117),
    armour("Chain Mail +3", 551000, 16, 530, 30, 127),
    armour("Chain Mail +4", 602033, 17, 585, 33, 130),
    armour("Chain Mail +5", 1006388, 18, 685, 40, 136),
    armour("Chain Mail +6", 2559450, 19, 710, 53, 142),
    armour("Chain Mail +7", 3613000, 20, 725, 58, 205),
    armour("Chain Mail +8", 5534000, 21, 800, 69, 230),
    armour("Super Chain Mail", 8555000, 22, 870, 74, 240),
    armour("Carbonize Chain Mail", 9000000, 23, 1250, 85, 260),
    armour("Evil Chain Mail +15", 12080000, 24, 1400, 89, 290),
};

// Plate Mail Delux, mall letter H: armour 25 to 36.
inline constexpr Item kPlateMailDeluxItems[] = {
    armour("Plate Mail Plus", 13000150, 25, 1500, 89, 300),
    armour("Plate Mail +1", 14025400, 26, 1610, 90, 313),
    armour("Plate Mail +2", 15375800, 27, 1720, 91, 315),
    armour("Plate Mail +3", 19551000, 28, 20530, 92, 330),
    armour("Plate Mail +4", 26602033, 29, 23585, 100, 400),
    armour("Plate Mail +5", 301006388, 30, 24685, 120, 426),
    armour("Plate Mail +6", 402559450, 31, 25710, 134, 442),
    armour("Plate Mail +7", 803613000, 32, 26725, 158, 505),
    armour("Plate Mail +8", 905534000, 33, 27800, 169, 510),
    armour("Deluxe Plate Mail +20", 1008555000, 34, 28870, 274, 550).shown_as("Deluxe Plate Mail"),
    armour("Deluxe Plate Mail +30", 1109000000, 35, 29250, 285, 560),
    armour("Superman Plate Mail", 1512080000, 36, 30400, 389, 690),
};

// A Little HELLms, mall letter O: helmets 1 to 9.
inline constexpr Item kALittleHellmsItems[] = {
    protection("Blue Hat", 1300, 1, 1, 0),
    protection("Leather Helmet", 1400, 2, 2, 0),
    protection("Brass Helmet", 1500, 3, 3, 0),
    protection("Minika Stockum", 19000, 4, 4, 0).listed_as("Minika Slockum"),
    protection("HELLms Special", 26000, 5, 5, 0),
    protection("Roricucu", 30000, 6, 6, 0),
    protection("Thee Knocker", 40000, 7, 7, 0),
    protection("Aborbital", 80000, 8, 8, 0).listed_as("Absorbital"),
    protection("Omexin Vile", 90000, 9, 9, 0),
};

// Xznon's, mall letter R: helmets 10 to 18.
inline constexpr Item kXznonsItems[] = {
    protection("Mansios Gauntlet", 1000000, 10, 21, 0),
    protection("Immortal Helmet", 2100000, 11, 22, 0),
    protection("Kings Helmet", 3200000, 12, 23, 0),
    protection("Binopus Helmet", 4300000, 13, 24, 0),
    protection("Shovian Helmet", 5400000, 14, 25, 0),
    protection("Seeadoom Helmet", 6500000, 15, 26, 0).listed_as("Seeadom Helmet"),
    protection("Xonix Helmet", 7600000, 16, 27, 0),
    protection("Pure Gold Helmet", 8800000, 17, 28, 0),
    protection("Laseroid Helmet", 9000000, 18, 29, 0),
};

// Blue Shield, mall letter P: shields 1 to 9.
inline constexpr Item kBlueShieldItems[] = {
    protection("D.I. Shield", 121300, 1, 1, 0),
    protection("Steel Shield", 131400, 2, 2, 0),
    protection("Fosterous Shield", 151500, 3, 3, 0),
    protection("Field Shield", 169000, 4, 4, 0),
    protection("Arming Doublet", 260000, 5, 5, 0),
    protection("Leather Plated Shield", 300000, 6, 6, 0).listed_as("Leather Jerkin"),
    protection("Heavy Plate Sheild", 400000, 7, 7, 0).listed_as("Heavy Plate"),
    protection("Lamellar", 800000, 8, 8, 0),
    protection("Gauntlets", 900000, 9, 9, 0),
};

// American Shields, mall letter S: shields 10 to 18.
inline constexpr Item kAmericanShieldsItems[] = {
    protection("Generic Shield", 1100000, 10, 31, 10),
    protection("Bessmer Shield", 2000000, 11, 42, 20),
    protection("American Shield", 3000000, 12, 53, 30),
    protection("Gothic Shield", 4000000, 13, 64, 40),
    protection("Chinese Shield", 5000000, 14, 75, 50),
    protection("Moron Shield", 6000000, 15, 86, 60),
    protection("Hadee Sheild", 7000000, 16, 97, 70).listed_as("Hadee Shield"),
    protection("Orc Tinted Plate", 8000000, 17, 108, 80).listed_as("Orc Tinted Shield"),
    protection("Dragon Plated Shield", 9000000, 18, 119, 90),
};
