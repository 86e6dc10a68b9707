// Record layouts of the game's binary files. Every field sits at a fixed offset,
// little-endian, with no padding, so one block read or write moves a whole record
// and all five programs exchange the files byte for byte.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little,
              "the record files are little-endian and are moved as raw blocks");
static_assert(sizeof(double) == 8 && sizeof(float) == 4);

inline constexpr int kSlots = 20;     // characters in charac.inf, balances in bank.inf
inline constexpr int kMonsters = 60;  // records in monster.inf
inline constexpr int kSpells = 24;    // spell counts held by a character

#pragma pack(push, 1)

// One character of charac.inf (slot n at byte 382 * n).
struct character_rec {
  char username[40];  // BBS user name owning the slot, compared exactly
  char name[30];      // character name
  int16_t inuse;      // 0 free, 1 a caller's character, 89 the sysop's slot 0
  char dead;          // 'Y' beaten in the arena today, else 'N'
  char reserved73;
  int16_t timestoday;
  int16_t timesplayed;
  int16_t strength;
  int16_t intelligence;
  int16_t wisdom;
  int16_t agility;
  double experience;
  double reserved94;  // never read; every reset writes 500
  double hitpoints;
  double currenthp;
  int16_t joustwins;
  int16_t joustlosses;
  int16_t spells[kSpells];  // spell #1 first
  int16_t cloudsmist;       // follows the spells: 25 counts in one run
  int16_t weaponnumber;
  int16_t weaponstrength;
  int16_t weaponagility;
  int16_t weapondice;
  int16_t weaponplus;
  char weapon[40];
  char shield[40];
  char armor[40];
  char helmet[40];
  int16_t shieldnumber;
  int16_t shieldagility;
  int16_t shielddice;
  int16_t shieldplus;
  int16_t armornumber;
  int16_t armorstrength;
  int16_t armordice;
  int16_t armorplus;
  int16_t helmetnumber;
  int16_t helmetdice;
  int16_t helmetplus;
  int16_t reserved364;
  int16_t level;
  double gold;
  int16_t gremlinmark;  // 1: the gremlins visit at the next daily maintenance
  int16_t reserved378;
  int16_t reserved380;
};

// The daily state in config.inf.
struct config_rec {
  int16_t rerolldays;
  char lastcharacter[35];
};

// The sysop's game configuration in tharnvik.cfg.
struct cfg_rec {
  int16_t adventurevalue;
  char bulletinpath[19];
  char rankingsname[13];
  int16_t slotlevel;
  int16_t reserved36;
  int16_t gamesperday;
  int16_t joustspercall;
  int16_t fightspercall;
  int16_t casinolevel;
  char votequestion[66];
  char votechoices[5][51];
};

// One monster of monster.inf (monster n at byte 48 * n).
struct monster_rec {
  char name[20];
  int16_t strength;
  int16_t agility;
  double hitpoints;
  double gold;
  double experience;
};

// The vote counts in vote.rec, answer 1 first.
struct vote_rec {
  int16_t votes[5];
};

// The Adventure hand-off record in adventur.inf.
struct adventure_rec {
  int16_t location;
  int16_t timeleft;
  int16_t cfgvalue;
  float baud;
  int16_t local;
  int16_t color;
  int32_t endtime;
};

#pragma pack(pop)

