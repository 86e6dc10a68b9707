/*
 * Runs the special corridor rooms: rooms that offer a spell or an item, a room of two buttons, a
 * magic elevator, and a room that raises hit points. Offer rooms are data in kOfferRooms, each
 * keyed by a corridor number. offerroom finds the room for a corridor, asks Y or N until answered,
 * and on Y applies its Gain to player(). Item gains write through member pointers held in
 * ItemFields, so one routine serves shields, swords, armour and helmets. None of these routines
 * saves the character record itself.
 */
#include "combat/rooms.h"

#include <cstdint>
#include <limits>

#include "combat/combat.h"
#include "data/gamefiles.h"
#include "data/world.h"
#include "door/input.h"
#include "door/session.h"
#include "door/terminal.h"

namespace {

// Where an item of the character record is kept. `need` is null for an item that
// asks nothing of its bearer (the helmet).
struct ItemFields {
  // Points at the item's 40-character name array in the character record.
  char (character_rec::*name)[40];
  int16_t character_rec::*number;
  // The requirement field is agility for the shield and sword, strength for the armour.
  int16_t character_rec::*need;
  int16_t character_rec::*dice;
  int16_t character_rec::*plus;
};

// Each set names the fields that one kind of item occupies in character_rec, so apply can write
// any of them with the same code.
constexpr ItemFields kShield{&character_rec::shield, &character_rec::shieldnumber,
                             &character_rec::shieldagility, &character_rec::shielddice,
                             &character_rec::shieldplus};
constexpr ItemFields kSword{&character_rec::weapon, &character_rec::weaponnumber,
                            &character_rec::weaponagility, &character_rec::weapondice,
                            &character_rec::weaponplus};
constexpr ItemFields kArmour{&character_rec::armor, &character_rec::armornumber,
                             &character_rec::armorstrength, &character_rec::armordice,
                             &character_rec::armorplus};
constexpr ItemFields kHelmet{&character_rec::helmet, &character_rec::helmetnumber, nullptr,
                             &character_rec::helmetdice, &character_rec::helmetplus};

// What taking the offer gives: one more of spell `spell` (1-25), or, when `item`
// is set, that item replaced by `name` with the numbers that follow.
struct Gain {
  // Zero for an item gain, as item() sets it.
  int16_t spell;
  // Null for a spell gain, which is how apply tells the two kinds apart.
  const ItemFields* item;
  const char* name;
  int16_t number, need, dice, plus;
};

// A spell gain carries only the spell number; every item field is zero and unused.
constexpr Gain spell(int16_t number) { return {number, nullptr, nullptr, 0, 0, 0, 0}; }

// Only the address of `fields` is kept, so it must outlive the Gain; the file-scope constants do.
constexpr Gain item(const ItemFields& fields, const char* name, int16_t number, int16_t need,
                    int16_t dice, int16_t plus) {
  return {0, &fields, name, number, need, dice, plus};
}

struct OfferRoom {
  // Matched exactly. The 25 entries use distinct numbers, so the first match is the only one.
  int16_t corridor;
  const char* found;
  const char* take;
  const char* ignore;
  Gain gain;
};

// The Dragon Breath room gives spell 16, the spell of that name.
constexpr OfferRoom kOfferRooms[] = {
    {150, "You Have Found the spell The Wand of Tame!\n\r", "You take the spell The Wand of Tame\n\r", "You ignore the Wand of Tame and Continue with your journey\n\r", spell(21)},
    {399, "You Have Found the spell Magic Castle!\n\r", "You take the spell Magic Castle\n\r", "You ignore the Magic Castle and Continue with your journey\n\r", spell(23)},
    {16046, "You Have Found the spell Magic Wand!\n\r", "You take the spell Magic Wand\n\r", "You ignore the Magic Wand and Continue with your journey\n\r", spell(24)},
    {18460, "You Have Found the spell Clouds Mist!\n\r", "You take the spell Clouds Mist\n\r", "You ignore Clous Mist and Continue with your journey\n\r", spell(25)},
    {31902, "You Have Found the spell Dragon Breath!\n\r", "You take the spell Dragons Breath\n\r", "You ignore Dragons Breath and Continue with your journey\n\r", spell(16)},
    {20982, "You Have found Meleans Italian Shield!\n\r", "You take The Italian Shield\n\r", "You ignore the Italian Shield and Continue with your journey\n\r", item(kShield, "Italian Shield", 100, 32000, 200, 5000)},
    {21876, "You Have found Meleans French Shield!\n\r", "You take The French Shield\n\r", "You ignore the French Shield and Continue with your journey\n\r", item(kShield, "French Shield", 101, 32000, 220, 5020)},
    {23313, "You Have found Meleans German Shield!\n\r", "You take The German Shield\n\r", "You ignore the German Shield and Continue with your journey\n\r", item(kShield, "German Shield", 102, 32000, 240, 5040)},
    {24326, "You Have found Meleans Russian Shield!\n\r", "You take The Russian Shield\n\r", "You ignore the Russian Shield and Continue with your journey\n\r", item(kShield, "Russian Shield", 103, 32000, 260, 5060)},
    {25818, "You Have found King Tharnviks Shield!\n\r", "You take Tharnviks Shield\n\r", "You ignore Tharnviks Shield and Continue with your journey\n\r", item(kShield, "Tharnviks Shield", 104, 32000, 280, 5080)},
    {7777, "You Have found Meleans Mirrorzac Sword!\n\r", "You take The Mirrorzac Sword\n\r", "You ignore the Mirrorzac Sword and Continue with your journey\n\r", item(kSword, "Mirrorzac Sword", 100, 32000, 200, 5000)},
    {17777, "You Have found Meleans Double Quad Sword!\n\r", "You take The Double Quad Sword\n\r", "You ignore the Double Quad Sword and Continue with your journey\n\r", item(kSword, "Double Qud Sword", 101, 32000, 210, 8000)},
    {27222, "You Have found Meleans Lithiac Sword!\n\r", "You take The Lithiac Sword\n\r", "You ignore the Lithiac Sword and Continue with your journey\n\r", item(kSword, "Lithiac Sword", 102, 32000, 220, 9000)},
    {3039, "You Have found Meleans Jucir Sword!\n\r", "You take The Jucir Sword\n\r", "You ignore the Jucir Sword and Continue with your journey\n\r", item(kSword, "Jucir Sword", 103, 32000, 230, 15000)},
    {25186, "You Have found King Tharnviks Sword!\n\r", "You take The Mirrorzac Sword\n\r", "You ignore the King Tharnviks Sword and Continue with your journey\n\r", item(kSword, "King Tharnviks Sword", 104, 32000, 240, 18000)},
    {12337, "You Have found Mealans Italian Armor!\n\r", "You take The Italian Armor\n\r", "You ignore the Italian Armor and Continue with your journey\n\r", item(kArmour, "Italian Armor", 100, 32000, 200, 18000)},
    {13742, "You Have found Meleans French Armor!\n\r", "You take The French Armor\n\r", "You ignore the French Armor and Continue with your journey\n\r", item(kArmour, "French Armor", 101, 32000, 200, 18000)},
    {14879, "You Have found Meleans German Armor!\n\r", "You take The German Armor\n\r", "You ignore the German Sword and Continue with your journey\n\r", item(kArmour, "German Armor", 102, 32000, 200, 18000)},
    {16281, "You Have found Meleans Russian Armor!\n\r", "You take The Russian Armor\n\r", "You ignore the Russian Armor and Continue with your journey\n\r", item(kArmour, "Russian Armor", 103, 32000, 200, 18000)},
    {17109, "You Have found King Tharnviks Armor!\n\r", "You take The King Tharnviks Armor\n\r", "You ignore King Tharnviks Armor and Continue with your journey\n\r", item(kArmour, "King Tharnviks Armor", 104, 32000, 200, 18000)},
    {8161, "You Have found Meleans Italian Helmet!\n\r", "You take The Italian Helmet\n\r", "You ignore Italian Helmet and Continue with your journey\n\r", item(kHelmet, "Italian Helemt", 100, 0, 200, 18000)},
    {9245, "You Have found Meleans French Helmet!\n\r", "You take The French Helmet\n\r", "You ignore French Helmet and Continue with your journey\n\r", item(kHelmet, "French Helemt", 101, 0, 200, 18000)},
    {876, "You Have found Meleans German Helmet!\n\r", "You take The German Helmet\n\r", "You ignore German Helmet and Continue with your journey\n\r", item(kHelmet, "German Helemt", 102, 0, 200, 18000)},
    {432, "You Have found Meleans Russian Helmet!\n\r", "You take The Russian Helmet\n\r", "You ignore Russian Helmet and Continue with your journey\n\r", item(kHelmet, "Russian Helemt", 103, 0, 200, 18000)},
    {32205, "You Have found King Tharnviks Helmet!\n\r", "You take King Tharnviks Helmet\n\r", "You ignore King Tharnviks Helmet and Continue with your journey\n\r", item(kHelmet, "King Tharnviks Helemt", 104, 0, 200, 18000)},
};

// Returns the count of spell `k` (1-25): spells 1 to 24 in `spells`, 25 in
// `cloudsmist`.
int16_t& spell_count(character_rec& c, int16_t k) { return k == 25 ? c.cloudsmist : c.spells[k - 1]; }

// A spell gain adds one to the count. An item gain overwrites the name, number, need (where the
// item has one), dice and plus, so the old item is simply replaced. For example, taking the Jucir
// Sword sets weaponnumber 103, weapondice 230 and weaponplus 15000.
void apply(const Gain& gain, character_rec& c) {
  if (gain.item == nullptr) {
    int16_t& count = spell_count(c, gain.spell);
    if (count < std::numeric_limits<int16_t>::max()) ++count;  // a full count stays full
    return;
  }
  const ItemFields& f = *gain.item;
  set_text(c.*f.name, gain.name);
  c.*f.number = gain.number;
  if (f.need != nullptr) c.*f.need = gain.need;
  c.*f.dice = gain.dice;
  c.*f.plus = gain.plus;
}

// Any key other than Y or N repeats the whole find-and-ask prompt. A visit therefore applies its
// gain at most once.
void offer(const OfferRoom& room) {
  for (;;) {
    pwhite("\n\r");
    pblue(room.found);
    pred("Do you Wish to Take it (Y/N)? \n\r");
    getstring();
    pwhite("\n\r");
    // The choice rests on command_key's reading of the line getstring just took.
    char key = command_key();
    if (key == 'Y') {
      pgreen(room.take);
      apply(room.gain, player());
      break;
    }
    if (key == 'N') {
      pblue(room.ignore);
      break;
    }
    pgreen("Unrecognized command\n\r\n\r");
  }
  pwhite("\n\r");
}

// Waits one second, then prints a yellow dot, `count` times.
void dots(int count) {
  // A count of 0 or less prints nothing and does not wait.
  for (int i = 0; i < count; ++i) {
    pause_seconds(1);
    pyellow(".");
  }
}

}  // namespace

