/*
 * Runs the sysop's side of the console: the two-line status bar, the function-key table, the shell
 * and the chat. The key handlers call dosshell or sysopchat, then redraw the prompt of any line
 * being read. Inside the chat, local keys go through ChatMode2 and fkey2. savescreen keeps one
 * snapshot in the session around the shell, and both shell and chat end with note_activity.
 */
#include "door/sysop.h"

#include <memory>
#include <new>

#include "door/devices.h"
#include "door/exits.h"
#include "door/input.h"
#include "door/saves.h"
#include "door/session.h"
#include "door/terminal.h"
#include "door/timelimit.h"
#include "platform/shell.h"

namespace {

// Writes `text` with `attribute` on the local screen.
void bar_text(uint8_t attribute, const std::string& text) {
  devices.screen.set_attribute(attribute);
  local_write(text);
}

}  // namespace

void DisplayBar() {
  platform::Screen& screen = devices.screen;
  bool pcb = session.BBSTYPE == "PCB";
  bool numbered = pcb || session.BBSTYPE == "DOOR32";
  // The bar attribute is set before the clear so that both rows, blanks included, take it.
  screen.set_attribute(0x70);
  screen.set_window({1, 24, 80, 25});
  screen.clear_window();  // two lines of blanks in the bar's colours
  if (numbered) {
    // Left-justified in two cells: node 3 gives "3 " and node 12 gives "12"; QuickBBS writes two
    // blanks instead.
    bar_text(0x4E, format("%-2d", session.node));
  } else {
    local_write("  ");
  }
  bar_text(0x70, format("(%s) - %-25s Tharnviks 3.2.9.4 ", session.DisplayBaud.c_str(),
                        session.DisplayName.c_str()) +
                     std::string(6, ' '));
  local_write(pcb ? session.pcblogon : std::string(5, ' '));
  local_write("  F5 = SHELL   F10 = CHAT                 Alt-X = Exit Door Immediately");
  screen.set_attribute(static_cast<uint8_t>(session.wht));
  // Confining the window to rows 1-23 keeps game text from scrolling over the bar.
  screen.set_window({1, 1, 80, 23});
  screen.clear_window();
}

namespace {

int altx_handler(int) { returntobbs(); }
int shell_handler(int) {
  dosshell();
  redraw_prompt();
  return 0;
}
int chat_handler(int) {
  sysopchat();
  redraw_prompt();
  return 0;
}

}  // namespace

// The table ends with a zero key and a null handler.
const SysopKey sysopkeys[] = {
    {platform::kKeyAltX, altx_handler},
    {platform::kKeyF5, shell_handler},
    {platform::kKeyF10, chat_handler},
    {0, nullptr},
};

void dosshell() {
  pyellow("\n\rOne Moment While Sysop Shells to Dos....\n\r");
  // A failed snapshot allocation returns 0; the shell is then skipped and the caller is asked to
  // press ENTER.
  if (savescreen(1) == 0) {
    pyellow("Not enough memory, Press ENTER to continue");
    getstring();
  } else {
    platform::Screen& screen = devices.screen;
    screen.clear_window();
    uint8_t previous = screen.attribute();
    screen.set_attribute(static_cast<uint8_t>(session.hred));
    local_write("Type EXIT to return to Tharnviks.");
    screen.set_attribute(previous);
    // Pending output is flushed before the console is suspended and the shell takes the terminal.
    flush_output();
    int terminal = devices.console ? devices.console->terminal_fd() : -1;
    if (devices.console) devices.console->suspend();
    devices.run_shell(platform::shell_command(), terminal);
    if (devices.line) devices.line->after_wait();
    if (devices.console) devices.console->resume();
    savescreen(0);
  }
  savescreen(0);
  pyellow("\n\rSysop is back from DOS\n\r");
  // Without this, the time spent in the shell would count toward the caller's idle limit.
  note_activity();  // the caller waited for the sysop, not idly
}

int savescreen(int save) {
  platform::Screen& screen = devices.screen;
  if (save == 1) {
    // nothrow new yields null on a failed allocation, which is reported as 0 instead of an
    // exception.
    session.saved_screen.reset(new (std::nothrow) platform::Screen::Snapshot(screen.save()));
    if (!session.saved_screen) return 0;
    // Cleared so a half-read escape sequence cannot swallow the shell's text; the restore puts the
    // state back and the sequence resumes.
    screen.set_in_escape(false);
    screen.set_window({1, 1, 80, 25});
    return 1;
  }
  if (!session.saved_screen) return 0;
  screen.restore(*session.saved_screen);
  // Released so a second restore finds nothing and returns 0.
  session.saved_screen.reset();
  return 1;
}

void sysopchat() {
  session.ChatModeOn = 1;
  devices.screen.set_attribute(15);
  local_write("\n\rESC or F10 to Exit Chat Mode..\n\r");
  pgreen("\n\rSysop Breaking In To Chat... ");
  if (devices.line) devices.line->discard_input();
  int previous = 0;
  while (session.ChatModeOn == 1) {
    platform::Keyboard& keyboard = local_keyboard();
    // Local keys are checked first, so the sysop's ESC or F10 is seen before the caller's bytes.
    if (keyboard.key_waiting()) {
      ChatMode2(keyboard.read_key());
      continue;
    }
    int byte = remote() ? devices.line->receive() : -1;
    if (byte < 0) {
      testcarrier();
      wait_for_input();
      continue;
    }
    // Every byte of a burst is taken; the LF of a CR LF pair and a NUL (telnet's
    // CR NUL) add nothing.
    bool line_end_pair = byte == '\n' && previous == '\r';
    previous = byte;
    if (byte == 0 || line_end_pair) continue;
    if (byte == '\n' || byte == '\r') {
      pwhite("\n\r");
    } else {
      char ch = static_cast<char>(byte);
      send_to_caller(std::string_view(&ch, 1));
      local_write(std::string_view(&ch, 1));
    }
    testcarrier();
  }
  DisplayLine("\n\rEnding Chat Mode...\n\r");
  note_activity();
}

void ChatMode2(int key) {
  int code = key & 0xFF;
  // A zero low byte marks a function key, which is passed whole to fkey2.
  if (code == 0) {
    fkey2(key);
  } else if (code == 27) {
    session.ChatModeOn = 0;
  } else if (code == '\r' || code == '\n') {
    pwhite("\n\r");
  } else {
    char ch = static_cast<char>(code);
    local_write(std::string_view(&ch, 1));
    send_to_caller(std::string_view(&ch, 1));
  }
}

void fkey2(int key) {
  if (key == platform::kKeyF10) {
    endchat();
  } else if (key == platform::kKeyF5) {
    dosshell();
  } else if (key == platform::kKeyAltX) {
    // Character data is written before the return to the BBS.
    writeinfo();
    returntobbs();
  }
}

void endchat() { session.ChatModeOn = 0; }