static_assert(sizeof(character_rec) == 382);
static_assert(offsetof(character_rec, username) == 0);
static_assert(offsetof(character_rec, name) == 40);
static_assert(offsetof(character_rec, inuse) == 70);
static_assert(offsetof(character_rec, dead) == 72);
static_assert(offsetof(character_rec, reserved73) == 73);
static_assert(offsetof(character_rec, timestoday) == 74);
static_assert(offsetof(character_rec, timesplayed) == 76);
static_assert(offsetof(character_rec, strength) == 78);
static_assert(offsetof(character_rec, intelligence) == 80);
static_assert(offsetof(character_rec, wisdom) == 82);
static_assert(offsetof(character_rec, agility) == 84);
static_assert(offsetof(character_rec, experience) == 86);
static_assert(offsetof(character_rec, reserved94) == 94);
static_assert(offsetof(character_rec, hitpoints) == 102);
static_assert(offsetof(character_rec, currenthp) == 110);
static_assert(offsetof(character_rec, joustwins) == 118);
static_assert(offsetof(character_rec, joustlosses) == 120);
static_assert(offsetof(character_rec, spells) == 122);
static_assert(offsetof(character_rec, cloudsmist) == 170);
static_assert(offsetof(character_rec, weaponnumber) == 172);
static_assert(offsetof(character_rec, weaponstrength) == 174);
static_assert(offsetof(character_rec, weaponagility) == 176);
static_assert(offsetof(character_rec, weapondice) == 178);
static_assert(offsetof(character_rec, weaponplus) == 180);
static_assert(offsetof(character_rec, weapon) == 182);
static_assert(offsetof(character_rec, shield) == 222);
static_assert(offsetof(character_rec, armor) == 262);
static_assert(offsetof(character_rec, helmet) == 302);
static_assert(offsetof(character_rec, shieldnumber) == 342);
static_assert(offsetof(character_rec, shieldagility) == 344);
static_assert(offsetof(character_rec, shielddice) == 346);
static_assert(offsetof(character_rec, shieldplus) == 348);
static_assert(offsetof(character_rec, armornumber) == 350);
static_assert(offsetof(character_rec, armorstrength) == 352);
static_assert(offsetof(character_rec, armordice) == 354);
static_assert(offsetof(character_rec, armorplus) == 356);
static_assert(offsetof(character_rec, helmetnumber) == 358);
static_assert(offsetof(character_rec, helmetdice) == 360);
static_assert(offsetof(character_rec, helmetplus) == 362);
static_assert(offsetof(character_rec, reserved364) == 364);
static_assert(offsetof(character_rec, level) == 366);
static_assert(offsetof(character_rec, gold) == 368);
static_assert(offsetof(character_rec, gremlinmark) == 376);
static_assert(offsetof(character_rec, reserved378) == 378);
static_assert(offsetof(character_rec, reserved380) == 380);

static_assert(sizeof(config_rec) == 37);
static_assert(offsetof(config_rec, rerolldays) == 0);
static_assert(offsetof(config_rec, lastcharacter) == 2);

static_assert(sizeof(cfg_rec) == 367);
static_assert(offsetof(cfg_rec, adventurevalue) == 0);
static_assert(offsetof(cfg_rec, bulletinpath) == 2);
static_assert(offsetof(cfg_rec, rankingsname) == 21);
static_assert(offsetof(cfg_rec, slotlevel) == 34);
static_assert(offsetof(cfg_rec, reserved36) == 36);
static_assert(offsetof(cfg_rec, gamesperday) == 38);
static_assert(offsetof(cfg_rec, joustspercall) == 40);
static_assert(offsetof(cfg_rec, fightspercall) == 42);
static_assert(offsetof(cfg_rec, casinolevel) == 44);
static_assert(offsetof(cfg_rec, votequestion) == 46);
static_assert(offsetof(cfg_rec, votechoices) == 112);

static_assert(sizeof(monster_rec) == 48);
static_assert(offsetof(monster_rec, name) == 0);
static_assert(offsetof(monster_rec, strength) == 20);
static_assert(offsetof(monster_rec, agility) == 22);
static_assert(offsetof(monster_rec, hitpoints) == 24);
static_assert(offsetof(monster_rec, gold) == 32);
static_assert(offsetof(monster_rec, experience) == 40);

static_assert(sizeof(vote_rec) == 10);
static_assert(offsetof(vote_rec, votes) == 0);

static_assert(sizeof(adventure_rec) == 18);
static_assert(offsetof(adventure_rec, location) == 0);
static_assert(offsetof(adventure_rec, timeleft) == 2);
static_assert(offsetof(adventure_rec, cfgvalue) == 4);
static_assert(offsetof(adventure_rec, baud) == 6);
static_assert(offsetof(adventure_rec, local) == 10);
static_assert(offsetof(adventure_rec, color) == 12);
static_assert(offsetof(adventure_rec, endtime) == 14);
