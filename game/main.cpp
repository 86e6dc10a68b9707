// ORVEK: the door program a BBS starts for one caller.
//   ORVEK PCB|QBBS|DOOR32 <drop file> YES|NO
// The game directory is the working directory. Environment: ORVEK_COM1 ...
// ORVEK_COM9 map a COM port to a serial device; ORVEK_CONSOLE names a terminal
// device for the sysop's console in remote sessions; ORVEK_RECORD names a
// directory where the call is recorded (record/recorder.h).
#include <cstdlib>

#include "door/devices.h"
#include "game/call.h"
#include "game/startup.h"
#include "platform/clock.h"
#include "platform/shell.h"
#include "platform/signals.h"
#include "record/recorder.h"

int main(int argc, char** argv) {
  platform::install_signal_handlers();
  platform::SystemClock clock;
  devices.clock = &clock;
  devices.open_stdio_line = platform::open_stdio_line;
  devices.open_socket_line = platform::open_socket_line;
  devices.open_serial_line = platform::open_serial_line;
  devices.run_shell = platform::run_and_wait;
  devices.real_terminals = true;
  devices.echo_to_stderr = true;
  if (const char* dir = std::getenv("ORVEK_RECORD"); dir != nullptr && *dir != '\0') {
    record::start_recording(dir, argc, argv);
  }
  int code = run_call([&] { game_main(argc, argv); });
  record::finish_recording(code);
  return code;
}
