/*
 * Every line read goes through ComPrompt. A remote session runs remote_prompt, which echoes to
 * both the local screen and the caller and still takes the sysop's keys through localkey. A local
 * session runs get_local_string on the keyboard. Both hold a LineReadScope, so session.line_read
 * records the prompt and the typed text while the read lasts. Both leave the line in
 * session.command_string, which command_key, command_number and command_amount parse afterwards.
 * localkey sends keys whose low byte is 0 to functionkey and its sysopkeys table.
 */
#include "door/input.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "door/devices.h"
#include "door/exits.h"
#include "door/saves.h"
#include "door/session.h"
#include "door/terminal.h"
#include "door/timelimit.h"

namespace {

constexpr int kEnter = 13;
constexpr int kEscape = 27;
constexpr int kBackspace = 8;
// What most of today's terminals send for the backspace key.
constexpr int kDelete = 127;
// The longest line a reader takes: command_string holds it with room to spare.
constexpr int kLongestLine = sizeof(Session::command_string) - 2;

// Marks a line read from its start to its end (and puts back the outer one when
// reads nest, as the shell's notice does inside a line read).
class LineReadScope {
 public:
  // Takes the prompt as it stands: the caller's line and the local row up to
  // the cursor.
  LineReadScope() : outer_(std::move(session.line_read)) {
    // outer_ has already taken the enclosing read in the initializer, so this starts a fresh
    // record; the destructor moves the outer one back.
    LineRead& read = session.line_read;
    read = LineRead{};
    read.active = true;
    read.prompt = session.colour_at_line_start + session.caller_line;
    const platform::Screen& screen = devices.screen;
    // Copies the cells left of the cursor, columns 1 to cursor_column - 1: with the cursor at
    // column 7 that is six cells.
    for (int column = 1; column < screen.cursor_column(); ++column) {
      read.local_prompt.push_back(screen.cell(screen.cursor_row(), column));
    }
  }
  ~LineReadScope() { session.line_read = std::move(outer_); }
  // Copying is deleted so the outer read is restored exactly once.
  LineReadScope(const LineReadScope&) = delete;
  LineReadScope& operator=(const LineReadScope&) = delete;

 private:
  LineRead outer_;
};

// Takes the next key of a remote line read: a local key when one waits (handled by
// localkey), else the caller's next byte; 0 when there is none.
int next_remote_key() {
  platform::Keyboard& keyboard = local_keyboard();
  // A local key goes first: the caller's pending bytes are dropped and the key goes through
  // localkey. A function key leaves WhichKey at 0, so the loop waits again.
  if (keyboard.key_waiting()) {
    devices.line->discard_input();
    localkey(keyboard.read_key());
    devices.screen.set_attribute(15);
    return session.WhichKey;
  }
  int byte = devices.line->receive();
  // Any negative result from receive is mapped to 0, which the loop treats as no key yet.
  return byte < 0 ? 0 : byte;
}

int remote_prompt(char* buffer, std::string_view prompt, int max) {
  testcarrier();
  DisplayLine(prompt);
  // Drops bytes that arrived before or during the prompt, so typed-ahead text is never taken as
  // the answer.
  devices.line->discard_input();
  LineReadScope reading;
  std::string& typed = session.line_read.typed;
  int pos = 0;
  int key = 0;
  for (;;) {
    key = next_remote_key();
    // Checked after every key, so a caller who hangs up mid-line ends the call from inside this
    // loop.
    testcarrier();
    if (key == 0) {
      wait_for_input();
      continue;
    }
    // Enter and ESC both finish the line; the NUL goes at pos, so a line of 5 characters ends at
    // buffer[5].
    if (key == kEnter || key == kEscape) {
      buffer[pos] = '\0';
      break;
    }
    // Backspace and DEL act alike; at pos 0 nothing is removed or echoed.
    if (key == kBackspace || key == kDelete) {
      if (pos > 0) {
        --pos;
        typed.pop_back();
        local_write("\b");
        send_to_caller("\b");
      }
    } else if (key >= 32 && key <= 126 && pos < max) {
      char ch = static_cast<char>(key);
      local_write(std::string_view(&ch, 1));
      send_to_caller(std::string_view(&ch, 1));
      buffer[pos++] = ch;
      typed += ch;
    } else {
      send_to_caller("\a");
      buffer[pos] = '\0';
    }
  }
  // The copy is made before ESC overwrites buffer[0], so command_string keeps the typed text even
  // after ESC.
  std::strcpy(session.command_string, buffer);
  if (key == kEscape) {
    // After ESC, callers can tell from either buffer[0] or the return value of 27; "ab" then ESC
    // returns 27 with command_string "ab".
    buffer[0] = kEscape;
    return kEscape;
  }
  return pos;
}

}  // namespace

int getstring() {
  // Runs before every line read, so a beaten character's notice comes at the start of the next
  // prompt.
  check_beaten();
  // Holds 20 characters plus the NUL.
  char buffer[21];
  return ComPrompt(buffer, "", 20);
}

char command_key() {
  char key = session.command_string[0];
  // Only ASCII a-z are raised; an empty line gives its terminating 0.
  return key >= 'a' && key <= 'z' ? static_cast<char>(key - 'a' + 'A') : key;
}

