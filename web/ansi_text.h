// The game's ANSI text files (.ans: CP437 text with ANSI X3.64 colour
// sequences) read into lines of coloured runs, and shown on a web page with
// the colours as CSS classes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace web {

// The colours of a run: the eight ANSI colours (0 black ... 7 white) of the
// text and its background, and bold (the bright half of the palette).
struct AnsiStyle {
  int fg = 7;
  int bg = 0;
  bool bright = false;

  bool operator==(const AnsiStyle&) const = default;
};

struct AnsiRun {
  AnsiStyle style;
  std::string text;  // CP437
};

struct AnsiLine {
  std::vector<AnsiRun> runs;

  // Returns the line's text without colours.
  std::string plain() const;
};

// Reads a .ans file's bytes into its lines. SGR sequences (ESC [ ... m) set the
// colours of the text after them; every other escape sequence is dropped; "\n"
// ends a line; CR is dropped and Ctrl-Z ends the text. The blanks at both ends
// of a line are dropped: the files centre their lines on 80 columns, a page
// centres them itself.
std::vector<AnsiLine> parse_ansi(std::string_view bytes);

// Returns the CSS classes of a style: "fN" for the colour of the text (none for
// the default white), "gN" for a background (none for black), "hi" for bold.
std::string style_classes(const AnsiStyle& style);

// Returns the line as HTML: every run escaped, in a span with its classes when
// it has any.
std::string ansi_line_html(const AnsiLine& line);

}  // namespace web
