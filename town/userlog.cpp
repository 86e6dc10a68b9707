/*
 * Keeps the daily user log and shows it and the documentation. writeuserlog centres the caller's
 * name and the clock's date and appends them to two logs: one with colour codes and one plain.
 * userlog pages the copy that matches session.color. documentation pages tharnvik.doc and prints a
 * notice when show_paged_file reports failure.
 */
#include "town/userlog.h"

#include "data/daily_logs.h"
#include "data/gamefiles.h"
#include "data/world.h"
#include "door/devices.h"
#include "door/paged_display.h"
#include "door/session.h"
#include "door/terminal.h"
#include "door/timelimit.h"
#include "platform/files.h"

void writeuserlog() {
  std::string name = centred(std::string(text_of(player().name)));
  std::string when = centred(date_text(devices.clock->now()));
  append_daily_log("userlog.ans",
                   "\x1b[32m" + name + "\n" + "\x1b[31m" + when + "\x1b[0m" + "\n\n");
  append_daily_log("userlog.asc", name + "\n" + when + "\n\n");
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
