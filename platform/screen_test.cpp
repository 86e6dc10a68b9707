/*
 * Tests the screen interpreter in two ways: a table of ANSI cases, each run on a fresh screen with
 * its own window and checked cell by cell, then for the final cursor and a finished escape state;
 * and separate tests of scrolling inside a window, the attribute of scrolled-in rows, sequences
 * split across writes, forgetting a half-read sequence, snapshots, window and clear calls, and the
 * change counter. Each test builds its own Screen, so no state passes between them.
 */
#include "platform/screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

// One cell a case expects, at a 1-based row and column.
struct ExpectedCell {
  int row, column;
  uint8_t ch, attr;
};

struct AnsiCase {
  const char* name;
  Window window;
  std::string input;
  std::vector<ExpectedCell> cells;
  int column, row;  // where the cursor ends
};

const Window kFull{};
// The field order is left, top, right, bottom, so the window's own row 1, column 1 is screen
// column 11, row 5.
const Window kMiddle{11, 5, 30, 10};  // columns 11-30, rows 5-10

// Attributes are DOS bytes: ESC[44;33m gives background 1 and foreground 6, 0x16, and ESC[5;37;41m
// adds blink, then white, then red ground, 0x96, 0x97, 0xC7. Z written at 25,80 wraps and scrolls
// the screen, so it ends on row 24 while "top" leaves row 1.
const AnsiCase kAnsiCases[] = {
    {"plain text", kFull, "AB", {{1, 1, 'A', 7}, {1, 2, 'B', 7}}, 3, 1},
    {"foreground, bold and reset",
     kFull,
     "\e[31mR\e[1;34mB\e[0mN",
     {{1, 1, 'R', 0x04}, {1, 2, 'B', 0x09}, {1, 3, 'N', 0x07}},
     4,
     1},
    {"ANSI colour order to DOS", kFull, "\e[32mg\e[33my\e[35mm\e[36mc\e[30;47mk",
     {{1, 1, 'g', 0x02}, {1, 2, 'y', 0x06}, {1, 3, 'm', 0x05}, {1, 4, 'c', 0x03},
      {1, 5, 'k', 0x70}},
     6, 1},
    {"background and blink", kFull, "\e[44;33mX\e[5;37;41mY",
     {{1, 1, 'X', 0x16}, {1, 2, 'Y', 0xC7}}, 3, 1},
    {"bold stays through a colour change", kFull, "\e[1m\e[32mX", {{1, 1, 'X', 0x0A}}, 2, 1},
    {"reverse swaps the colours", kFull, "\e[32;7mX", {{1, 1, 'X', 0x20}}, 2, 1},
    {"empty SGR resets", kFull, "\e[1;44m\e[mX", {{1, 1, 'X', 0x07}}, 2, 1},
    {"position with H", kFull, "\e[5;10HX", {{5, 10, 'X', 7}}, 11, 5},
    {"position with f, and home", kFull, "\e[3;4fA\e[HB", {{3, 4, 'A', 7}, {1, 1, 'B', 7}}, 2, 1},
    {"relative moves", kFull, "\e[10;10H\e[2A\e[3C\e[B\e[DX", {{9, 12, 'X', 7}}, 13, 9},
    {"moves default to one", kFull, "\e[5;5H\e[A\e[C\e[0BX", {{5, 6, 'X', 7}}, 7, 5},
    {"moves stop at the edges", kFull, "\e[5;5H\e[99A\e[99DX\e[99B\e[99C", {{1, 1, 'X', 7}}, 80, 25},
    {"position clipped to the screen", kFull, "\e[99;99H", {}, 80, 25},
    {"wrap after column 80", kFull, "\e[1;79HABC",
     {{1, 79, 'A', 7}, {1, 80, 'B', 7}, {2, 1, 'C', 7}}, 2, 2},
    {"the last cell scrolls the screen", kFull, "top\e[25;80HZ",
     {{24, 80, 'Z', 7}, {1, 1, ' ', 7}, {25, 80, ' ', 7}}, 1, 25},
    {"LF then CR", kFull, "ab\n\rc", {{1, 1, 'a', 7}, {1, 2, 'b', 7}, {2, 1, 'c', 7}}, 2, 2},
    {"LF starts a new line", kFull, "ab\nc", {{2, 1, 'c', 7}}, 2, 2},
    {"backspace moves without erasing", kFull, "ab\b\bX\b\b\bY",
     {{1, 1, 'Y', 7}, {1, 2, 'b', 7}}, 2, 1},
    {"bell writes nothing", kFull, "a\ab", {{1, 1, 'a', 7}, {1, 2, 'b', 7}}, 3, 1},
    {"tab to the next multiple of 8", kFull, "a\tb\tc", {{1, 9, 'b', 7}, {1, 17, 'c', 7}}, 18, 1},
    {"graphics and 0xFF are glyphs", kFull, "\xFF\xCD\x01\x0C",
     {{1, 1, 0xFF, 7}, {1, 2, 0xCD, 7}, {1, 3, 0x01, 7}, {1, 4, 0x0C, 7}}, 5, 1},
    {"unknown final ignored", kFull, "\e[5ZA", {{1, 1, 'A', 7}}, 2, 1},
    {"private mode ignored", kFull, "\e[?7h\e[=3hA", {{1, 1, 'A', 7}}, 2, 1},
    {"unknown SGR values ignored", kFull, "\e[31;22;99mA", {{1, 1, 'A', 4}}, 2, 1},
    {"ESC without [ is dropped", kFull, "\eAB", {{1, 1, 'A', 7}, {1, 2, 'B', 7}}, 3, 1},
    {"save and restore the cursor", kFull, "\e[3;3H\e[s\e[10;10HX\e[uY",
     {{10, 10, 'X', 7}, {3, 3, 'Y', 7}}, 4, 3},
    {"erase to end of line", kFull, "abcdef\e[1;3H\e[44m\e[K",
     {{1, 2, 'b', 7}, {1, 3, ' ', 0x17}, {1, 80, ' ', 0x17}, {2, 1, ' ', 7}}, 3, 1},
    {"clear the screen in the current attribute", kFull, "abc\e[5;5H\e[41m\e[2J",
     {{1, 1, ' ', 0x47}, {25, 80, ' ', 0x47}}, 1, 1},
    {"erase to the end of the screen", kFull, "abc\n\rdef\e[1;2H\e[J",
     {{1, 1, 'a', 7}, {1, 2, ' ', 7}, {2, 1, ' ', 7}}, 2, 1},
    {"window: positions are relative", kMiddle, "\e[2;3HX", {{6, 13, 'X', 7}}, 14, 6},
    {"window: positions are clipped", kMiddle, "\e[99;99H", {}, 30, 10},
    {"window: moves are clipped", kMiddle, "\e[99A\e[99D", {}, 11, 5},
    {"window: wrap at its right column", kMiddle, "\e[1;19HABC",
     {{5, 29, 'A', 7}, {5, 30, 'B', 7}, {6, 11, 'C', 7}, {5, 31, ' ', 7}}, 12, 6},
    {"window: CR goes to its left column", kMiddle, "ab\rc", {{5, 11, 'c', 7}}, 12, 5},
    {"window: backspace stops at its left column", kMiddle, "\b\bX", {{5, 11, 'X', 7}}, 12, 5},
    {"window: erase line stops at its right column", kMiddle, "\e[46m\e[K",
     {{5, 11, ' ', 0x37}, {5, 30, ' ', 0x37}, {5, 31, ' ', 7}, {5, 10, ' ', 7}}, 11, 5},
    {"window: clear only the window", kMiddle, "\e[41m\e[2J",
     {{5, 11, ' ', 0x47}, {10, 30, ' ', 0x47}, {4, 11, ' ', 7}, {11, 30, ' ', 7},
      {5, 31, ' ', 7}},
     11, 5},
};

