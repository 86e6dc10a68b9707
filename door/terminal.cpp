#include "door/terminal.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>

#include "door/devices.h"
#include "door/exits.h"
#include "door/session.h"
#include "platform/console.h"
#include "platform/signals.h"
#include "platform/wait.h"

namespace {

// Sets the local attribute and sends the caller's colour sequence when the caller
// takes colour, then sends the text.
void colour_print(uint8_t attribute, std::string_view sequence, std::string_view text) {
  if (session.color == 1) {
    devices.screen.set_attribute(attribute);
    if (remote()) change_remote_color(sequence);
  }
  DisplayLine(text);
}

// True when descriptors `a` and `b` are open on the same file.
bool same_file(int a, int b) {
  struct stat sa {}, sb {};
  return fstat(a, &sa) == 0 && fstat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// True in a local session whose terminal has gone away (its keyboard can no
// longer be read): nobody is left to play.
bool local_console_gone() {
  return session.local == 1 && devices.console && devices.console->keyboard().input_fd() < 0;
}

}  // namespace

void pred(std::string_view text) { colour_print(4, "\x1b[31m", text); }
void pblue(std::string_view text) { colour_print(2, "\x1b[35m", text); }
void pmagenta(std::string_view text) { colour_print(5, "\x1b[36m", text); }
void pyellow(std::string_view text) { colour_print(14, "\x1b[33m", text); }
void pwhite(std::string_view text) { colour_print(15, "\x1b[37m", text); }
void pgreen(std::string_view text) { colour_print(11, "\x1b[32m", text); }

void DisplayLine(std::string_view text) {
  local_write(text);
  if (!remote()) return;
  // Until the next flush or read nothing printed leaves the process, so the
  // device is asked once in between; signals are looked at with every text.
  if (!session.carrier_asked_since_flush || platform::hangup_received() ||
      platform::terminate_received()) {
    testcarrier();
    session.carrier_asked_since_flush = true;
  }
  send_to_caller(text);
}

void change_remote_color(std::string_view sequence) {
  // No carrier test of its own: a lost line drops what is sent, and the text that
  // follows a colour tests the carrier (one poll per colour print, not two).
  if (!remote()) return;
  send_to_caller(sequence);
  session.caller_colour = sequence;
}

void send_to_caller(std::string_view bytes) {
  if (!remote()) return;
  size_t end = bytes.find_last_of("\r\n");
  if (end == std::string_view::npos) {
    session.caller_line += bytes;
  } else {
    session.colour_at_line_start = session.caller_colour;
    session.caller_line = bytes.substr(end + 1);
  }
  if (!session.utf8) {
    devices.line->send(bytes);
    return;
  }
  std::string converted;
  for (char ch : bytes) {
    uint8_t byte = static_cast<uint8_t>(ch);
    if (byte < 0x80) {
      converted += ch;
    } else {
      converted += platform::cp437_to_utf8(byte);
    }
  }
  devices.line->send(converted);
}

void DisplayChar(char ch) {
  if (remote()) {
    if (ch == '\r' || ch == '\n') {
      if (ch != session.previous_char) send_to_caller("\r\n");
    } else {
      send_to_caller(std::string_view(&ch, 1));
    }
    session.previous_char = ch;
  }
  local_write(std::string_view(&ch, 1));
}

void testcarrier() {
  if (session.exiting) return;
  if (platform::terminate_received()) returntobbs();
  if (session.local == 1) {
    // The sysop's own terminal went away: save and leave, no gremlins.
    if (platform::hangup_received() || local_console_gone()) returntobbs();
    return;
  }
  if (!platform::hangup_received() && !(remote() && !devices.line->carrier())) return;
  carrierlost();
}

void local_write(std::string_view text) {
  devices.screen.write(text);
  if (devices.echo_to_stderr) {
    ssize_t ignored = write(STDERR_FILENO, text.data(), text.size());
    (void)ignored;
  }
}

void sysop_notice(std::string_view text) {
  local_write(text);
  if (devices.echo_to_stderr || same_file(STDERR_FILENO, STDIN_FILENO) ||
      same_file(STDERR_FILENO, STDOUT_FILENO)) {
    return;
  }
  ssize_t ignored = write(STDERR_FILENO, text.data(), text.size());
  (void)ignored;
}

void print_stdout(std::string_view text) {
  if (devices.line) devices.line->flush();
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
  // Standard output may be the caller's line: keep the sysop's copy.
  if (remote()) {
    local_write(text);
  } else if (devices.echo_to_stderr && !same_file(STDOUT_FILENO, STDERR_FILENO)) {
    ssize_t ignored = write(STDERR_FILENO, text.data(), text.size());
    (void)ignored;
  }
}

std::string format(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  va_list copy;
  va_copy(copy, args);
  int length = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  std::string out(length > 0 ? length : 0, '\0');
  if (length > 0) std::vsnprintf(out.data(), out.size() + 1, fmt, args);
  va_end(args);
  return out;
}

void flush_output() {
  session.carrier_asked_since_flush = false;
  if (devices.line) devices.line->flush();
  if (devices.console) devices.console->refresh();
}

void pause_seconds(int seconds) {
  flush_output();
  platform::pause_watching(devices.line.get(), local_keyboard(), *devices.clock, seconds);
  testcarrier();
}

void local_beep() { local_write("\a"); }

void redraw_prompt() {
  const LineRead& read = session.line_read;
  if (!read.active) return;
  platform::Screen& screen = devices.screen;
  uint8_t attribute = screen.attribute();
  local_write("\n\r");
  for (const platform::Cell& cell : read.local_prompt) {
    screen.set_attribute(cell.attr);
    local_write(std::string_view(reinterpret_cast<const char*>(&cell.ch), 1));
  }
  screen.set_attribute(attribute);
  local_write(read.typed);
  send_to_caller("\n\r" + read.prompt + read.typed);
}
