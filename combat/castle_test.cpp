/*
 * Drives dungeons() through FightCall, which queues typed answers and records output. In these
 * tests run yields -1 after Exit and 0 once the call ends. The tests check the exact coloured
 * menu, refused keys, the fight limit, entry into each fighting place, and entry from the town
 * command.
 */
#include "combat/castle.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "combat/combat.h"
#include "combat/fight_fixture.h"
#include "game/command.h"

namespace {

// The menu as plain() leaves it, including the blank lines printed before its first item.
const std::string kMenu =
    "\n\r\n\r1 --> Corridor of Doom\n\r2 --> Mistical Arena\n\r3 --> Evil Grounds\n\r"
    "4 --> Tharnviks Adventure\n\r6 --> Exit\n\r\n\r";

// The prompt after plain(), with the fixture's time-left tag "[30] " in front of it.
std::string prompt(int fights_left) {
  return "[30] What is your Desire [Fights Left (" + std::to_string(fights_left) + ")] --> ";
}

TEST(Castle, MenuInColourAndExit) {
  // true keeps the colour codes, so the exact escape sequences can be compared.
  FightCall call(true);
  combat.fights = 5;
  // A set flag proves that dungeons clears it before the menu shows.
  combat.teleported = 1;
  call.answers({"6"});
  EXPECT_EQ(call.run([] { dungeons(); }), -1);
  EXPECT_EQ(call.output(),
            "\x1b[37m\n\r\n\r\x1b[33m                 T H E   M A G I C   C A S T L E         "
            "\x1b[37m\n\r\n\r"
            "\x1b[31m1 \x1b[33m--> Corridor of Doom\n\r"
            "\x1b[31m2 \x1b[32m--> Mistical Arena\n\r"
            "\x1b[31m3 \x1b[33m--> Evil Grounds\n\r"
            "\x1b[31m4 \x1b[32m--> Tharnviks Adventure\n\r"
            "\x1b[31m6 \x1b[33m--> Exit\n\r\n\r"
            "\x1b[33m[\x1b[37m30\x1b[33m] \x1b[37mWhat is your Desire [Fights Left (15)] --> 6"
            "\x1b[37m\n\r\n\r");
  EXPECT_EQ(combat.teleported, 0) << "cleared each time the menu shows";
}

TEST(Castle, BadAnswersAreInvalidKeys) {
  FightCall call;
  // Each answer either has no listed first character or is empty; each one brings back the refusal
  // and then the whole menu.
  const char* bad[] = {"", "5", "x", "0", "-1", "7", "99999999999999999999"};
  for (const char* answer : bad) call.answers({answer});
  call.answers({"6"});
  // The record is copied so the test can prove that refused keys change nothing in the character.
  character_rec before = player();
  EXPECT_EQ(call.run([] { dungeons(); }), -1);
  std::string expected = "\n\r\n\r                 T H E   M A G I C   C A S T L E         ";
  for (const char* answer : bad) {
    expected += kMenu + prompt(20) + answer + "\n\r\n\rInvalid Key Selection\n\r";
  }
  expected += kMenu + prompt(20) + "6\n\r\n\r";
  EXPECT_EQ(plain(call.output()), expected);
  // A refused key never spends a fight.
  EXPECT_EQ(combat.fights, 0);
  EXPECT_EQ(0, std::memcmp(&before, &player(), sizeof before));
}

TEST(Castle, NoFightsLeftRefusesTheFightingPlaces) {
  FightCall call;
  // 20 equals the fixture's limit, so the prompt shows 0 and items 1 to 3 are refused.
  combat.fights = 20;
  call.answers({"1", "2", "3", "6"});
  EXPECT_EQ(call.run([] { dungeons(); }), -1);
  std::string out = plain(call.output());
  for (const char* item : {"1", "2", "3"}) {
    EXPECT_NE(out.find(prompt(0) + item +
                       "\n\r\n\rYou have used up all of your fights for this call!!\n\r\n\r" + kMenu),
              std::string::npos)
        << item;
  }
  // A refusal consumes no fight.
  EXPECT_EQ(combat.fights, 20);
}

TEST(Castle, TheFightingPlacesOpenWhileFightsAreLeft) {
  // Each case holds a key, the answers that leave that place at once, and text proving the place
  // opened.
  struct Case {
    const char* item;
    std::vector<std::string> inside;
    const char* shown;
  } cases[] = {
      {"1", {"n"}, "Are you sure you want to continue (Y/N): n\n\r\n\r"},
      {"2", {"x"}, "          M Y S T I C A L   A R E N A         "},
      {"3", {"0"}, "Monster Level To Fight (1 - 1000) [0 exits]--> 0\n\r"},
  };
  for (const Case& c : cases) {
    FightCall call;
    // 19 leaves one fight, so each place opens.
    combat.fights = 19;
    call.answers({c.item});
    for (const std::string& answer : c.inside) call.answers({answer});
    call.answers({"6"});
    EXPECT_EQ(call.run([] { dungeons(); }), -1) << c.item;
    std::string out = plain(call.output());
    EXPECT_NE(out.find(prompt(1) + c.item + "\n\r\n\r"), std::string::npos) << c.item;
    EXPECT_NE(out.find(c.shown), std::string::npos) << c.item;
    // Checks that the output ends with the menu shown again and the Exit answer; 5 is the length
    // of "6\n\r\n\r".
    EXPECT_EQ(out.substr(out.size() - kMenu.size() - prompt(1).size() - 5),
              kMenu + prompt(1) + "6\n\r\n\r")
        << c.item;
    // The count is unchanged because each place is left before any fight.
    EXPECT_EQ(combat.fights, 19) << c.item;
  }
}

TEST(Castle, TheAdventureEndsTheCall) {
  FightCall call;
  call.answers({"4"});
  EXPECT_EQ(call.run([] { dungeons(); }), 0);
  EXPECT_NE(plain(call.output()).find(prompt(20) + "4\n\r\n\rOne Moment While the Adventure Is Loading.....\n\r"),
            std::string::npos);
  // The adventure file is written holding exactly one adventure_rec.
  EXPECT_EQ(call.file(kAdventureFile).size(), sizeof(adventure_rec));
}

TEST(Castle, TheTownLetterEntersTheCastle) {
  // The test expects the first letter, in either case, to enter the castle.
  for (const char* letter : {"D", "d", "dungeon"}) {
    FightCall call;
    // "6" leaves the castle; "*" is then answered at the town, after which run returns 0.
    call.answers({letter, "6", "*"});
    EXPECT_EQ(call.run([] { command(); }), 0);
    EXPECT_NE(plain(call.output()).find(std::string("--> ") + letter +
                                        "\n\r\n\r\n\r                 T H E   M A G I C   C A S T L E"),
              std::string::npos)
        << letter;
  }
}

}  // namespace