class AnsiTest : public testing::TestWithParam<AnsiCase> {};

TEST_P(AnsiTest, LeavesTheCells) {
  const AnsiCase& c = GetParam();
  Screen screen;
  // set_window also moves the cursor to the window's corner, so every case starts there.
  screen.set_window(c.window);
  screen.write(c.input);
  for (const ExpectedCell& e : c.cells) {
    EXPECT_EQ(screen.cell(e.row, e.column), (Cell{e.ch, e.attr}))
        << "row " << e.row << " column " << e.column;
  }
  EXPECT_EQ(screen.cursor_column(), c.column);
  EXPECT_EQ(screen.cursor_row(), c.row);
  // Each input ends outside a sequence, so a half-read escape left behind would show here.
  EXPECT_FALSE(screen.in_escape());
}

// The name keeps only the letters and digits of the case name, which gtest accepts as a parameter
// name: "plain text" becomes "plaintext".
INSTANTIATE_TEST_SUITE_P(Sequences, AnsiTest, testing::ValuesIn(kAnsiCases),
                         [](const testing::TestParamInfo<AnsiCase>& info) {
                           std::string name;
                           for (char ch : std::string(info.param.name)) {
                             if (isalnum(static_cast<unsigned char>(ch))) name += ch;
                           }
                           return name;
                         });

