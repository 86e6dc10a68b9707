/*
 * Keeps a forward-only terminal in step with a Screen. Each output-making call first runs
 * update_row, which compares shown_, the terminal's current line, with the cursor's row and
 * rewrites only the span that differs. Listener events then add CR LF or a bell. out_ collects
 * bytes until take_output or end_line swaps them out. ended_ lets a line feed that follows
 * end_line pass without a second CR LF.
 */
#include "platform/teletype.h"

#include <algorithm>

#include "platform/console.h"

namespace platform {

Teletype::Teletype(Screen& screen, bool utf8) : screen_(screen), utf8_(utf8) {
  screen_.set_listener(this);
}

Teletype::~Teletype() { screen_.set_listener(nullptr); }

std::string Teletype::take_output() {
  update_row(true);
  std::string out;
  out.swap(out_);
  return out;
}

std::string Teletype::end_line() {
  update_row(false);
  new_line();
  ended_ = true;
  std::string out;
  out.swap(out_);
  return out;
}

void Teletype::new_line() {
  // An empty line is not ended, so two end_line calls in a row give one CR LF, not a blank line.
  if (!shown_.empty() || column_ > 0) out_ += "\r\n";
  shown_.clear();
  column_ = 0;
}

void Teletype::line_feed() {
  if (ended_) {
    ended_ = false;  // the terminal is on a fresh line already
    return;
  }
  update_row(false);
  out_ += "\r\n";
  shown_.clear();
  column_ = 0;
}

void Teletype::jump() {
  update_row(false);
  new_line();
  ended_ = false;
}

void Teletype::ring_bell() {
  update_row(false);
  out_ += '\a';
}

void Teletype::update_row(bool to_cursor) {
  // After end_line the terminal has left the row: only take_output (to_cursor) redraws it,
  // clearing ended_.
  if (ended_ && !to_cursor) return;
  ended_ = false;
  int row = screen_.cursor_row();
  std::string wanted = screen_.text(row);
  int length = static_cast<int>(wanted.size());
  int cursor = screen_.cursor_column() - 1;
  // Blanks past the row's text are added only up to the cursor, so trailing blanks are never
  // printed. For example, a row of length 5 with the cursor at 0-based column 7 appends the
  // 1-based cells 6 and 7.
  if (to_cursor && cursor > length) {
    for (int column = length; column < cursor; ++column) wanted += screen_.cell(row, column + 1).ch;
  }
  auto wanted_at = [&](int column) {
    return column < static_cast<int>(wanted.size()) ? static_cast<uint8_t>(wanted[column]) : uint8_t{' '};
  };
  // The terminal's line differs from the row from `first` to `last` (blanks
  // past either end count as blanks).
  int last = std::max(static_cast<int>(shown_.size()), static_cast<int>(wanted.size())) - 1;
  while (last >= 0 && shown_at(last) == wanted_at(last)) --last;
  if (last >= 0) {
    int first = 0;
    while (shown_at(first) == wanted_at(first)) ++first;
    move_to(first);
    for (int column = first; column <= last; ++column) put(wanted_at(column));
    shown_ = wanted;
  }
  if (to_cursor) move_to(cursor);
}

void Teletype::move_to(int column) {
  // One CR replaces a run of backspaces.
  if (column == 0 && column_ > 0) {
    out_ += '\r';
    column_ = 0;
  }
  while (column_ > column) {
    out_ += '\b';
    --column_;
  }
  while (column_ < column) put(shown_at(column_));
}

void Teletype::put(uint8_t ch) {
  if (ch >= 0x20 && ch < 0x7F) {
    out_ += static_cast<char>(ch);
  } else if (utf8_) {
    out_ += cp437_to_utf8(ch);
  } else {
    out_ += cp437_to_ascii(ch);
  }
  ++column_;
}

uint8_t Teletype::shown_at(int column) const {
  return column < static_cast<int>(shown_.size()) ? static_cast<uint8_t>(shown_[column]) : uint8_t{' '};
}

}  // namespace platform
