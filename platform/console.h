// Showing the local Screen on a real terminal and reading that terminal's keys.
// The ncurses console draws CP437 as Unicode and recognises F5, F10 and Alt-X from
// the terminal's own key sequences; when ncurses cannot drive the terminal (TERM
// unset, dumb or unknown) a plain console shows the screen line by line as plain
// text. What was shown last stays readable after the end: when ncurses has used
// the terminal's alternate screen, close() writes the screen's lines again on the
// normal one.
#pragma once

#include <memory>
#include <string>

#include "platform/keyboard.h"
#include "platform/screen.h"

namespace platform {

class Console {
 public:
  virtual ~Console() = default;
  // Brings the terminal up to date with the screen model.
  virtual void refresh() = 0;
  // Keys typed on this terminal.
  virtual Keyboard& keyboard() = 0;
  // Gives the terminal back in its own settings (for a shell) and takes it again.
  virtual void suspend() = 0;
  virtual void resume() = 0;
  // The terminal's descriptor, for a program run on it (the sysop's shell).
  virtual int terminal_fd() const = 0;
  // Draws the last state, restores the terminal and releases it. Safe to call twice.
  virtual void close() = 0;
};

// Opens a console on the terminal at `in_fd`/`out_fd` showing `screen`: ncurses
// when the terminal can be driven, else the plain console. Returns null when
// `in_fd` is not a terminal.
std::unique_ptr<Console> open_console(Screen& screen, int in_fd, int out_fd);

// Opens a console on the terminal device at `path` (a sysop console for a remote
// session). Returns null when it cannot be opened.
std::unique_ptr<Console> open_console_device(Screen& screen, const std::string& path);

// The CP437 character `ch` as a UTF-8 text.
std::string cp437_to_utf8(uint8_t ch);
// The CP437 character `ch` as a Unicode code point.
char32_t cp437_to_unicode(uint8_t ch);
// An ASCII character that looks like the CP437 character `ch`, for terminals
// that cannot show Unicode.
char cp437_to_ascii(uint8_t ch);

}  // namespace platform