// Returns true once an offer room has been played through. False means the corridor matched no
// room and nothing was printed.
bool offerroom(int16_t corridor) {
  for (const OfferRoom& room : kOfferRooms) {
    if (room.corridor == corridor) {
      offer(room);
      return true;
    }
  }
  return false;
}

// Asks until the answer's first character is 1, 2 or 3. Only the red button changes state, adding
// 250,000 gold after its -More-. The blue button gives text alone.
void magicroom610() {
  pwhite("\n\r");
  pblue("You See two Buttons on the Wall!!\n\r");
  pred("One button is BLUE the other is RED!\n\r");
  for (bool answered = false; !answered;) {
    pgreen("You have three options:\n\r\n\r");
    pgreen("1 --> Push the BLUE button\n\r");
    pgreen("2 --> Push the RED button\n\r");
    pgreen("3 --> Ignore both buttons\n\r\n\r");
    pblue("Which option --> ");
    getstring();
    pwhite("\n\r");
    // Set before the switch so that the three valid choices end the loop; the default case clears
    // it again.
    answered = true;
    switch (session.command_string[0]) {
      case '1':
        pred("As you push the Blue button a sliding door opens and......\n\r");
        pred("outcomes a beautiful princess!!\n\r\n\r");
        pred("She speaks:  'My Lord, my name is Princess Merivante!!\n\r");
        pblue("I thank you!  In return I shall\n\r");
        pblue("Give you information in finding the Loss Ruins of Tharnviks!\n\r");
        pblue("At Merlin's Castle there is a magical entrance. Voice");
        pgreen(" \"MERIVANTE\"\n\r");
        pwhite("-More-");
        getstring();
        pred("Princess Merivante vanishes into thin air\n\r\n\r");
        break;
      case '2':
        pblue("As you push the Red button a sliding door opens and......\n\r");
        pblue("outcomes 250,000 gold pieces!! Wow, you are RICH!!!!!\n\r\n\r");
        pwhite("-More-");
        getstring();
        player().gold += 250000.0;
        break;
      case '3':
        pred("You continue on with your journey!!\n\r\n\r");
        break;
      default:
        pgreen("Unrecognized command\n\r\n\r");
        answered = false;
    }
  }
  pwhite("\n\r");
}

