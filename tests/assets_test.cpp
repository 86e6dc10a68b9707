// The screens and the documentation shipped for a new game directory: they must
// fit the 80 x 23 area above the sysop's status bar and list the town's commands.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string read_asset(const std::string& name) {
  std::ifstream in(std::string(ORVEK_SOURCE_DIR) + "/assets/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return std::string(std::istreambuf_iterator<char>(in),
                     std::istreambuf_iterator<char>());
}

// A screen file as the door shows it: up to a Ctrl-Z, with the columns of each
// line and the text with the escape sequences removed.
struct Measured {
  std::vector<int> widths;  // visible columns of each line
  std::string text;         // visible characters, line ends as '\n'
  std::string problem;      // why the file cannot be measured, if it cannot
};

// Reads one "ESC [ params final" sequence at `i` (just past the ESC). Colour
// (m) and erase (J, K) take no room, cursor forward (C) takes its count, and
// cursor position (H) is allowed only before any text; anything else cannot be
// measured. Returns the index just past the sequence.
size_t read_sequence(const std::string& bytes, size_t i, int& column, bool any_text,
                     std::string& problem) {
  if (i >= bytes.size() || bytes[i] != '[') {
    problem = "an escape that is no CSI sequence";
    return bytes.size();
  }
  size_t start = ++i;
  while (i < bytes.size() &&
         (isdigit(static_cast<unsigned char>(bytes[i])) || bytes[i] == ';')) {
    ++i;
  }
  if (i >= bytes.size()) {
    problem = "an unfinished escape sequence";
    return i;
  }
  std::string params = bytes.substr(start, i - start);
  char final = bytes[i];
  if (final == 'C') {
    column += params.empty() ? 1 : std::stoi(params);
  } else if (final == 'H' && any_text) {
    problem = "a cursor position after the first text";
  } else if (final != 'm' && final != 'J' && final != 'K' && final != 'H') {
    problem = std::string("the sequence ESC [") + params + final;
  }
  return i + 1;
}

Measured measure(const std::string& bytes) {
  Measured m;
  int column = 0;
  bool any_text = false;
  for (size_t i = 0; i < bytes.size() && m.problem.empty();) {
    char c = bytes[i];
    if (c == '\x1a') break;
    if (c == '\x1b') {
      i = read_sequence(bytes, i + 1, column, any_text, m.problem);
      continue;
    }
    ++i;
    if (c == '\r') continue;
    if (c == '\n') {
      m.widths.push_back(column);
      m.text += '\n';
      column = 0;
    } else {
      ++column;
      any_text = true;
      m.text += c;
    }
  }
  if (column > 0) m.widths.push_back(column);
  return m;
}

// Rows the screen takes: one per line, and one more for a line that fills all 80
// columns (the cursor wraps to the next row before the line end moves it again).
int rows_of(const Measured& m) {
  int rows = 0;
  for (int width : m.widths) rows += 1 + (width >= 80 ? 1 : 0);
  return rows;
}

void expect_fits_the_screen(const std::string& name) {
  Measured m = measure(read_asset(name));
  ASSERT_EQ(m.problem, "") << name;
  ASSERT_FALSE(m.widths.empty()) << name;
  for (size_t line = 0; line < m.widths.size(); ++line) {
    EXPECT_LE(m.widths[line], 80) << name << " line " << line + 1;
  }
  EXPECT_LE(rows_of(m), 23) << name;
}

void expect_lists_every_command(const std::string& name) {
  std::string text = measure(read_asset(name)).text;
  for (char key : std::string("ACDGHJLMPQRSTVXYZ$#%?*")) {
    EXPECT_NE(text.find(std::string("[") + key + "]"), std::string::npos)
        << name << " does not show command " << key;
  }
}

TEST(AssetsTest, AnsiMenuFitsTheScreen) { expect_fits_the_screen("orvekm.ans"); }

TEST(AssetsTest, PlainMenuFitsTheScreen) { expect_fits_the_screen("orvekm.asc"); }

TEST(AssetsTest, BothMenusShowEveryTownCommand) {
  expect_lists_every_command("orvekm.ans");
  expect_lists_every_command("orvekm.asc");
}

TEST(AssetsTest, PlainMenuAndDocumentationArePlainText) {
  for (const char* name : {"orvekm.asc", "tharnvik.doc"}) {
    std::string bytes = read_asset(name);
    for (size_t i = 0; i < bytes.size(); ++i) {
      unsigned char c = static_cast<unsigned char>(bytes[i]);
      bool allowed = (c >= 32 && c < 127) || c == '\r' || c == '\n';
      ASSERT_TRUE(allowed) << name << ": byte " << int(c) << " at offset " << i;
    }
  }
}

// The documentation is paged by counting line ends, so no line may wrap.
TEST(AssetsTest, DocumentationLinesFitEightyColumns) {
  Measured m = measure(read_asset("tharnvik.doc"));
  ASSERT_EQ(m.problem, "");
  for (size_t line = 0; line < m.widths.size(); ++line) {
    EXPECT_LT(m.widths[line], 80) << "tharnvik.doc line " << line + 1;
  }
}

// The measuring itself, on small screens whose size is known.
TEST(AssetsTest, MeasuringFollowsTheSequences) {
  Measured m = measure("\x1b[2J\x1b[1;1H\x1b[1;33mab\x1b[5Ccd\r\n\r\nxyz\x1a more");
  EXPECT_EQ(m.problem, "");
  EXPECT_EQ(m.widths, (std::vector<int>{9, 0, 3}));
  EXPECT_EQ(m.text, "abcd\n\nxyz");
  EXPECT_EQ(rows_of(measure(std::string(80, 'x') + "\r\n" + std::string(79, 'y'))), 3);
  EXPECT_NE(measure("ab\x1b[3;1Hcd").problem, "");
  EXPECT_NE(measure("ab\x1b[2A").problem, "");
}

}  // namespace