TEST(ScreenTest, ScrollsInsideTheWindowOnly) {
  Screen screen;
  // The two status lines are written first into rows 24-25, and the main window then covers rows
  // 1-23.
  screen.set_window({1, 24, 80, 25});
  screen.write("status line one\n\rstatus line two");
  screen.set_window({1, 1, 80, 23});
  for (int i = 1; i <= 24; ++i) {
    screen.write("line " + std::to_string(i) + (i < 24 ? "\n\r" : ""));
  }
  EXPECT_EQ(screen.text(1), "line 2");
  EXPECT_EQ(screen.text(23), "line 24");
  EXPECT_EQ(screen.text(24), "status line one");
  EXPECT_EQ(screen.text(25), "status line two");
  EXPECT_EQ(screen.cursor_row(), 23);
}

TEST(ScreenTest, ScrolledInLineTakesTheCurrentAttribute) {
  Screen screen;
  screen.set_window({5, 1, 20, 3});
  // The window spans columns 5-20 and rows 1-3, and the third "\n\r" scrolls it once: "a" goes,
  // and the new bottom row is blanked in 0x17, while column 21, outside the window, keeps 0x07.
  screen.write("a\n\rb\n\r\e[44mc\n\r");
  EXPECT_EQ(screen.text(1), "    b");
  EXPECT_EQ(screen.text(2), "    c");
  EXPECT_EQ(screen.cell(3, 5), (Cell{' ', 0x17}));
  EXPECT_EQ(screen.cell(3, 21), (Cell{' ', 0x07}));
}

TEST(ScreenTest, SequencesSplitAcrossWritesAtAnyByte) {
  const std::string first = "\e[12;40H", second = "\e[1;31m";
  const std::string input = first + second + "X";
  // Every cut from 1 to size - 1 is tried; in_escape is false only when the cut falls exactly
  // between the two sequences or right after the second.
  for (size_t split = 1; split < input.size(); ++split) {
    Screen screen;
    screen.write(input.substr(0, split));
    bool between = split == first.size() || split == first.size() + second.size();
    EXPECT_EQ(screen.in_escape(), !between) << split;
    screen.write(input.substr(split));
    // ESC[1;31m gives bold red, 0x08 | 0x04 = 0x0C, at row 12, column 40.
    EXPECT_EQ(screen.cell(12, 40), (Cell{'X', 0x0C})) << split;
  }
}

TEST(ScreenTest, ForgettingAHalfReadSequenceShowsTheRestAsText) {
  Screen screen;
  screen.write("\e[31");
  ASSERT_TRUE(screen.in_escape());
  // true changes nothing; only false drops the half-read ESC[31, so "m" then prints as text in
  // attribute 7.
  screen.set_in_escape(true);
  EXPECT_TRUE(screen.in_escape());
  screen.set_in_escape(false);
  EXPECT_FALSE(screen.in_escape());
  screen.write("mX");
  EXPECT_EQ(screen.text(1), "mX");
  EXPECT_EQ(screen.cell(1, 2).attr, 7);
}