int16_t command_number() {
  const char* p = session.command_string;
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  uint16_t value = 0;
  // Accumulates in 16 bits, which wraps modulo 65536 at each step: "70000" gives 70000 - 65536 =
  // 4464.
  for (; *p >= '0' && *p <= '9'; ++p) value = static_cast<uint16_t>(value * 10 + (*p - '0'));
  // Negates modulo 65536: -5 becomes 65531, which reads back as -5 in int16_t. "- 5" gives 0,
  // because the digit loop stops at the blank.
  if (negative) value = static_cast<uint16_t>(0u - value);
  return static_cast<int16_t>(value);
}

double command_amount() {
  const char* start = session.command_string;
  while (*start == ' ' || *start == '\t') ++start;
  const char* p = start;
  if (*p == '-' || *p == '+') ++p;
  const char* digits = p;
  while (*p >= '0' && *p <= '9') ++p;
  // A number needs digits before or after the point: a lone "-" or "." reads as 0, while "5." and
  // ".5" both count.
  bool whole = p > digits;
  bool fraction = false;
  if (*p == '.') {
    const char* after = p + 1;
    while (*after >= '0' && *after <= '9') ++after;
    fraction = after > p + 1;
    if (whole || fraction) p = after;
  }
  if (!whole && !fraction) return 0.0;
  // The exponent is taken only when at least one digit follows it: "3e" stops before the e and
  // reads as 3.
  if (*p == 'e' || *p == 'E') {
    const char* q = p + 1;
    if (*q == '-' || *q == '+') ++q;
    if (*q >= '0' && *q <= '9') {
      while (*q >= '0' && *q <= '9') ++q;
      p = q;
    }
  }
  // strtod sees only the checked prefix, so "nan", "inf" and "0x10" (whose prefix is "0") cannot
  // be read in strtod's wider forms. An out-of-range value such as 1e999 comes back infinite.
  return std::strtod(std::string(start, p).c_str(), nullptr);
}

int ComPrompt(char* buffer, std::string_view prompt, int max) {
  // Negative lengths become 0; lengths over kLongestLine are cut to it.
  max = std::clamp(max, 0, kLongestLine);
  if (remote()) return remote_prompt(buffer, prompt, max);
  local_write(prompt);
  get_local_string(max);
  // ESC is kept as a plain character on this path, so the return of 27 for ESC comes only from
  // remote_prompt.
  std::strcpy(buffer, session.command_string);
  return static_cast<int>(std::strlen(buffer));
}

void get_local_string(int max) {
  max = std::clamp(max, 0, kLongestLine);
  platform::Screen& screen = devices.screen;
  LineReadScope reading;
  std::string& typed = session.line_read.typed;
  int column = screen.cursor_column();
  int row = screen.cursor_row();
  // Blanks the input field with max spaces, then puts the cursor back at its start.
  local_write(std::string(max, ' '));
  screen.move_cursor(column, row);
  char* line = session.command_string;
  int i = 0;
  for (;;) {
    platform::Keyboard& keyboard = local_keyboard();
    if (!keyboard.key_waiting()) {
      testcarrier();
      wait_for_input();
      continue;
    }
    int key = keyboard.read_key();
    int code = key & 0xFF;
    // At the limit only function keys (low byte 0), Enter and Backspace get through. With max 20,
    // the 21st letter beeps and is neither echoed nor stored.
    if (i >= max && code != 0 && code != kEnter && code != kBackspace) {
      local_beep();
      continue;
    }
    // localkey echoes the key and sets WhichKey; a function key runs its handler and leaves
    // WhichKey 0, which is skipped below.
    localkey(key);
    int k = session.WhichKey;
    if (k == 0) continue;
    // Written before the branch: Enter's slot is overwritten with the NUL, and a kept letter
    // advances past its slot.
    line[i] = static_cast<char>(k);
    if (k == kBackspace) {
      if (--i < 0) {
        i = 0;
        continue;
      }
      typed.pop_back();
      // Steps back one column (never before column 1), blanks that cell and moves back onto it.
      int back = screen.cursor_column() > 1 ? screen.cursor_column() - 1 : 1;
      screen.move_cursor(back, screen.cursor_row());
      local_write(" ");
      screen.move_cursor(back, screen.cursor_row());
    } else if (k == kEnter) {
      line[i] = '\0';
      return;
    } else {
      // Control characters are recorded as spaces, so typed keeps one entry for each stored
      // character.
      typed += k >= 32 && k != 127 ? static_cast<char>(k) : ' ';
      ++i;
    }
  }
}

int localkey(int key) {
  int code = key & 0xFF;
  // A low byte of 0 marks an extended key; WhichKey is set to 0 so line readers ignore it after
  // the handler runs.
  if (code == 0) {
    session.WhichKey = 0;
    functionkey(key);
    return key;
  }
  // In a remote read, remote_prompt does the echo itself, so here only the caller's pending bytes
  // are dropped. Locally, Enter becomes a newline and every other key except Backspace is echoed;
  // get_local_string redraws the backspace itself.
  if (remote()) {
    devices.line->discard_input();
  } else if (code == kEnter) {
    local_write("\n\r");
  } else if (code != kBackspace) {
    char ch = static_cast<char>(code);
    local_write(std::string_view(&ch, 1));
  }
  session.WhichKey = static_cast<int16_t>(code);
  return key;
}

int functionkey(int key) {
  // The table ends at the first entry with key 0; the first entry that matches runs.
  for (const SysopKey* entry = sysopkeys; entry->key != 0; ++entry) {
    if (entry->key == key) return entry->handler(key);
  }
  return 0;
}
