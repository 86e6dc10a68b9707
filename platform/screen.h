// The local screen: an 80 x 25 text screen of CP437 characters and DOS attributes
// (foreground in the low nibble, background in bits 4-6, blink in bit 7), with a
// cursor, a text window and a current attribute. Text written to it goes through
// an ANSI X3.64 interpreter with the meaning DOS ANSI.SYS gave it: SGR colours to
// attributes, cursor moves, save and restore of the cursor, erase of display and
// line, wrap at the window's right edge and scrolling inside the window. A line
// feed starts a new line (column 1 of the window, one row down).
//
// The model draws nothing by itself; a Console shows it on a terminal, and tests
// read it directly.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Told of changes that a rendering of the text as it comes, line by line,
// cannot tell from the cells afterwards. Each call comes before the change.
class ScreenListener {
 public:
  virtual ~ScreenListener() = default;
  // The cursor leaves its row by a line feed (the window may scroll up).
  virtual void line_feed() = 0;
  // The cursor moves to another row by any other means, or the window is
  // cleared, or a saved screen comes back.
  virtual void jump() = 0;
  // A bell (7) was written.
  virtual void ring_bell() = 0;
};

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 7;
  bool operator==(const Cell&) const = default;
};

// A rectangle of the screen, 1-based and inclusive.
struct Window {
  int left = 1, top = 1, right = 80, bottom = 25;
  bool operator==(const Window&) const = default;
};

class Screen {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;

  // The whole screen with its cursor, window, attribute and interpreter state.
  struct Snapshot {
    std::array<std::array<Cell, kColumns>, kRows> cells;
    int column, row;
    Window window;
    uint8_t attribute;
    int saved_column = 1, saved_row = 1;  // of ESC[s
    int escape_state = 0;
    std::string parameters;
  };

  Screen();

  // Writes text at the cursor through the ANSI interpreter.
  void write(std::string_view bytes);
  void write_char(char c);

  uint8_t attribute() const { return attribute_; }
  void set_attribute(uint8_t attribute) { attribute_ = attribute; }

  Window window() const { return window_; }
  // Sets the window; the cursor moves to its top-left corner.
  void set_window(Window window);
  // Fills the window with blanks in the current attribute; cursor to its top-left.
  void clear_window();
  // The whole screen, blanks in the current attribute; cursor to the window's top-left.
  void clear_screen();

  // Cursor position on the screen, 1-based.
  int cursor_column() const { return column_; }
  int cursor_row() const { return row_; }
  void move_cursor(int column, int row);

  // True while the interpreter is inside an escape sequence.
  bool in_escape() const;
  // Forgets a half-read escape sequence (false) or keeps its state (true).
  void set_in_escape(bool in_escape);

  Snapshot save() const;
  void restore(const Snapshot& snapshot);

  // The cell at 1-based `row`, `column`.
  Cell cell(int row, int column) const { return cells_[row - 1][column - 1]; }
  // The characters of 1-based `row`, trailing blanks removed.
  std::string text(int row) const;

  // Counts changes, so a renderer can tell whether to redraw.
  uint64_t version() const { return version_; }

  // Makes `listener` (null: none) the one told of line feeds, jumps and bells.
  // It belongs to this object: not part of a snapshot, not copied (a copy has
  // none; an assigned screen keeps its own).
  void set_listener(ScreenListener* listener) { listener_.listener = listener; }

 private:
  // Tells the listener of a jump when the cursor is to leave its row for `row`.
  void jumping_to(int row);
  void put_glyph(uint8_t ch);
  void line_feed();
  void carriage_return();
  void tab();
  void backspace();
  void scroll_window_up();
  // Blanks columns `from` to `to` of `row` in the current attribute.
  void erase(int row, int from, int to);
  void run_sequence(char final);
  // Numbers of the parameters; -1 for an empty one.
  std::vector<int> parameter_values() const;
  void move_relative(char direction, int count);
  void position_in_window(int row, int column);
  void erase_in_display(int mode);
  void select_graphic_rendition(const std::vector<int>& values);

  std::array<std::array<Cell, kColumns>, kRows> cells_;
  int column_ = 1, row_ = 1;
  int saved_column_ = 1, saved_row_ = 1;
  Window window_;
  uint8_t attribute_ = 7;
  // Interpreter: 0 plain text, 1 after ESC, 2 inside "ESC [" parameters.
  int escape_state_ = 0;
  std::string parameters_;
  uint64_t version_ = 0;

  struct ListenerSlot {
    ListenerSlot() = default;
    ListenerSlot(const ListenerSlot&) {}
    ListenerSlot& operator=(const ListenerSlot&) { return *this; }
    ScreenListener* listener = nullptr;
  };
  ListenerSlot listener_;
};

}  // namespace platform
