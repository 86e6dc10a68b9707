/*
 * Interprets bytes written to an 80 x 25 grid of cells: write_char runs a three-state machine
 * (text, after ESC, inside "ESC [" parameters) and hands control characters and glyphs to the
 * cursor helpers and complete sequences to run_sequence, which parses the parameters and
 * dispatches to moves, erases and attribute changes. The cells, cursor, window and attribute are
 * the state all helpers share; move_cursor clamps the cursor to the screen, while sequence moves
 * and positioning keep it inside the window. version_ rises with each byte, cursor move, erase and
 * restore. A listener, when set, hears of line feeds, row jumps and bells before they take effect.
 */
#include "platform/screen.h"

#include <algorithm>

namespace platform {
namespace {

constexpr uint8_t kEsc = 27;
// Parameter bytes kept of one sequence; the rest are dropped.
constexpr size_t kMaxParameterBytes = 32;
// Larger numbers in a sequence count as this.
constexpr int kMaxParameter = 9999;

// DOS colour of each ANSI colour number (black red green yellow blue magenta
// cyan white).
constexpr uint8_t kDosColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

enum EscapeState { kText = 0, kAfterEsc = 1, kInSequence = 2 };

int clamp(int value, int low, int high) { return std::max(low, std::min(value, high)); }

// Returns `value`, or 1 when it is empty (-1) or 0, as cursor moves count.
int count_or_one(int value) { return value <= 0 ? 1 : value; }

}  // namespace

// clear_screen relies on the member initialisers being in place: every cell blank in attribute 7
// and the cursor at 1,1 of the full window.
Screen::Screen() { clear_screen(); }

void Screen::write(std::string_view bytes) {
  for (char c : bytes) write_char(c);
}

void Screen::write_char(char c) {
  // Counted for every byte, even one that only advances the interpreter, so a half-read sequence
  // also marks a change.
  ++version_;
  uint8_t byte = static_cast<uint8_t>(c);
  if (escape_state_ == kAfterEsc) {
    escape_state_ = kText;
    if (byte == '[') {
      escape_state_ = kInSequence;
      parameters_.clear();
      return;
    }
    // ESC not followed by '[' starts nothing: the byte is taken as text.
  } else if (escape_state_ == kInSequence) {
    // 0x20-0x3F covers digits, ';' and the private markers '?' and '='; bytes past 32 are dropped,
    // but the sequence still runs on its final byte.
    if (byte >= 0x20 && byte <= 0x3F) {
      if (parameters_.size() < kMaxParameterBytes) parameters_ += c;
      return;
    }
    escape_state_ = kText;
    // Final bytes end the sequence: "ESC [ 5 ; 1 0 H" reaches run_sequence with parameters "5;10"
    // and final 'H'.
    if (byte >= 0x40 && byte <= 0x7E) {
      run_sequence(c);
      return;
    }
    // Any other byte breaks the sequence off and is taken as text.
  }
  switch (byte) {
    // An ESC inside a sequence is neither a parameter nor a final byte, so it resets the state
    // above and lands here, starting a new sequence.
    case kEsc:
      escape_state_ = kAfterEsc;
      break;
    case '\r':
      carriage_return();
      break;
    case '\n':
      // A line feed starts a new line, as text written through DOS reached the
      // screen: texts ending in "\n" alone stay readable.
      carriage_return();
      line_feed();
      break;
    case '\b':
      backspace();
      break;
    case '\a':
      if (listener_.listener) listener_.listener->ring_bell();
      break;
    case '\t':
      tab();
      break;
    default:
      put_glyph(byte);
  }
}

void Screen::set_window(Window window) {
  // right and bottom are clamped against the already clamped left and top, so a window can shrink
  // to one cell but never turn inside out: left 90 and right 5 both become 80.
  window.left = clamp(window.left, 1, kColumns);
  window.right = clamp(window.right, window.left, kColumns);
  window.top = clamp(window.top, 1, kRows);
  window.bottom = clamp(window.bottom, window.top, kRows);
  window_ = window;
  move_cursor(window_.left, window_.top);
}

void Screen::clear_window() {
  if (listener_.listener) listener_.listener->jump();
  for (int row = window_.top; row <= window_.bottom; ++row) {
    erase(row, window_.left, window_.right);
  }
  move_cursor(window_.left, window_.top);
}

void Screen::clear_screen() {
  if (listener_.listener) listener_.listener->jump();
  for (int row = 1; row <= kRows; ++row) erase(row, 1, kColumns);
  // The cursor goes to the window's corner, not to 1,1, so it starts inside a narrowed window.
  move_cursor(window_.left, window_.top);
}

void Screen::move_cursor(int column, int row) {
  ++version_;
  row = clamp(row, 1, kRows);
  // Called while row_ still holds the old row, so the listener hears of a jump only when the row
  // really changes.
  jumping_to(row);
  column_ = clamp(column, 1, kColumns);
  row_ = row;
}

void Screen::jumping_to(int row) {
  if (row != row_ && listener_.listener) listener_.listener->jump();
}

bool Screen::in_escape() const { return escape_state_ != kText; }

void Screen::set_in_escape(bool in_escape) {
  // true leaves everything as it is, version_ included.
  if (in_escape) return;
  ++version_;
  escape_state_ = kText;
  parameters_.clear();
}

Screen::Snapshot Screen::save() const {
  Snapshot snapshot;
  snapshot.cells = cells_;
  snapshot.column = column_;
  snapshot.row = row_;
  snapshot.window = window_;
  snapshot.attribute = attribute_;
  snapshot.saved_column = saved_column_;
  snapshot.saved_row = saved_row_;
  snapshot.escape_state = escape_state_;
  snapshot.parameters = parameters_;
  return snapshot;
}

void Screen::restore(const Snapshot& snapshot) {
  ++version_;
  if (listener_.listener) listener_.listener->jump();
  cells_ = snapshot.cells;
  column_ = snapshot.column;
  row_ = snapshot.row;
  window_ = snapshot.window;
  attribute_ = snapshot.attribute;
  saved_column_ = snapshot.saved_column;
  saved_row_ = snapshot.saved_row;
  escape_state_ = snapshot.escape_state;
  parameters_ = snapshot.parameters;
}

std::string Screen::text(int row) const {
  std::string line;
  // On an all-blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole line is
  // erased and the result is empty.
  for (const Cell& cell : cells_[row - 1]) line += static_cast<char>(cell.ch);
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

void Screen::put_glyph(uint8_t ch) {
  cells_[row_ - 1][column_ - 1] = Cell{ch, attribute_};
  // Wraps at the window's right edge, or at column 80 for a cursor standing right of the window;
  // the line feed may then scroll the window.
  if (column_ == window_.right || column_ == kColumns) {
    column_ = window_.left;
    line_feed();
  } else {
    ++column_;
  }
}

void Screen::line_feed() {
  if (listener_.listener) listener_.listener->line_feed();
  // Only a cursor on the window's bottom row scrolls; a cursor below the window moves down to row
  // 25 and stays there.
  if (row_ == window_.bottom) {
    scroll_window_up();
  } else if (row_ < kRows) {
    ++row_;
  }
}

void Screen::carriage_return() { column_ = window_.left; }

void Screen::tab() {
  // Tab stops fall every 8 columns counted from the window's left edge: with left 11 and the
  // cursor at 14, next is 11 + (3 / 8 + 1) * 8 = 19, capped at the right edge.
  int next = window_.left + ((column_ - window_.left) / 8 + 1) * 8;
  column_ = std::min(next, window_.right);
}

void Screen::backspace() {
  if (column_ > window_.left) --column_;
}

void Screen::scroll_window_up() {
  // cells_ is 0-based, so cells_[row] is the 1-based row below: each window row takes the one
  // under it, only between left and right.
  for (int row = window_.top; row < window_.bottom; ++row) {
    std::copy(cells_[row].begin() + window_.left - 1, cells_[row].begin() + window_.right,
              cells_[row - 1].begin() + window_.left - 1);
  }
  // The freed bottom row is blanked in the current attribute, not in attribute 7.
  erase(window_.bottom, window_.left, window_.right);
}

void Screen::erase(int row, int from, int to) {
  ++version_;
  for (int column = from; column <= to; ++column) {
    cells_[row - 1][column - 1] = Cell{' ', attribute_};
  }
}

std::vector<int> Screen::parameter_values() const {
  // Starts with one empty value so that an empty parameter string still has values[0]; for
  // example, "1;;34" gives {1, -1, 34}.
  std::vector<int> values{-1};
  for (char c : parameters_) {
    if (c == ';') {
      values.push_back(-1);
    } else if (c >= '0' && c <= '9') {
      int& value = values.back();
      // max turns the empty -1 into 0 before the first digit; min caps long numbers at 9999 before
      // they can overflow.
      value = std::min(std::max(value, 0) * 10 + (c - '0'), kMaxParameter);
    }
  }
  return values;
}

void Screen::run_sequence(char final) {
  // Private sequences (ESC[?7h, ESC[=3h) set modes we do not model.
  if (!parameters_.empty() && (parameters_[0] < '0' || parameters_[0] > ';')) return;
  std::vector<int> values = parameter_values();
  switch (final) {
    case 'A':
    case 'B':
    case 'C':
    case 'D':
      move_relative(final, count_or_one(values[0]));
      break;
    case 'H':
    case 'f':
      position_in_window(count_or_one(values[0]),
                         count_or_one(values.size() > 1 ? values[1] : -1));
      break;
    case 's':
      saved_column_ = column_;
      saved_row_ = row_;
      break;
    case 'u':
      move_cursor(saved_column_, saved_row_);
      break;
    case 'J':
      // An empty J parameter (-1) counts as 0, erasing from the cursor to the end of the window.
      erase_in_display(std::max(values[0], 0));
      break;
    case 'K':
      // Nothing is erased when the cursor stands right of the window.
      if (column_ <= window_.right) erase(row_, column_, window_.right);
      break;
    case 'm':
      select_graphic_rendition(values);
      break;
    default:
      break;
  }
}

void Screen::move_relative(char direction, int count) {
  switch (direction) {
    case 'A':
      jumping_to(std::max(row_ - count, window_.top));
      row_ = std::max(row_ - count, window_.top);
      break;
    case 'B':
      jumping_to(std::min(row_ + count, window_.bottom));
      row_ = std::min(row_ + count, window_.bottom);
      break;
    case 'C':
      column_ = std::min(column_ + count, window_.right);
      break;
    case 'D':
      column_ = std::max(column_ - count, window_.left);
      break;
  }
}

void Screen::position_in_window(int row, int column) {
  // The parameters are 1-based and count from the window: in a window whose corner is column 11,
  // row 5, ESC[2;3H lands on column 13, row 6.
  move_cursor(clamp(window_.left + column - 1, window_.left, window_.right),
              clamp(window_.top + row - 1, window_.top, window_.bottom));
}

void Screen::erase_in_display(int mode) {
  if (mode == 2) {
    clear_window();
    return;
  }
  // Mode 0 runs from the cursor to the window's end, and mode 1 from the window's start through
  // the cursor.
  int from = mode == 0 ? row_ : window_.top;
  int to = mode == 0 ? window_.bottom : row_;
  for (int row = from; row <= to; ++row) {
    int left = (mode == 0 && row == row_) ? column_ : window_.left;
    int right = (mode == 1 && row == row_) ? column_ : window_.right;
    // left can pass right when the cursor stands right of the window; that row is then skipped.
    if (left <= right) erase(row, left, right);
  }
}

void Screen::select_graphic_rendition(const std::vector<int>& values) {
  for (int value : values) {
    // Read afresh for each value, so a reverse sees colours set earlier in the same sequence:
    // ESC[32;7m gives 0x02 and then 0x20.
    uint8_t foreground = attribute_ & 0x07;
    uint8_t background = (attribute_ >> 4) & 0x07;
    if (value <= 0) {
      // Both 0 and an empty value (-1) reset to white on black, dropping bold and blink.
      attribute_ = 7;
    } else if (value == 1) {
      attribute_ |= 0x08;
    } else if (value == 5) {
      attribute_ |= 0x80;
    } else if (value == 7) {
      // The bold and blink bits (0x88) stay while foreground and background swap.
      attribute_ = (attribute_ & 0x88) | (foreground << 4) | background;
    } else if (value == 8) {
      // The foreground takes the background colour, so the text matches its ground.
      attribute_ = (attribute_ & 0xF0) | background;
    } else if (value >= 30 && value <= 37) {
      // The mask keeps bold, background and blink: with bold on, ESC[32m gives 0x08 | 2 = 0x0A.
      attribute_ = (attribute_ & 0xF8) | kDosColour[value - 30];
    } else if (value >= 40 && value <= 47) {
      // The mask keeps blink, bold and foreground: ESC[44m adds 1 << 4 = 0x10.
      attribute_ = (attribute_ & 0x8F) | (kDosColour[value - 40] << 4);
    }
  }
}

}  // namespace platform