// Beyond its text, the room's only effect is the kLeaveCorridor it returns.
int16_t magicroom1000() {
  pwhite("\n\r");
  pblue("There is a Magical Elevator Here.  You step on it and...\n\r");
  pred("Before you know it, you are back where you started from!!!\n\r");
  return kLeaveCorridor;
}

// Adds 1,000,000 to hitpoints, not to currenthp, unless they already exceed 10,000,000. A
// character can therefore gain more than once: 9,500,000 becomes 10,500,000, and the next visit
// finds nothing. The visit waits 14 seconds in all: five dots and a second, then seven dots and a
// second.
void extrahitpoints() {
  character_rec& me = player();
  if (me.hitpoints > 10000000.0) {
    pgreen("\n\rHmm...There doesn't seem to be anything here\n\r\n\r");
    return;
  }
  pyellow("You walk into this room very carefully.");
  dots(5);
  pause_seconds(1);
  pwhite("\n\r\n\r");
  pgreen("King Tharnviks Son appears (He's a Wizard)!\n\r");
  pgreen("You seem to be Low on Hit Points Lord.  I shall cast a\n\r");
  pgreen("GeraTiram Spell.");
  dots(7);
  pause_seconds(1);
  me.hitpoints += 1000000.0;
  pwhite("\n\r");
  pmagenta("You shall now return with an increase and find King Tharnviks\n\r");
}
