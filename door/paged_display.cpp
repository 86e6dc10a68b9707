#include "door/paged_display.h"

#include "door/input.h"
#include "door/terminal.h"
#include "platform/files.h"

namespace {

constexpr int kPageLines = 22;

// Reads a text file in text mode. Returns false when it cannot be opened.
bool read_text(const std::string& name, std::string& text) {
  std::string bytes;
  if (!platform::read_file(name, bytes)) return false;
  text = platform::from_dos_text(bytes);
  return true;
}

// Asks whether to go on. Returns 'S', 'N' or 'C'.
char page_pause() {
  pyellow("[C]ontinue, S)top, N)on-Stop");
  getstring();
  char answer = command_key();
  pwhite("\n\r");
  return answer;
}

}  // namespace

bool show_text_file(const std::string& name) {
  std::string text;
  if (!read_text(name, text)) return false;
  for (char ch : text) DisplayChar(ch);
  return true;
}

bool show_paged_file(const std::string& name) {
  std::string text;
  if (!read_text(name, text)) return false;
  show_paged_text(text);
  return true;
}

void show_paged_text(const std::string& text) {
  bool pausing = true;
  int lines = 0;
  for (char ch : text) {
    DisplayChar(ch);
    if (ch != '\n' || !pausing || ++lines < kPageLines) continue;
    char answer = page_pause();
    if (answer == 'S') break;
    if (answer == 'N') pausing = false;
    lines = 0;
  }
}
