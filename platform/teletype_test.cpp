/*
 * Drives a real Screen through scripted steps and compares every byte the Teletype emits with the
 * expected terminal text. Each case runs its steps in order, and an empty step appends
 * take_output(). The other tests check end_line's fresh-line rules and that the destructor
 * detaches the listener.
 */
#include "platform/teletype.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace platform {
namespace {

// One step of a case: something done to the screen, or "take" (an empty
// function) to collect the output so far.
using Step = std::function<void(Screen&)>;

Step write(std::string text) {
  return [text](Screen& screen) { screen.write(text); };
}
Step move(int column, int row) {
  return [=](Screen& screen) { screen.move_cursor(column, row); };
}
// A default-constructed std::function is empty, which the loop below takes as the signal to
// collect output.
const Step take;

struct TeletypeCase {
  const char* name;
  bool utf8;
  std::vector<Step> steps;
  std::string shown;  // all output, in order
};

// One full 80-column row plus 5 characters that wrap to the next row.
const std::string k85(85, 'x');

// In the first case, the move to row 1 ends "plain" with CR LF, "Red" is redrawn from an empty
// line, and move_to(0) adds the closing CR.
const TeletypeCase kCases[] = {
    {"lines end in CR LF, without escape sequences", true,
     {write("\e[31mRed\e[0m\n\rplain\e[1;1f"), take}, "Red\r\nplain\r\nRed\r"},
    {"CP437 as UTF-8", true, {write("\xC9\xCD\xBB \x01"), take}, "\u2554\u2550\u2557 \u263A"},
    {"CP437 as ASCII", false, {write("\xC9\xCD\xBB \x7F"), take}, "+=+ ^"},
    {"an input field's blanks are never printed", true,
     {write("Name? " + std::string(20, ' ')), move(7, 1), take, write("ab"), take},
     "Name? ab"},
    {"a backspace erases on the terminal too", true,
     {write("Name? ab"), take, move(8, 1), write(" "), move(8, 1), take},
     "Name? ab\b \b"},
    {"text scrolled out of a small window is printed", true,
     {[](Screen& s) { s.set_window({1, 1, 80, 2}); }, write("1\n\r2\n\r3\n\r4"), take},
     "1\r\n2\r\n3\r\n4"},
    {"a cleared window starts a new line", true,
     {write("old"), take, write("\e[2Jnew"), take}, "old\r\nnew"},
    {"a row rewritten after a carriage return", true,
     {write("abcdef"), take, write("\rxy"), take}, "abcdef\rxy"},
    {"a full row wraps", true, {write(k85), take}, std::string(80, 'x') + "\r\nxxxxx"},
    {"a bell rings", true, {write("a\ab"), take}, "a\ab"},
    {"empty lines stay", true, {write("a\n\r\n\rb"), take}, "a\r\n\r\nb"},
};

TEST(Teletype, ShowsTheScreenLineByLine) {
  for (const TeletypeCase& c : kCases) {
    Screen screen;
    Teletype teletype(screen, c.utf8);
    std::string shown;
    for (const Step& step : c.steps) {
      // An empty Step is false when tested.
      if (step) {
        step(screen);
      } else {
        shown += teletype.take_output();
      }
    }
    EXPECT_EQ(shown, c.shown) << c.name;
  }
}

TEST(Teletype, EndLineLeavesTheTerminalOnAFreshLine) {
  Screen screen;
  Teletype teletype(screen, true);
  screen.write("Type EXIT");
  EXPECT_EQ(teletype.end_line(), "Type EXIT\r\n");
  // The terminal is already on an empty line, so nothing is written.
  EXPECT_EQ(teletype.end_line(), "") << "no empty line after an empty one";
  EXPECT_EQ(teletype.take_output(), "Type EXIT") << "the row is shown again";
  teletype.end_line();
  screen.write("\n\rback");
  // The line feed is absorbed through ended_, so "back" follows the CR LF end_line already wrote.
  EXPECT_EQ(teletype.take_output(), "back") << "leaving the ended row needs no line end";
}

TEST(Teletype, StopsListeningWhenGone) {
  Screen screen;
  {
    Teletype teletype(screen, true);
  }
  screen.write("a\n\r\a");  // would reach a destroyed listener
  EXPECT_EQ(screen.text(1), "a");
}

}  // namespace
}  // namespace platform
