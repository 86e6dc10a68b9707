/*
 * Drives the magic rooms through a scripted caller and checks the exact text they print and the
 * exact bytes of the caller's record afterwards. Each test builds a fresh RoomCall, queues the
 * caller's answers, runs the room, and then compares both output and record. The expected record
 * is a copy made before the call and changed only by what the room should do. Rooms that read
 * answers run inside call.run, which the tests expect to return -1, while rooms that read nothing
 * are called directly.
 */
#include "combat/rooms.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>

#include "combat/combat.h"
#include "data/gamefiles.h"
#include "data/world.h"
#include "tests/support/call_harness.h"

namespace {

// A fresh game per test: a new game, logged in as Tharnviks and not remote, so every test starts
// from the same record and an empty output.
struct RoomCall {
  CallHarness call;
  RoomCall() {
    call.new_game();
    call.login("Tharnviks");
    call.remote(false);
  }
  // Each line gets a carriage return, the line end the rooms' input reads. Lines are queued in
  // order and consumed one per prompt.
  void type(std::initializer_list<std::string> lines) {
    for (const std::string& line : lines) call.caller->type(line + "\r");
  }
};

// Compares the records byte by byte, so any field a room touches, and any byte a string write
// leaves behind, shows up as a difference.
bool same_record(const character_rec& a, const character_rec& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// One offer room: its corridor, the three texts it prints, and gain, which the test applies to its
// expected copy of the record only when the answer takes the item.
struct Offer {
  int16_t corridor;
  const char* found;
  const char* take;
  const char* ignore;
  std::function<void(character_rec&)> gain;  // what taking it does to the record
};

// One room of each kind, with the odd texts of some.
const Offer kOffers[] = {
    {150, "You Have Found the spell The Wand of Tame!\n\r", "You take the spell The Wand of Tame\n\r",
     "You ignore the Wand of Tame and Continue with your journey\n\r", [](character_rec& c) { c.spells[20] = 4; }},
    {18460, "You Have Found the spell Clouds Mist!\n\r", "You take the spell Clouds Mist\n\r",
     "You ignore Clous Mist and Continue with your journey\n\r", [](character_rec& c) { c.cloudsmist = 1; }},
    {31902, "You Have Found the spell Dragon Breath!\n\r", "You take the spell Dragons Breath\n\r",
     "You ignore Dragons Breath and Continue with your journey\n\r", [](character_rec& c) { c.spells[15] = 1; }},
    {25818, "You Have found King Tharnviks Shield!\n\r", "You take Tharnviks Shield\n\r",
     "You ignore Tharnviks Shield and Continue with your journey\n\r",
     [](character_rec& c) {
       set_text(c.shield, "Tharnviks Shield");
       c.shieldnumber = 104;
       c.shieldagility = 32000;
       c.shielddice = 280;
       c.shieldplus = 5080;
     }},
    {17777, "You Have found Meleans Double Quad Sword!\n\r", "You take The Double Quad Sword\n\r",
     "You ignore the Double Quad Sword and Continue with your journey\n\r",
     [](character_rec& c) {
       set_text(c.weapon, "Double Qud Sword");
       c.weaponnumber = 101;
       c.weaponagility = 32000;
       c.weapondice = 210;
       c.weaponplus = 8000;
     }},
    {14879, "You Have found Meleans German Armor!\n\r", "You take The German Armor\n\r",
     "You ignore the German Sword and Continue with your journey\n\r",
     [](character_rec& c) {
       set_text(c.armor, "German Armor");
       c.armornumber = 102;
       c.armorstrength = 32000;
       c.armordice = 200;
       c.armorplus = 18000;
     }},
    {12337, "You Have found Mealans Italian Armor!\n\r", "You take The Italian Armor\n\r",
     "You ignore the Italian Armor and Continue with your journey\n\r",
     [](character_rec& c) {
       set_text(c.armor, "Italian Armor");
       c.armornumber = 100;
       c.armorstrength = 32000;
       c.armordice = 200;
       c.armorplus = 18000;
     }},
    {432, "You Have found Meleans Russian Helmet!\n\r", "You take The Russian Helmet\n\r",
     "You ignore Russian Helmet and Continue with your journey\n\r",
     [](character_rec& c) {
       set_text(c.helmet, "Russian Helemt");
       c.helmetnumber = 103;
       c.helmetdice = 200;
       c.helmetplus = 18000;
     }},
};

// The text shown before the answer: a blank line, the find line, then the question. The answer's
// echo follows straight after it.
std::string offer_text(const Offer& o) {
  return std::string("\n\r") + o.found + "Do you Wish to Take it (Y/N)? \n\r";
}

TEST(OfferRooms, TakingAndIgnoringEachKind) {
  for (const Offer& o : kOffers) {
    for (const char* answer : {"y", "Yes please", "N", "no"}) {
      RoomCall room;
      character_rec& me = player();
      // Starting at 3, the Wand of Tame's expected count of 4 is one more than before the room.
      me.spells[20] = 3;
      me.weaponstrength = 77;  // a sword keeps the strength it asks for
      // The long starting name makes the room's write of a shorter weapon name compare equal only
      // if it leaves the same bytes as set_text leaves on the expected copy.
      set_text(me.weapon, "A very long weapon name of 39 characters");
      character_rec expected = me;
      // Only the first letter decides: "Yes please" takes the item, and "N" and "no" ignore it.
      const bool take = answer[0] == 'y' || answer[0] == 'Y';
      if (take) o.gain(expected);
      room.type({answer});
      bool found = false;
      EXPECT_EQ(room.call.run([&] { found = offerroom(o.corridor); }), -1);
      EXPECT_TRUE(found);
      // The answer is echoed as typed, then a line end, the take or ignore line, and one more line
      // end.
      EXPECT_EQ(room.call.output(), offer_text(o) + answer + "\n\r" + (take ? o.take : o.ignore) + "\n\r")
          << o.corridor << " " << answer;
      EXPECT_TRUE(same_record(me, expected)) << o.corridor << " " << answer;
    }
  }
}

// Any answer not starting with y or n, in either case, prints the unrecognized line and the offer
// again, and the record stays untouched throughout.
TEST(OfferRooms, EveryOtherAnswerMakesTheOfferAgain) {
  RoomCall room;
  const character_rec before = player();
  room.type({"", "1", "maybe", "abcdefghijklmnopqrstuvwxyz", "-5", "n"});
  EXPECT_EQ(room.call.run([] { offerroom(9245); }), -1);
  // Only the find text matters for offer_text, so the take and ignore texts and the gain are left
  // empty.
  const std::string offer = offer_text({9245, "You Have found Meleans French Helmet!\n\r", "", "", nullptr});
  const std::string again = "\n\rUnrecognized command\n\r\n\r";
  // The empty answer echoes nothing. Of the 26 letters only the first 20 are echoed, and each of
  // the 6 further keystrokes rings the bell instead.
  EXPECT_EQ(room.call.output(), offer + again + offer + "1" + again + offer + "maybe" + again + offer +
                                    "abcdefghijklmnopqrst\a\a\a\a\a\a" + again + offer + "-5" + again + offer +
                                    "n\n\rYou ignore French Helmet and Continue with your journey\n\r\n\r");
  EXPECT_TRUE(same_record(player(), before));
}

TEST(OfferRooms, CorridorsWithoutAnOfferDoNothing) {
  // Includes the corridors of the other magic rooms and a negative number. None of them holds an
  // offer, so nothing is printed or changed.
  for (int16_t corridor : {0, 1, 111, 149, 610, 1000, 32000, -150}) {
    RoomCall room;
    const character_rec before = player();
    EXPECT_FALSE(offerroom(corridor)) << corridor;
    EXPECT_EQ(room.call.output(), "");
    EXPECT_TRUE(same_record(player(), before));
  }
}

// Answers N in every offer corridor. The find line's capital differs between rooms, so both
// spellings are accepted, and each output ends with an ignore line.
TEST(OfferRooms, EveryOfferCorridorHoldsAnOffer) {
  for (int16_t corridor : {150,   399,   16046, 18460, 31902, 20982, 21876, 23313, 24326,
                           25818, 7777,  17777, 27222, 3039,  25186, 12337, 13742, 14879,
                           16281, 17109, 8161,  9245,  876,   432,   32205}) {
    RoomCall room;
    const character_rec before = player();
    room.type({"N"});
    bool found = false;
    EXPECT_EQ(room.call.run([&] { found = offerroom(corridor); }), -1);
    EXPECT_TRUE(found) << corridor;
    const std::string out = room.call.output();
    EXPECT_TRUE(out.rfind("\n\rYou Have f", 0) == 0 || out.rfind("\n\rYou Have F", 0) == 0) << corridor;
    EXPECT_NE(out.find("and Continue with your journey\n\r\n\r"), std::string::npos) << corridor;
    EXPECT_TRUE(same_record(player(), before));
  }
}

// Magic Castle is spell 23, index 22. At 32767, the largest 16-bit count, taking another leaves it
// there instead of wrapping negative.
TEST(OfferRooms, AFullSpellCountStaysFull) {
  RoomCall room;
  player().spells[22] = 32767;
  room.type({"Y"});
  EXPECT_EQ(room.call.run([] { offerroom(399); }), -1);
  EXPECT_EQ(player().spells[22], 32767);
  EXPECT_NE(room.call.output().find("You take the spell Magic Castle\n\r"), std::string::npos);
}

const char* const kButtons =
    "\n\rYou See two Buttons on the Wall!!\n\r"
    "One button is BLUE the other is RED!\n\r";
const char* const kOptions =
    "You have three options:\n\r\n\r"
    "1 --> Push the BLUE button\n\r"
    "2 --> Push the RED button\n\r"
    "3 --> Ignore both buttons\n\r\n\r"
    "Which option --> ";

// Each case lists the answers typed, the text after the option menu, and the gold expected. The
// new game starts with 300 gold, so only the red button changes it.
TEST(ButtonRoom, EachOption) {
  struct Case {
    std::initializer_list<std::string> answers;
    std::string after;
    double gold;
  } cases[] = {
      {{"1", ""},
       "1\n\rAs you push the Blue button a sliding door opens and......\n\r"
       "outcomes a beautiful princess!!\n\r\n\r"
       "She speaks:  'My Lord, my name is Princess Merivante!!\n\r"
       "I thank you!  In return I shall\n\r"
       "Give you information in finding the Loss Ruins of Tharnviks!\n\r"
       "At Merlin's Castle there is a magical entrance. Voice \"MERIVANTE\"\n\r"
       "-More-Princess Merivante vanishes into thin air\n\r\n\r\n\r",
       300},
      {{"2", "MERIVANTE"},
       "2\n\rAs you push the Red button a sliding door opens and......\n\r"
       "outcomes 250,000 gold pieces!! Wow, you are RICH!!!!!\n\r\n\r"
       "-More-MERIVANTE\n\r",
       250300},
      {{"3"}, "3\n\rYou continue on with your journey!!\n\r\n\r\n\r", 300},
      {{"", "0", "4", "blue", "70002", "3"},
       std::string("\n\rUnrecognized command\n\r\n\r") + kOptions + "0\n\rUnrecognized command\n\r\n\r" + kOptions +
           "4\n\rUnrecognized command\n\r\n\r" + kOptions + "blue\n\rUnrecognized command\n\r\n\r" + kOptions +
           "70002\n\rUnrecognized command\n\r\n\r" + kOptions + "3\n\rYou continue on with your journey!!\n\r\n\r\n\r",
       300},
  };
  for (const Case& c : cases) {
    RoomCall room;
    character_rec expected = player();
    expected.gold = c.gold;
    room.type(c.answers);
    EXPECT_EQ(room.call.run([] { magicroom610(); }), -1);
    EXPECT_EQ(room.call.output(), std::string(kButtons) + kOptions + c.after);
    EXPECT_TRUE(same_record(player(), expected));
  }
}

// The elevator reads nothing, so it is called directly. It prints two lines, returns
// kLeaveCorridor and leaves the record as it was.
TEST(Elevator, EndsTheWalk) {
  RoomCall room;
  const character_rec before = player();
  EXPECT_EQ(magicroom1000(), kLeaveCorridor);
  EXPECT_EQ(room.call.output(),
            "\n\rThere is a Magical Elevator Here.  You step on it and...\n\r"
            "Before you know it, you are back where you started from!!!\n\r");
  EXPECT_TRUE(same_record(player(), before));
}

const char* const kWizard =
    "You walk into this room very carefully......\n\r\n\r"
    "King Tharnviks Son appears (He's a Wizard)!\n\r"
    "You seem to be Low on Hit Points Lord.  I shall cast a\n\r"
    "GeraTiram Spell........\n\r"
    "You shall now return with an increase and find King Tharnviks\n\r";

// Up to 10,000,000 maximum hit points the wizard adds 1,000,000: 10 becomes 1000010, and exactly
// 10000000 becomes 11000000. At 10000001 the room prints the empty-room line, with no raise and no
// pause. Current hit points stay at 5 in every case.
TEST(Wizard, RaisesTheMaximumUpToTenMillion) {
  struct Case {
    double hitpoints;
    double after;
    const char* said;
    int seconds;  // the wizard's pauses
  } cases[] = {
      {10, 1000010, kWizard, 14},
      {10000000, 11000000, kWizard, 14},
      {10000001, 10000001, "\n\rHmm...There doesn't seem to be anything here\n\r\n\r", 0},
  };
  for (const Case& c : cases) {
    RoomCall room;
    character_rec& me = player();
    me.hitpoints = c.hitpoints;
    me.currenthp = 5;
    character_rec expected = me;
    expected.hitpoints = c.after;
    extrahitpoints();
    EXPECT_EQ(room.call.output(), c.said);
    EXPECT_TRUE(same_record(me, expected)) << c.hitpoints;
    // Measured on the harness clock from kStart: the wizard's speech takes 14 seconds of pauses,
    // and the empty room takes none.
    EXPECT_EQ(room.call.clock.now() - CallHarness::kStart, c.seconds);
  }
}

}  // namespace
