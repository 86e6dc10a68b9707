// What the door talks through: the local screen and its console, the local
// keyboard, the caller's line once it is open, the clock and the shell. main()
// fills it with the real devices; tests fill it with in-memory ones.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/line.h"
#include "platform/screen.h"

struct Devices {
  platform::Screen screen;
  platform::Clock* clock = nullptr;
  // The caller's line; null until the port is opened, and in local sessions.
  std::unique_ptr<platform::Line> line;
  // The sysop's terminal showing `screen`; null when headless.
  std::unique_ptr<platform::Console> console;
  // The local keyboard: the console's, a scripted one in tests, or none.
  platform::Keyboard* keyboard = nullptr;
  // Opens the caller's line on standard input and output.
  std::function<std::unique_ptr<platform::Line>()> open_stdio_line;
  // Opens the caller's line on an inherited socket descriptor; null, with the
  // reason in `why`, when it is not an open, connected stream socket.
  std::function<std::unique_ptr<platform::Line>(int fd, std::string& why)> open_socket_line;
  // Opens a serial device for a COM port; sets `error` on failure.
  std::function<std::unique_ptr<platform::Line>(const std::string& device, long baud, int& error)>
      open_serial_line;
  // Runs the sysop's shell on the terminal `terminal_fd` (-1: the door's own)
  // and waits for it.
  std::function<int(const std::string& command, int terminal_fd)> run_shell;
  // Observes the local keyboard (recording or replaying a call): when set,
  // local_keyboard() returns what it returns for the keyboard in use.
  std::function<platform::Keyboard&(platform::Keyboard&)> keyboard_tap;
  // Observes whether the caller could be marked in play (recording or replaying
  // a call): when set, the start-up acts on what it returns for the outcome of
  // mark_in_play (data/gamelock.h), given as its InPlay value.
  std::function<int(int outcome)> in_play_tap;
  // True when running as the real program: consoles are opened on terminals.
  bool real_terminals = false;
  // Until the session's console is settled, local text is also written to
  // standard error so that start-up failures can be read.
  bool echo_to_stderr = false;
};

extern Devices devices;

// Returns the keyboard to read (never null).
platform::Keyboard& local_keyboard();

// True once the caller's line is open and the session is not local.
bool remote();

// Releases the caller's line, flushing what the door printed.
void close_port();

// Flushes the line's output and closes the sysop's console (its last screen stays
// readable). The last step of every call.
void release_devices();
