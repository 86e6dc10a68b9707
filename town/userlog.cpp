#include "town/userlog.h"

#include <algorithm>

#include "data/gamefiles.h"
#include "door/devices.h"
#include "door/session.h"
#include "door/terminal.h"
#include "door/timelimit.h"
#include "door/world.h"
#include "platform/files.h"
#include "town/paged_display.h"

std::string centred(const std::string& text) {
  int n = static_cast<int>(text.size());
  return std::string(1 + std::max(0, 38 - n / 2), ' ') + text;
}

void writeuserlog() {
  std::string name = centred(std::string(text_of(player().name)));
  std::string when = centred(date_text(devices.clock->now()));
  // A log that cannot be appended to is skipped: the call goes on.
  platform::append_file("userlog.ans", platform::to_dos_text("\x1b[32m" + name + "\n" + "\x1b[31m" +
                                                             when + "\x1b[0m" + "\n\n"));
  platform::append_file("userlog.asc", platform::to_dos_text(name + "\n" + when + "\n\n"));
}

void userlog() {
  pwhite("\n\r");
  show_paged_file(session.color == 1 ? "userlog.ans" : "userlog.asc");
}

void documentation() {
  pwhite("\n\r");
  if (!show_paged_file("tharnvik.doc")) {
    pyellow("Notify Sysop That Documentation File Missing\n\r");
  }
}
