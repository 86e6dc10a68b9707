/*
 * Checks the read-only status screens and the town command letters that open them. Each test
 * builds a CallHarness, starts a new game, chooses plain or colour output with remote(), queues
 * the caller's keystrokes and compares what the screen printed. give_equipment gives the player's
 * record distinct values so that a whole screen can be matched byte for byte. Tests that skip it
 * see the new game's defaults, such as the name "Slot".
 */
#include "town/status.h"

#include <gtest/gtest.h>

#include "data/gamefiles.h"
#include "data/world.h"
#include "game/command.h"
#include "tests/support/call_harness.h"

namespace {

// Each printed field gets its own value, so a line that shows the wrong field fails the match.
// Experience 1234.4 and gold 999.6 appear as 1234 and 1000 in the expected screens, so the screens
// round to the nearest whole number. The 100 in the bank is stored under world.location, which is
// the balance the screens print.
void give_equipment() {
  character_rec& me = player();
  set_text(me.name, "Ann");
  me.level = 10;
  me.timestoday = 2;
  me.timesplayed = 9;
  me.strength = 11;
  me.intelligence = 12;
  me.wisdom = 13;
  me.agility = 14;
  me.experience = 1234.4;
  me.hitpoints = 50;
  me.currenthp = 45;
  me.joustwins = 3;
  me.joustlosses = 1;
  me.gold = 999.6;
  world.bankmoney[world.location] = 100;
  // Spell i holds i, so the grid reads "Spell #1 --> 0" through "Spell #24 --> 23".
  for (int i = 0; i < kSpells; ++i) me.spells[i] = static_cast<int16_t>(i);
}

TEST(StatusScreens, PrintTotal) {
  CallHarness call;
  call.new_game();
  call.login(CallHarness::kSysop);
  call.remote(false);
  give_equipment();
  // The single "\r" answers the -More- pause that separates the totals from the equipment page.
  call.caller->type("\r");
  call.run([] { printtotal(); });
  EXPECT_EQ(call.output(),
            "\n\r\n\rCharacters Name --> Ann\n\r"
            "Level --> 10\n\r\n\r"
            "Times on Today          --> 2\n\r"
            "Total Times Played      --> 9\n\r\n\r"
            "Strength            --> 11\n\r"
            "Inteligence         --> 12\n\r"
            "Wisdom              --> 13\n\r"
            "Agility             --> 14\n\r\n\r"
            "Experience    --> 1234\n\r"
            "Hit Points    --> 50\n\r"
            "Current HP    --> 45\n\r"
            "Joust Wins    --> 3\n\r"
            "Joust Losses  --> 1\n\r\n\r"
            "Gold Pieces On Hand   --> 1000\n\r"
            "Gold Pieces In Bank   --> 100\n\r\n\r"
            "-More-\n\r"
            "Weapon  --> Club\n\r"
            "Armor   --> Large Paper Sack\n\r"
            "Shield  --> Trash Can Lid\n\r"
            "Helmet  --> Hair\n\r"
            "                             Spells\n\r"
            "Spell #1  --> 0  Spell #2  --> 1  Spell #3  --> 2  Spell #4  --> 3\n\r"
            "Spell #5  --> 4  Spell #6  --> 5  Spell #7  --> 6  Spell #8  --> 7\n\r"
            "Spell #9  --> 8  Spell #10 --> 9  Spell #11 --> 10  Spell #12 --> 11\n\r"
            "Spell #13 --> 12  Spell #14 --> 13  Spell #15 --> 14  Spell #16 --> 15\n\r"
            "Spell #17 --> 16  Spell #18 --> 17  Spell #19 --> 18  Spell #20 --> 19\n\r"
            "Spell #21 --> 20  Spell #22 --> 21  Spell #23 --> 22  Spell #24 --> 23\n\r");
}

// Colour output without give_equipment. Only the opening bytes and two spell cells are checked,
// which is enough to see that the third spell row starts with green and the fourth with cyan.
TEST(StatusScreens, PrintTotalColours) {
  CallHarness call;
  call.new_game();
  call.login(CallHarness::kSysop);
  call.remote(true);
  call.caller->type("\r");
  call.run([] { printtotal(); });
  std::string out = call.output();
  EXPECT_EQ(out.substr(0, 40), "\x1b[31m\n\r\n\rCharacters Name --> \x1b[35mSlot\n\r");
  EXPECT_NE(out.find("\x1b[32m  Spell #10 --> \x1b[37m0"), std::string::npos);
  EXPECT_NE(out.find("\x1b[36m  Spell #14 --> "), std::string::npos);
}

// The short screen has no pause in the middle. Its closing -More- is answered by the queued "\r".
TEST(StatusScreens, YourStats) {
  CallHarness call;
  call.new_game();
  call.login(CallHarness::kSysop);
  call.remote(false);
  give_equipment();
  call.caller->type("\r");
  call.run([] { yourstats(); });
  EXPECT_EQ(call.output(),
            "\n\r          Y O U R   S T A T I S T I C S          "
            "\n\r\n\rStrength            --> 11\n\r"
            "Inteligence         --> 12\n\r"
            "Wisdom              --> 13\n\r"
            "Agility             --> 14\n\r\n\r"
            "Experience         --> 1234\n\r"
            "Next Level Exper.  --> 68416\n\r\n\r"
            "Hit Points    --> 50\n\r"
            "Current HP    --> 45\n\r\n\r"
            "Gold Pieces On Hand   --> 1000\n\r"
            "Gold Pieces In Bank   --> 100\n\r\n\r"
            "Weapon  --> Club\n\r"
            "Armor   --> Large Paper Sack\n\r"
            "Shield  --> Trash Can Lid\n\r"
            "Helmet  --> Hair\n\r\n\r"
            "W O W ! !   L O O K   A T   T H O S E   S T A T S\n\r-More-");
}

// In a fresh game no slot is in use, so only the heading prints. Slot 7 is then marked in use with
// levels of one to four digits. The dots shrink by one for each extra digit, so "Bob" starts in
// the same column every time.
TEST(StatusScreens, MembersListsOnlyCallersCharacters) {
  CallHarness call;
  call.new_game();
  call.remote(false);
  members();
  const std::string heading =
      "Y E   O L D   M E M B E R   L I S T I N G\n\r\n\rLevel                  Characters Name\n\r"
      "-----               ---------------------\n\r\n\r";
  EXPECT_EQ(call.output(), heading);
  call.clear_output();
  struct Case {
    int16_t level;
    const char* line;
  } cases[] = {{5, "# 5.................Bob\n\r"},
               {42, "# 42................Bob\n\r"},
               {999, "# 999...............Bob\n\r"},
               {1000, "# 1000..............Bob\n\r"}};
  for (const Case& c : cases) {
    world.character[7].inuse = 1;
    world.character[7].level = c.level;
    set_text(world.character[7].name, "Bob");
    members();
    EXPECT_EQ(call.output(), heading + c.line);
    call.clear_output();
  }
}

// Slots 5 and 9 are the only ones with experience, so they rank first and second, and every
// untouched slot follows as "Slot (LEVEL 1)". The heading must open the output (find returns 0),
// and ranks 10 and 20 check that two-digit ranks get one dot fewer.
TEST(StatusScreens, LadderRanksByExperience) {
  CallHarness call;
  call.new_game();
  call.remote(false);
  world.character[5].experience = 500;
  set_text(world.character[5].name, "Top");
  world.character[9].experience = 200;
  set_text(world.character[9].name, "Second");
  world.character[9].level = 3;
  ladder();
  std::string out = call.output();
  EXPECT_EQ(out.find("\n\r\n\rY E   O L D   L A D D E R   S Q U I R E\n\r\n\rRanking          "
                     "Characters Name\n\r# 1..............Top (LEVEL 1)\n\r"),
            0u);
  EXPECT_NE(out.find("# 2..............Second (LEVEL 3)\n\r# 3..............Slot (LEVEL 1)\n\r"),
            std::string::npos);
  EXPECT_NE(out.find("# 10.............Slot (LEVEL 1)\n\r"), std::string::npos);
  EXPECT_NE(out.find("# 20.............Slot (LEVEL 1)\n\r"), std::string::npos);
}

// Each key runs in a fresh harness. Lower-case p and m and upper-case Y and L each open their
// screen, % prints the harness clock's time, and an empty line or an unknown letter prints the
// error text. The two extra "\r" answer any pause a screen prints, and "*\r" is queued last before
// command() must return 0.
TEST(TownCommands, StatusLettersRunTheirScreens) {
  struct Case {
    const char* typed;
    const char* expect;
  } cases[] = {{"p\r", "Characters Name --> "},
               {"Y\r", "Y O U R   S T A T I S T I C S"},
               {"m\r", "M E M B E R   L I S T I N G"},
               {"L\r", "L A D D E R   S Q U I R E"},
               {"%\r", "Current Time Is Mon Jan 08 21:05:09 1990\n\n\r\n\r"},
               {"\r", "\n\rUnknow command\n\r"},
               {"b\r", "\n\rUnknow command\n\r"}};
  for (const Case& c : cases) {
    CallHarness call;
    call.new_game();
    call.login(CallHarness::kSysop);
    call.remote(false);
    call.caller->type(c.typed);
    call.caller->type("\r");
    call.caller->type("\r");
    call.caller->type("*\r");
    EXPECT_EQ(call.run([] { command(); }), 0);
    EXPECT_NE(call.output().find(c.expect), std::string::npos) << c.typed;
  }
}

}  // namespace