TEST(ScreenTest, RestoreBringsBackEverythingSaved) {
  Screen screen;
  screen.set_window({1, 1, 80, 23});
  // The snapshot is taken partway through a sequence, after ESC[3, with bold yellow 0x0E, the
  // cursor at 5,5 and the saved cursor at 2,2.
  screen.write("\e[1;33mhello\e[2;2H\e[s\e[5;5H\e[3");
  Screen::Snapshot saved = screen.save();

  // Each part the snapshot holds is changed before the restore: escape state, window, attribute,
  // cells and the saved cursor (20,20).
  screen.set_in_escape(false);
  screen.set_window({1, 1, 80, 25});
  screen.set_attribute(0x70);
  screen.clear_screen();
  screen.write("\e[20;20H\e[sother");

  screen.restore(saved);
  EXPECT_EQ(screen.window(), (Window{1, 1, 80, 23}));
  EXPECT_EQ(screen.text(1), "hello");
  // "other" was written after the snapshot, so the restore leaves row 20 blank.
  EXPECT_EQ(screen.text(20), "");
  EXPECT_EQ(screen.cursor_column(), 5);
  EXPECT_EQ(screen.cursor_row(), 5);
  EXPECT_TRUE(screen.in_escape());
  screen.write("1mX\e[uY");  // finishes the saved ESC[31m, then ESC[u
  EXPECT_EQ(screen.cell(5, 5), (Cell{'X', 0x0C}));
  EXPECT_EQ(screen.cell(2, 2), (Cell{'Y', 0x0C}));
}

TEST(ScreenTest, WindowClearAndCursorCalls) {
  Screen screen;
  screen.write("outside");
  screen.set_window({1, 24, 80, 25});
  // set_window moved the cursor to the new window's corner, column 1, row 24.
  EXPECT_EQ(screen.cursor_row(), 24);
  EXPECT_EQ(screen.cursor_column(), 1);
  screen.set_attribute(0x70);
  screen.write("bar");
  screen.clear_window();
  EXPECT_EQ(screen.cell(24, 1), (Cell{' ', 0x70}));
  EXPECT_EQ(screen.cell(25, 80), (Cell{' ', 0x70}));
  // clear_window blanks only rows 24-25, so "outside" on row 1 survives.
  EXPECT_EQ(screen.text(1), "outside");
  EXPECT_EQ(screen.cursor_row(), 24);

  screen.move_cursor(10, 3);
  screen.clear_screen();
  EXPECT_EQ(screen.cell(1, 1), (Cell{' ', 0x70}));
  EXPECT_EQ(screen.cursor_column(), 1);
  // clear_screen puts the cursor at the window's corner, row 24, not at 1,1.
  EXPECT_EQ(screen.cursor_row(), 24);

  // move_cursor clamps to the screen: column 0 becomes 1 and row 99 becomes 25.
  screen.move_cursor(0, 99);
  EXPECT_EQ(screen.cursor_column(), 1);
  EXPECT_EQ(screen.cursor_row(), 25);
}

TEST(ScreenTest, VersionCountsChanges) {
  Screen screen;
  uint64_t before = screen.version();
  screen.write("a");
  EXPECT_GT(screen.version(), before);
  before = screen.version();
  screen.move_cursor(5, 5);
  EXPECT_GT(screen.version(), before);
  before = screen.version();
  // A restore counts as a change even when it brings back the same state.
  screen.restore(screen.save());
  EXPECT_GT(screen.version(), before);
  before = screen.version();
  (void)screen.text(1);
  (void)screen.cell(1, 1);
  // Reading cells or text leaves the counter alone.
  EXPECT_EQ(screen.version(), before);
}

}  // namespace
}  // namespace platform
