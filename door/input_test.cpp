/*
 * The tests drive whole calls through CallHarness. remote or local picks the session kind,
 * caller->type and the keyboard's press queue the input, and run executes a block as a call and
 * returns a code. Tables of cases check the return value, the stored command_string and what the
 * caller or the local screen received. LocalInputCases expect -1 from run when getstring simply
 * returns, while the tests whose input ends the call expect 0.
 */
#include "door/input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "data/gamefiles.h"
#include "data/world.h"
#include "door/devices.h"
#include "door/session.h"
#include "door/terminal.h"
#include "platform/keyboard.h"
#include "tests/support/call_harness.h"

namespace {

// One remote read: the bytes the caller sends, the resulting command_string, ComPrompt's return
// value and the caller's echo.
struct RemoteCase {
  const char* name;
  std::string typed;
  std::string stored;
  int result;
  std::string echoed;  // what the caller receives
};

// In the 25-character case, the first 20 are stored. Each of the five extras hits remote_prompt's
// else branch and sends "\a", so the echo is the 20 characters followed by five bells. Backspace
// and DEL both echo as "\b".
TEST(ComPrompt, RemoteInputCases) {
  const RemoteCase cases[] = {
      {"plain line", "hello\r", "hello", 5, "hello"},
      {"empty line", "\r", "", 0, ""},
      {"escape ends like enter", "ab\x1b", "ab", 27, "ab"},
      {"backspace at start sends nothing", "\bx\r", "x", 1, "x"},
      {"backspace moves back", "ab\bc\r", "ac", 2, "ab\bc"},
      {"delete is a backspace", "ab\x7f" "c\r", "ac", 2, "ab\bc"},
      {"25 characters keep 20 and beep five times", std::string(25, 'z') + "\r",
       std::string(20, 'z'), 20, std::string(20, 'z') + "\a\a\a\a\a"},
      {"control character beeps", "a\x01" "b\r", "ab", 2, "a\ab"},
  };
  for (const RemoteCase& c : cases) {
    CallHarness call;
    call.remote(false);
    call.caller->type(c.typed);
    char buffer[21];
    int result = 0;
    // The block captures buffer and result by reference, so they can be checked after run returns.
    call.run([&] { result = ComPrompt(buffer, "", 20); });
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_STREQ(session.command_string, c.stored.c_str()) << c.name;
    EXPECT_EQ(call.output(), c.echoed) << c.name;
  }
}

TEST(ComPrompt, EscapeMarksTheBuffer) {
  CallHarness call;
  call.remote(false);
  call.caller->type("ab\x1b");
  char buffer[21];
  call.run([&] { ComPrompt(buffer, "", 20); });
  // ESC overwrote buffer[0], but command_string was copied first and keeps "ab".
  EXPECT_EQ(buffer[0], 27);
  EXPECT_STREQ(session.command_string, "ab");
}

TEST(ComPrompt, TypedAheadInputIsDiscarded) {
  CallHarness call;
  call.remote(false);
  // The type_ahead bytes are already waiting when the prompt goes out, so discard_input drops them
  // and only "real" is read.
  call.caller->type_ahead("junk\r");
  call.caller->type("real\r");
  call.run([] { getstring(); });
  EXPECT_STREQ(session.command_string, "real");
}

TEST(ComPrompt, PromptIsSentFirst) {
  CallHarness call;
  call.remote(false);
  call.caller->type("x\r");
  char buffer[21];
  call.run([&] { ComPrompt(buffer, "Name? ", 20); });
  // The caller receives the prompt and then the echoed key, with nothing between them.
  EXPECT_EQ(call.output(), "Name? x");
}

// No input is queued, so the read loop finds the line gone. The call ends with code 0, the
// logged-in character gets gremlinmark 1, and screen row 1 shows the carrier-lost text.
TEST(ComPrompt, CallerHangingUpEndsTheCallWithTheGremlinMark) {
  CallHarness call;
  call.new_game();
  call.login("Tharnviks");
  call.remote(false);
  int code = call.run([] { getstring(); });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(world.character[world.location].gremlinmark, 1);
  EXPECT_NE(devices.screen.text(1).find("Carrier Lost...Updating Gremlins...."), std::string::npos);
}

TEST(ComPrompt, LocalKeysAreReadDuringARemotePrompt) {
  CallHarness call;
  call.remote(false);
  // Keys pressed on the local keyboard during a remote read go through localkey and are echoed to
  // the caller by remote_prompt, so the caller sees "ok".
  for (int key : {int('o'), int('k'), 13}) call.keyboard.press_now(key);
  call.run([] { getstring(); });
  EXPECT_STREQ(session.command_string, "ok");
  EXPECT_EQ(call.output(), "ok");
}

// One local read: the key words pressed, the resulting command_string and the number of bells.
struct LocalCase {
  const char* name;
  std::deque<int> keys;
  std::string stored;
  int bells;
};

// Counts the bells written to the local screen.
struct BellCounter : platform::ScreenListener {
  void line_feed() override {}
  void jump() override {}
  void ring_bell() override { ++bells; }
  int bells = 0;
};

TEST(GetLocalString, LocalInputCases) {
  // 25 letters a to y, then Backspace, Z, Y and Enter. a to t fill the 20 places and u to y are
  // refused (5 bells). Backspace removes t, Z takes the freed place, and Y is refused (a 6th
  // bell), leaving "abcdefghijklmnopqrsZ".
  std::deque<int> twenty_five_then_more;
  for (int i = 0; i < 25; ++i) twenty_five_then_more.push_back('a' + i);
  for (int key : {8, int('Z'), int('Y'), 13}) twenty_five_then_more.push_back(key);
  const LocalCase cases[] = {
      {"enter ends the line", {'a', 'b', 13}, "ab", 0},
      {"backspace removes", {'a', 'b', 8, 'c', 13}, "ac", 0},
      {"backspace at start is ignored", {8, 8, 'x', 13}, "x", 0},
      {"escape is kept as a character", {'a', 27, 13}, "a\x1b", 0},
      {"keys past 20 are refused with a beep until a backspace makes room",
       twenty_five_then_more, "abcdefghijklmnopqrsZ", 6},
  };
  for (const LocalCase& c : cases) {
    CallHarness call;
    call.local(false);
    BellCounter counter;
    // The listener is removed after each case, so the screen never keeps a pointer to a counter
    // that has gone out of scope.
    devices.screen.set_listener(&counter);
    call.keyboard.press(c.keys);
    int code = call.run([] { getstring(); });
    devices.screen.set_listener(nullptr);
    EXPECT_EQ(code, -1) << c.name;
    EXPECT_STREQ(session.command_string, c.stored.c_str()) << c.name;
    EXPECT_EQ(counter.bells, c.bells) << c.name;
  }
}

TEST(GetLocalString, ALongLineLeavesTheNextPromptUntouched) {
  CallHarness call;
  call.local(false);
  // Sixty x keys: 20 are kept and 40 are refused without echo, yet every key is read off the
  // keyboard, so only "n" and Enter remain for the second read.
  std::deque<int> keys(60, 'x');
  keys.push_back(13);
  call.keyboard.press(keys);
  call.keyboard.press({'n', 13});
  call.run([] { getstring(); });
  EXPECT_STREQ(session.command_string, std::string(20, 'x').c_str());
  EXPECT_EQ(devices.screen.text(1), std::string(20, 'x')) << "only the kept keys are shown";
  EXPECT_FALSE(local_keyboard().key_waiting()) << "nothing is left over for the next prompt";
  call.run([] { getstring(); });
  EXPECT_STREQ(session.command_string, "n");
}

TEST(GetLocalString, EchoesTheLineAndEnter) {
  CallHarness call;
  call.local(false);
  call.keyboard.press({'h', 'i', 13});
  call.run([] { getstring(); });
  EXPECT_EQ(devices.screen.text(1), "hi");
  // Enter echoes "\n\r", leaving the cursor at column 1 of row 2.
  EXPECT_EQ(devices.screen.cursor_row(), 2);
  EXPECT_EQ(devices.screen.cursor_column(), 1);
}

TEST(FunctionKeys, AltXEndsTheCallAndSaves) {
  CallHarness call;
  call.new_game();
  call.login("Nobody Yet");
  call.remote(false);
  // Gold is changed in memory after login; the save that Alt-X triggers must write it, so
  // reloading charac.inf shows 1234.
  world.character[1].gold = 1234;
  call.keyboard.press({platform::kKeyAltX});
  int code = call.run([] { getstring(); });
  EXPECT_EQ(code, 0);
  character_rec saved[kSlots];
  ASSERT_TRUE(load_characters(saved));
  EXPECT_EQ(double(saved[1].gold), 1234);
  EXPECT_EQ(saved[1].gremlinmark, world.character[1].gremlinmark);
}

TEST(FunctionKeys, UnboundKeyDoesNothing) {
  CallHarness call;
  // A key whose low byte is 0 but which has no entry in sysopkeys returns 0 and runs nothing.
  EXPECT_EQ(functionkey(0x3B00), 0);
}

// The value wraps modulo 65536 at every digit: "99999999999999999999" is 10^20 - 1, which leaves
// 65535, so it reads as -1. "32768" reads as -32768.
TEST(CommandNumber, LeadingNumberTruncatedToSixteenBits) {
  struct Case {
    const char* typed;
    int16_t number;
  } cases[] = {{"", 0},       {"abc", 0},        {"12abc", 12},    {"  7", 7},
               {"-5", -5},    {"+9", 9},         {"32767", 32767}, {"32768", -32768},
               {"70000", 4464}, {"99999999999999999999", -1}, {"- 5", 0}};
  for (const Case& c : cases) {
    std::strcpy(session.command_string, c.typed);
    EXPECT_EQ(command_number(), c.number) << c.typed;
  }
}

// "1,000" stops at the comma and reads 1. "3e" reads 3 because the e has no digit after it.
// "-infinity" and "0x10" read 0 because only the digit form is taken.
TEST(CommandAmount, OnlyADecimalNumberAtTheStartIsRead) {
  struct Case {
    const char* typed;
    double amount;
  } cases[] = {{"", 0},         {"abc", 0},      {"10.5", 10.5}, {"  -5", -5},     {"+7x", 7},
               {".5", 0.5},     {"5.", 5},       {"1e3", 1000},  {"2E+2gold", 200}, {"3e", 3},
               {"1e-1", 0.1},   {"nan", 0},      {"inf", 0},     {"-infinity", 0}, {"0x10", 0},
               {"-", 0},        {".", 0},        {"1,000", 1}};
  for (const Case& c : cases) {
    std::strcpy(session.command_string, c.typed);
    EXPECT_EQ(command_amount(), c.amount) << c.typed;
  }
  // 1e999 is beyond the range of a double, so strtod returns infinity.
  std::strcpy(session.command_string, "1e999");
  EXPECT_TRUE(std::isinf(command_amount()));
}

}  // namespace
