/*
 * Runs Corridor of Doom walks through WalkCall, a FightCall whose character cannot die and whose
 * monsters fall to one harmless spell. The tests check the text, the final corridor number, spell
 * counts and the reward. Answers are queued in the order the prompts appear: the confirmation, the
 * entry corridor, then each corridor's menu or room. Teleportation is the usual way a test ends a
 * walk that would otherwise run on, since it leaves with neither a fight nor a reward.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/castle.h"
#include "combat/combat.h"
#include "combat/fight_fixture.h"

namespace {

// The entry prompt as plain() leaves it; it appears once for every retry.
const std::string kEnter = "Lord Where Do You Wish To Enter At (1 - 32000) --> ";
// A plain corridor's move menu after plain(). Finding it right after a corridor header proves that
// no stairs, room or wizard ran there.
const std::string kMoveMenu = "\n\r1 --> Move\n\r2 --> Cast Spell\n\r3 --> Stats\n\r\n\rMake your move --> ";

// A caller ready for a walk: monsters that die at the first look (a spell of no
// damage finishes them) and pay nothing, hit points no monster can take, and
// spells enough.
struct WalkCall : FightCall {
  explicit WalkCall(bool color = false) : FightCall(color) {
    write_monsters(make_monster("Orc", 5, 5, 0, 0, 0));
    // Both maximum and current hit points are raised, so every monster blow can be survived.
    player().hitpoints = player().currenthp = 1e12;
    // A spell's menu number is one more than its index here: 2, 10, 14 and 19 pick these four.
    player().spells[1] = 1000;   // Flaming Spear: no damage at wisdom 0
    player().spells[9] = 50;     // Futurasical
    player().spells[13] = 50;    // Teleportation
    player().spells[18] = 50;    // Super Futurasical
  }

  void lines(const std::vector<std::string>& answers) {
    // Types each answer with its carriage return straight to the caller, in the same queue as
    // answers().
    for (const std::string& a : answers) caller->type(a + "\r");
  }
  // The answers of a plain corridor: move on, and kill the monster with a spell.
  void fight_one() { answers({"1", "2", "2", ""}); }
  // Casts Teleportation at the move menu.
  void teleport() { answers({"2", "14"}); }
};

size_t occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  // Resuming at at + 1 also counts overlapping matches.
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(Corridor, StairsAtOnceLeaveNoFights) {
  WalkCall call;
  // Confirms, enters at corridor 5, whose stairs come first, takes them with a lowercase y, then
  // exits the castle.
  call.answers({"1", "Y", "5", "y", "6"});
  EXPECT_EQ(call.run([] { dungeons(); }), -1);
  const std::string menu =
      "\n\r\n\r1 --> Corridor of Doom\n\r2 --> Mistical Arena\n\r3 --> Evil Grounds\n\r"
      "4 --> Tharnviks Adventure\n\r6 --> Exit\n\r\n\r";
  EXPECT_EQ(plain(call.output()),
            "\n\r\n\r                 T H E   M A G I C   C A S T L E         " + menu +
                "[30] What is your Desire [Fights Left (20)] --> 1\n\r\n\r"
                "\n\r\n\rLord, you are entering the Corridor of Doom.  There are few\n\r"
                "chances which you can exit!\n\r"
                "Are you sure you want to continue (Y/N): Y\n\r\n\r"
                "Lord, entering the Corridor of Doom..............\n\r\n\r" +
                kEnter + "5\n\r\n\r"
                "Corridor # 5\n\r"
                "\n\rThere are stairs..Do you wish to use them(Y/N) --> y\n\r" +
                menu + "[30] What is your Desire [Fights Left (0)] --> 6\n\r\n\r");
  // The walk set fights to the limit of 20 without any fight, which is why the menu then showed
  // Fights Left (0).
  EXPECT_EQ(combat.fights, 20);
}

TEST(Corridor, StairsHaveNoMonsterWhateverTheAnswer) {
  struct Case {
    int stairs;
    const char* answer;
  } cases[] = {{5, ""}, {5, "x"}, {5, "N"}, {10, "yes"}, {20, "n"}, {40, "Y"}, {60, "No"}, {80, "Y"}};
  for (const Case& c : cases) {
    WalkCall call;
    call.answers({"Y", std::to_string(c.stairs), c.answer});
    // Only an answer starting with Y or y takes the stairs.
    bool leaves = c.answer[0] == 'Y' || c.answer[0] == 'y';
    // A walk that stays reaches the next corridor's move menu, where Teleportation ends it.
    if (!leaves) call.teleport();
    EXPECT_EQ(call.run([] { dungeon1(); }), -1);
    std::string out = plain(call.output());
    std::string after = "Corridor # " + std::to_string(c.stairs) +
                        "\n\r\n\rThere are stairs..Do you wish to use them(Y/N) --> " + c.answer + "\n\r";
    if (!leaves) after += "Corridor # " + std::to_string(c.stairs + 1) + "\n\r" + kMoveMenu;
    EXPECT_NE(out.find(after), std::string::npos) << c.stairs << c.answer;
    EXPECT_EQ(out.find("attacked"), std::string::npos);
    // One Teleportation is spent exactly when the stairs were refused.
    EXPECT_EQ(player().spells[13], leaves ? 50 : 49);
  }
}

TEST(Corridor, TheEntryIsAskedUntilItIsACorridor) {
  WalkCall call;
  // Each is refused: empty, non-numeric, below 1, above 32000, the int16 extremes, and an overlong
  // number.
  const char* bad[] = {"", "abc", "0", "-5", "32001", "32767", "-32768", "99999999999999999999"};
  call.answers({"Y"});
  for (const char* answer : bad) call.answers({answer});
  // 70000 wraps to 70000 - 65536 = 4464, which is in range, so it is accepted.
  call.answers({"70000"});
  call.teleport();
  character_rec before = player();
  call.run([] { dungeon1(); });
  std::string out = plain(call.output());
  std::string expected;
  for (const char* answer : bad) {
    expected += kEnter + answer + "You May only choose a number from 1 to 32000\n\r\n\r\n\r\n\r";
  }
  expected += kEnter + "70000\n\r\n\rCorridor # 4464\n\r";
  EXPECT_NE(out.find(expected), std::string::npos) << out;
  // Teleporting away pays no reward.
  EXPECT_EQ(double(player().gold), double(before.gold));
  EXPECT_EQ(double(player().experience), double(before.experience));
}

TEST(Corridor, NotSureLeavesAtOnceWithTheFightsLeft) {
  // Any answer but Y declines, empty and overlong input included.
  for (const char* answer : {"N", "", "no", "x", "99999999999999999999999"}) {
    WalkCall call;
    combat.fights = 3;
    call.answers({answer});
    EXPECT_EQ(call.run([] { dungeon1(); }), -1);
    // fights is only set after a Y, so the value from before the walk stays.
    EXPECT_EQ(combat.fights, 3) << answer;
    std::string out = plain(call.output());
    // The output ends with the blank lines after the confirmation answer; the entry text never
    // appears.
    EXPECT_EQ(out.substr(out.size() - 4), "\n\r\n\r") << answer;
    EXPECT_EQ(out.find("entering the Corridor of Doom....."), std::string::npos);
  }
}

TEST(Corridor, TheMoveMenuRefusesAndShowsStats) {
  WalkCall call;
  // Enters at corridor 4, makes five refused move keys, then picks 3 for stats.
  call.answers({"Y", "4", "", "x", "0", "4", "-1", "3", ""});
  call.fight_one();
  // Y takes the stairs at corridor 5, ending the walk.
  call.answers({"Y"});
  EXPECT_EQ(call.run([] { dungeon1(); }), -1);
  std::string out = plain(call.output());
  std::string refusals;
  for (const char* answer : {"", "x", "0", "4", "-1"}) {
    refusals += kMoveMenu + answer + "\n\r\n\rInvalid Key Selection\n\r\n\r";
  }
  EXPECT_NE(out.find("Corridor # 4\n\r" + refusals + kMoveMenu + "3\n\r\n\r\n\r\n\r\n\r\n\rCharacters Name --> Ann"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find(kMoveMenu + "1\n\r\n\r\n\rYou are being attacked by a Orc\n\r\n\r"), std::string::npos);
  EXPECT_NE(out.find("You just killed a Orc"), std::string::npos);
  EXPECT_NE(out.find("Corridor # 5\n\r"), std::string::npos);
}

TEST(Corridor, FromThirtyTwoThousandToTheEndReward) {
  WalkCall call(true);
  call.answers({"Y", "32000"});
  // 32000 to 32221 is 222 corridors; the walk stops before 32222.
  for (int corridor = 32000; corridor <= 32221; ++corridor) {
    if (corridor == 32205) {
      // This room is declined, so the corridor has no fight.
      call.answers({"N"});  // the helmet room
    } else {
      call.fight_one();
    }
  }
  EXPECT_EQ(call.run([] { dungeon1(); }), -1);
  std::string out = call.output();
  // 222 corridors less the room gives 221 fights, each costing one Flaming Spear.
  EXPECT_EQ(occurrences(out, "You are being attacked by a "), 221u);
  EXPECT_NE(plain(out).find("Corridor # 32221\n\r"), std::string::npos);
  EXPECT_EQ(plain(out).find("Corridor # 32222"), std::string::npos);
  const std::string reward =
      "\x1b[35m\n\r\n\rYou made it to the end\n\r"
      "\x1b[31mCongradulations!!!\n\r"
      "\x1b[37mFor such magnifcant fighting.....\n\r"
      "\x1b[37mYou gain 40,000 experience Points and....\n\r"
      "\x1b[31mYou also gain $50,000 gold pieces...\n\r\n\r";
  ASSERT_GE(out.size(), reward.size());
  EXPECT_EQ(out.substr(out.size() - reward.size()), reward);
  // The fixture's 100 gold and 1000 experience plus the reward; the monsters pay nothing.
  EXPECT_EQ(double(player().gold), 100 + 50000);
  EXPECT_EQ(double(player().experience), 1000 + 40000);
  EXPECT_EQ(player().spells[1], 1000 - 221);
  // The saved record must already hold the reward, because end_reward writes it.
  character_rec saved = call.saved();
  EXPECT_EQ(double(saved.gold), 100 + 50000) << "saved with the reward";
  EXPECT_EQ(double(saved.experience), 1000 + 40000);
}

// The move menu's answers that take a walk entered at 32000 to 32210 (Super
// Futurasical stops there) and then `steps` further corridors on with Futurasical.
std::vector<std::string> move_from_32000(std::vector<int> steps) {
  std::vector<std::string> answers;
  // Each triple casts Super Futurasical (menu number 19) with the answer 29; eight of them are
  // queued.
  for (int i = 0; i < 8; ++i) answers.insert(answers.end(), {"2", "19", "29"});
  // Each step n casts Futurasical (menu number 10) with n as its answer.
  for (int n : steps) answers.insert(answers.end(), {"2", "10", std::to_string(n)});
  return answers;
}

TEST(Corridor, WalksEndedEarlyPayNoReward) {
  struct Case {
    const char* entry;
    std::vector<std::string> moves;  // at the entry's move menu
    bool teleport;                   // then Teleportation, else a fight
    int16_t counter;                 // the corridor number after the walk
  } cases[] = {
      {"111", {}, false, 32225},
      {"1000", {}, false, 32225},
      {"32000", move_from_32000({9, 2}), true, 32225},
      {"32000", move_from_32000({9, 1, 9}), false, 32230},
      {"32000", move_from_32000({9, 3}), false, 32223},
  };
  // The wizard at 111 sets 32224, and the increment makes 32225. 32210 + 9 + 1 + 9 = 32229, plus
  // one is 32230. 32210 + 9 + 3 = 32222, and the increment gives 32223, which passes the end
  // without equalling it, so no reward is paid.
  for (const Case& c : cases) {
    WalkCall call;
    call.answers({"Y", c.entry});
    call.lines(c.moves);
    if (c.teleport) {
      call.teleport();
    } else if (!c.moves.empty()) {
      call.fight_one();
    }
    EXPECT_EQ(call.run([] { dungeon1(); }), -1) << c.entry << " " << c.counter;
    std::string out = plain(call.output());
    EXPECT_EQ(combat.counter, c.counter) << c.entry;
    // Every move happened inside the entry corridor, so only one header was printed.
    EXPECT_EQ(occurrences(out, "Corridor # "), 1u) << c.entry;
    EXPECT_EQ(out.find("You made it"), std::string::npos) << c.entry;
    EXPECT_EQ(double(player().gold), 100) << c.entry;
  }
}

TEST(Corridor, FuturasicalMovesTheWalkAndTheMonster) {
  WalkCall call;
  write_numbered_monsters(make_monster("", 5, 5, 0, 0, 0));
  // Enters at 3, then casts Futurasical with 9.
  call.answers({"Y", "3", "2", "10", "9"});
  call.answers({"1", "2", "2", ""});
  call.teleport();
  EXPECT_EQ(call.run([] { dungeon1(); }), -1);
  std::string out = plain(call.output());
  EXPECT_NE(out.find("Corridor # 3\n\r"), std::string::npos);
  EXPECT_NE(out.find("Before you know it, you move to another point\n\r" + kMoveMenu +
                     "1\n\r\n\r\n\rYou are being attacked by a M"),
            std::string::npos);
  size_t attacked = out.find("You are being attacked by a M");
  // 29 is the length of the searched text, so the number after M follows it.
  int record = std::stoi(out.substr(attacked + 29));
  EXPECT_GE(record, 10) << "corridor 12's monsters are records 10 to 19";
  EXPECT_LE(record, 19);
  EXPECT_NE(out.find("Corridor # 13\n\r"), std::string::npos);
  // The walk went on from 12 to 13; corridor 4 never came.
  EXPECT_EQ(out.find("Corridor # 4\n\r"), std::string::npos);
}

TEST(Corridor, RoomsLetTheWalkGoOn) {
  struct Case {
    const char* entry;
    std::vector<std::string> answers;  // in the room
  } cases[] = {{"610", {"3"}}, {"150", {"N"}}, {"7777", {"x", "n"}}};
  for (const Case& c : cases) {
    const char* entry = c.entry;
    WalkCall call;
    call.answers({"Y", entry});
    call.lines(c.answers);
    call.teleport();
    EXPECT_EQ(call.run([] { dungeon1(); }), -1) << entry;
    std::string out = plain(call.output());
    std::string next = "Corridor # " + std::to_string(std::stoi(entry) + 1) + "\n\r" + kMoveMenu;
    EXPECT_NE(out.find(next), std::string::npos) << entry;
    // Everything before the next corridor's menu belongs to the room and must hold no attack.
    std::string room = out.substr(0, out.find(next));
    EXPECT_EQ(room.find("attacked"), std::string::npos) << entry;
  }
}

}  // namespace
