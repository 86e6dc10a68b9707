// Shows a Screen on a terminal that can only write text from line to line (a
// dumb terminal, a serial printer, a log): a row is printed as the cursor leaves
// it, with CR LF; the row the cursor is on is kept up to date with backspaces
// and blanks; escape sequences never reach the terminal, and CP437 shows as
// UTF-8 or as look-alike ASCII.
#pragma once

#include <string>

#include "platform/screen.h"

namespace platform {

class Teletype : public ScreenListener {
 public:
  // Listens to `screen` until destroyed.
  Teletype(Screen& screen, bool utf8);
  ~Teletype() override;
  Teletype(const Teletype&) = delete;
  Teletype& operator=(const Teletype&) = delete;

  // Brings the cursor's row up to date, with the terminal's cursor where the
  // screen's is, and returns everything to write since the last call.
  std::string take_output();

  // Ends the line the terminal is on, so that whatever comes next (a shell, the
  // end of the program) starts on a line of its own, and returns everything to
  // write. The next take_output() shows the cursor's row again.
  std::string end_line();

  void line_feed() override;
  void jump() override;
  void ring_bell() override;

 private:
  // Makes the terminal's current line show the cursor's row: up to its last
  // character, or up to the cursor when `to_cursor`.
  void update_row(bool to_cursor);
  // Moves the terminal's cursor to `column` (0-based) on its line.
  void move_to(int column);
  void put(uint8_t ch);
  // Ends the terminal's line unless it is empty.
  void new_line();
  // The character shown at `column` of the terminal's line.
  uint8_t shown_at(int column) const;

  Screen& screen_;
  bool utf8_;
  std::string out_;
  std::string shown_;  // the CP437 text on the terminal's current line
  int column_ = 0;     // the terminal's cursor on that line, 0-based
  bool ended_ = false;  // end_line() left the cursor's row; take_output() shows it again
};

}  // namespace platform
