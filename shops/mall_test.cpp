/*
 * Tests drive the mall menu, shoppes(), through a scripted call: each test starts a call with a
 * given gold on hand, queues the lines the caller will type, runs the mall and checks the exact
 * text sent, the code the run returns and the character record afterwards. A run returns -1 when
 * the caller walks back to the streets and 0 when the call ends, either through "T" or when the
 * scripted lines run out inside a shop. The tests cover the welcome and menu, leaving, death, the
 * shops, the bank's teller and the Magic Eye duty, and they check that bad lines at every prompt
 * change nothing.
 */
#include "shops/mall.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "data/gamefiles.h"
#include "data/world.h"
#include "game/command.h"
#include "shops/shop_test_support.h"
#include "tests/support/call_harness.h"

namespace {

// Counts matches of `part` in `text`, overlapping ones included, because each search restarts one
// character after the last match: "aa" occurs 3 times in "aaaa".
size_t occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// The mall menu with its colour codes, byte for byte; the colour test expects it right after the
// welcome, and after the menu the echo of the typed letter.
const std::string kMenu =
    "\x1b[37m\n\r\n\r"
    "\x1b[33m      W E A P O N S           A R M O U R             M A G I C               "
    "\x1b[37m\n\r\n\r"
    "\x1b[35mA \x1b[36m--> Weapons R' Us     \x1b[35mF \x1b[36m--> Excellent Steel   "
    "\x1b[35mK \x1b[36m--> Merlin's\n\r"
    "\x1b[35mB \x1b[36m--> Hackers World     \x1b[35mG \x1b[36m--> Chain Mail Plus   "
    "\x1b[35mL \x1b[36m--> Aunt Tilda's\n\r"
    "\x1b[35mC \x1b[36m--> Sword Wands       \x1b[35mH \x1b[36m--> Plate Mail Delux  "
    "\x1b[35mM \x1b[36m--> Magic Eye\n\r\n\r"
    "\x1b[33m      H E L M E T S           S H I E L D S           M I S C E L A N E O U S "
    "\x1b[37m\n\r\n\r"
    "\x1b[35mO \x1b[36m--> A Little HELLms   \x1b[35mP \x1b[36m--> Blue Shield       "
    "\x1b[35mQ \x1b[36m--> Day & Night Teller (ATM)\n\r"
    "\x1b[35mR \x1b[36m--> Xznon's           \x1b[35mS \x1b[36m--> American Shields  "
    "\x1b[35mT \x1b[36m--> Death......\n\r\n\r"
    "\x1b[33m[\x1b[37m30\x1b[33m] \x1b[32mThe unicorn awaits your decision --> ";

// The welcome comes first and is followed by the menu; "d" names no shop, so the echo is followed
// by "Returning to the streets...", and the run returns -1.
TEST(Mall, WelcomeMenuAndLeavingInColour) {
  CallHarness call;
  start(call, 0, true);
  type_lines(call, {"d"});
  EXPECT_EQ(call.run([] { shoppes(); }), -1);
  EXPECT_EQ(call.output(),
            "\x1b[37m\n\r\n\r"
            "\x1b[33m       T H A R N V I K S   F U T U R I S T I C   M A L L      "
            "\x1b[37m\n\r\n\r"
            "\x1b[32mA tamed Unicorn awaits to take you!!\n\r"
            "\x1b[32mThere are currently 11 shops in the mall..\n\r"
            "\x1b[32mand it is still growing!\n\r\n\r" +
                kMenu + "d\x1b[37m\n\r\n\r\x1b[37mReturning to the streets...\n\r");
}

// Every letter that names no shop, the bank or death leaves the mall.
TEST(Mall, OtherKeysReturnToTheStreets) {
  // The lines include an empty line, digits, overflowing numbers and "  a", whose first character
  // is a blank and not the letter of a shop.
  for (const char* line : {"", "D", "e", "I", "J", "N", "U", "z", "0", "9", "-5", "?", "#",
                           "1e999", "99999999999999999999999999", "  a"}) {
    CallHarness call;
    start(call, 500);
    character_rec before = player();
    type_lines(call, {line});
    EXPECT_EQ(call.run([] { shoppes(); }), -1) << line;
    std::string out = call.output();
    // 33 is the length of the expected ending: four characters of line breaks, 27 of text and two
    // more of line break.
    EXPECT_EQ(out.substr(out.size() - 33), "\n\r\n\rReturning to the streets...\n\r") << line;
    // The whole record is compared byte for byte with the copy taken before the run, so a change
    // to any field fails the case.
    EXPECT_EQ(std::memcmp(&player(), &before, sizeof before), 0) << line;
  }
}

// "T" ends the call after "As you wish....", saving what was bought.
TEST(Mall, DeathSavesAndEndsTheCall) {
  CallHarness call;
  start(call, 1000);
  // The caller goes into Weapons R' Us ("a"), chooses to buy ("2"), picks item "a" and confirms
  // it. One empty line leaves the buying prompt, the next leaves the shop, and "t" ends the call.
  // The gold drops from 1000 to 900 and the weapon becomes the Club.
  type_lines(call, {"a", "2", "a", "y", "", "", "t"});
  EXPECT_EQ(call.run([] { shoppes(); }), 0);
  std::string out = call.output();
  EXPECT_EQ(out.substr(out.size() - 15), "As you wish....");
  character_rec saved[kSlots];
  ASSERT_TRUE(load_characters(saved));
  EXPECT_EQ(double(saved[0].gold), 900.0);
  EXPECT_EQ(text_of(saved[0].weapon), "Club");
  // The saved gremlinmark matches the one in memory, which shows that the record was written at
  // the very end of the call.
  EXPECT_EQ(saved[0].gremlinmark, player().gremlinmark);
  EXPECT_EQ(occurrences(out, "Wise Choice!!"), 1u);
}

// After a shop the mall menu comes back; the welcome is shown once.
TEST(Mall, ShopsReturnToTheMallMenu) {
  CallHarness call;
  start(call, 0);
  // Each shop is left by a different kind of line: "x" in Hackers World, an empty line in
  // Excellent Steel and "9" in A Little HELLms. The final empty line leaves the mall, so the
  // decision prompt appears four times: once at the start and once after each shop.
  type_lines(call, {"b", "x", "f", "", "o", "9", ""});
  EXPECT_EQ(call.run([] { shoppes(); }), -1);
  std::string out = call.output();
  EXPECT_EQ(occurrences(out, "A tamed Unicorn awaits to take you!!"), 1u);
  EXPECT_EQ(occurrences(out, "The unicorn awaits your decision --> "), 4u);
  EXPECT_NE(out.find("The Unicorn takes you to Hackers World!!"), std::string::npos);
  EXPECT_NE(out.find("You arrive at Excellent Steel"), std::string::npos);
  EXPECT_NE(out.find("You arrive at A Little HELLms"), std::string::npos);
}

TEST(Mall, ReachedFromTheTownWithS) {
  CallHarness call;
  start(call, 0);
  // "s" at the town prompt opens the mall and the empty line leaves it again; the test then
  // expects the town prompt to come back, headed "[30] Cross Roads".
  type_lines(call, {"s", "", "*"});
  EXPECT_EQ(call.run([] { command(); }), 0);
  std::string out = call.output();
  EXPECT_NE(out.find("] --> s\n\r\n\r\n\r       T H A R N V I K S"), std::string::npos);
  EXPECT_NE(out.find("Returning to the streets...\n\r\n\r[30] Cross Roads"), std::string::npos);
}

// "Q" is the bank's teller: a deposit made there is in bank.inf at once, and
// leaving the bank brings the mall menu back.
TEST(Mall, BankLetterReachesTheTeller) {
  CallHarness call;
  start(call, 500);
  // The test reads bank.inf back through load_bank after the run, so the amounts it checks come
  // from the file and not from memory.
  type_lines(call, {"q", "1", "n", "200", "3", ""});
  EXPECT_EQ(call.run([] { shoppes(); }), -1);
  std::string out = call.output();
  EXPECT_NE(out.find("decision --> q\n\r\n\r           B A N K   O F   T E W   Z E I L A C"),
            std::string::npos);
  EXPECT_NE(out.find("Which Transaction Please --> 3\n\r\n\r      W E A P O N S"),
            std::string::npos);
  EXPECT_EQ(double(player().gold), 300.0);
  double bank[kSlots];
  ASSERT_TRUE(load_bank(bank));
  EXPECT_EQ(bank[0], 300.0);
  EXPECT_EQ(bank[1], 100.0);
}

// Magic Eye takes its duty of 1,000,000 on every entry, when the caller agrees
// and has it; otherwise the caller is back in the mall.
TEST(Mall, MagicEyeDuty) {
  // Only an answer whose first character is y or Y pays, so "-1000000" declines. 999999.5 is just
  // short of the duty. NaN gold fails the comparison with the duty, so it is refused and stays
  // NaN.
  struct Case {
    double gold;
    const char* answer;
    const char* said;
    double gold_after;
    bool enters;
  } cases[] = {
      {1000000, "Y", "Do you wish to pay (Y/N): Y\n\rThe Guard takes the $1,000,000 gold pieces and lets you in\n\r", 0, true},
      {5000000, "yes", "The Guard takes the $1,000,000 gold pieces", 4000000, true},
      {5000000, "n", "Do you wish to pay (Y/N): n\n\r\n\rAs you wish Lord...\n\r", 5000000, false},
      {5000000, "", "Do you wish to pay (Y/N): \n\r\n\rAs you wish Lord...\n\r", 5000000, false},
      {5000000, "-1000000", "As you wish Lord...", 5000000, false},
      {999999.5, "y", "Do you wish to pay (Y/N): y\n\rYou don't have enough gold pieces Lord!!\n\r", 999999.5, false},
      {std::nan(""), "Y", "You don't have enough gold pieces Lord!!", std::nan(""), false},
  };
  for (const Case& c : cases) {
    CallHarness call;
    start(call, c.gold);
    // The empty lines leave the shop and then the mall; when the caller never gets in, the first
    // empty line already leaves the mall.
    type_lines(call, {"m", c.answer, "", ""});
    EXPECT_EQ(call.run([] { shoppes(); }), -1) << c.answer;
    std::string out = call.output();
    EXPECT_NE(out.find("You arrive at Magic Eye\n\r\n\r"
                       "There is a Duty Fee of $1,000,000 Gold Pieces!!\n\r\n\r"),
              std::string::npos);
    EXPECT_NE(out.find(c.said), std::string::npos) << c.answer;
    EXPECT_EQ(out.find("A Holy Angel is waiting --> ") != std::string::npos, c.enters) << c.answer;
    // NaN never compares equal to itself, so that case is checked with isnan.
    if (std::isnan(c.gold_after)) {
      EXPECT_TRUE(std::isnan(player().gold));
    } else {
      EXPECT_EQ(double(player().gold), c.gold_after) << c.answer;
    }
  }
}

// Having paid with all it had, the caller can buy nothing inside; leaving and
// coming back costs the duty again.
TEST(Mall, MagicEyeChargesEveryEntry) {
  CallHarness call;
  start(call, 2000000);
  // 2,000,000 pays the duty twice; the third time the caller agrees, the gold has run out, so the
  // guard refuses and the gold ends at 0. The purchase of item "a" in between is refused because
  // the gold left does not cover its price.
  type_lines(call, {"m", "y", "2", "a", "", "", "m", "y", "", "m", "y", ""});
  call.run([] { shoppes(); });
  std::string out = call.output();
  EXPECT_NE(out.find("Buy Spell Item [? - List] --> a\n\r\n\r"
                     "Sorry, you don't have enough Gold Pieces on You!!\n\r\n\r"),
            std::string::npos);
  EXPECT_EQ(occurrences(out, "The Guard takes"), 2u);
  EXPECT_EQ(occurrences(out, "You don't have enough gold pieces Lord!!"), 1u);
  EXPECT_EQ(double(player().gold), 0.0);
}

// Bad answers at every prompt of the mall get the mall's own answer: the call
// goes on, and neither the record nor the gold changes.
TEST(Mall, BadInputAtEveryPrompt) {
  // Each entry gives the lines that reach one prompt, and then the text and the exit code expected
  // after any bad line typed there.
  struct Prompt {
    std::vector<std::string> path;  // lines that reach the prompt
    const char* prompt;
    const char* answer;  // what follows any bad line typed there
    int code;            // how the call ends: returning from the mall, or hanging up later
  } prompts[] = {
      {{}, "The unicorn awaits your decision --> ", "\n\r\n\rReturning to the streets...\n\r", -1},
      {{"a"}, "Stock Boy is awaiting --> ", "\n\r\n\r      W E A P O N S", 0},
      {{"a", "1"}, "Information On Weapon Item [? - List] --> ",
       "\n\r\n\r\n\r\n\r1 --> Information on Weapons\n\r", 0},
      {{"f", "2"}, "Buy Armor Item [? - List] --> ", "\n\r\n\r\n\r\n\r1 --> Information on Armor\n\r", 0},
      {{"a", "2", "a"}, "Is this what you want (Y/N) --> ", "Buy Which Weapon Item [? - List] --> ", 0},
      {{"a", "1", "a"}, "-More-", "\n\r\n\rInformation On Weapon Item [? - List] --> ", 0},
      {{"m"}, "Do you wish to pay (Y/N): ", "\n\r\n\rAs you wish Lord...\n\r", 0},
      {{"k", "2", "a"}, "How Many --> ", "\n\rGood bye\n\r\n\r", 0},
  };
  // The bad lines include a 40-character line, a format directive, overflowing numbers and a
  // number beyond the range of a double.
  const std::string kLong(40, '_');
  const std::vector<std::string> bad = {"", kLong, "Z", "-5", "%x", "99999999", "9007199254740993",
                                        "-1e999"};
  for (const Prompt& p : prompts) {
    for (const std::string& line : bad) {
      CallHarness call;
      start(call, 500.25);
      character_rec before = player();
      std::vector<std::string> lines = p.path;
      lines.push_back(line);
      type_lines(call, lines);
      EXPECT_EQ(call.run([] { shoppes(); }), p.code) << p.prompt << " " << line;
      std::string out = call.output();
      // Bell characters are removed from the output so that the echo of the line can be matched as
      // typed.
      std::erase(out, '\a');
      // The echo is matched against the first 20 characters of the line only, because longer lines
      // are expected to be echoed cut at 20 characters.
      size_t at = out.rfind(p.prompt + line.substr(0, 20));
      ASSERT_NE(at, std::string::npos) << p.prompt << " " << line;
      // At "How Many" a leading 9 asks for more than the 5 the gold pays for.
      bool too_many = std::string(p.prompt) == "How Many --> " && line[0] == '9';
      std::string answer = too_many ? "\n\rYou cannot buy that many!!\n\r\n\r" : p.answer;
      EXPECT_EQ(out.find(answer, at), at + std::strlen(p.prompt) + std::min<size_t>(line.size(), 20))
          << p.prompt << " [" << line << "]";
      before.gremlinmark = player().gremlinmark;  // the scripted caller hangs up at the end
      EXPECT_EQ(std::memcmp(&player(), &before, sizeof before), 0) << p.prompt << " " << line;
    }
  }
}

}  // namespace
