#include "door/timelimit.h"

#include <ctime>

#include "door/devices.h"
#include "door/exits.h"
#include "door/saves.h"
#include "door/session.h"
#include "door/terminal.h"

namespace {

constexpr const char* kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

}  // namespace

std::string date_text(int64_t seconds) {
  std::tm t = devices.clock->local_time(seconds);
  return format("%s %s %02d %02d:%02d:%02d %4d\n", kWeekdays[t.tm_wday % 7], kMonths[t.tm_mon % 12],
                t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, t.tm_year + 1900);
}

void findendtime() {
  int64_t now = devices.clock->now();
  if (session.timeleft > 30) session.timeleft = 30;
  session.endtime = static_cast<int32_t>(now + 60 * session.timeleft);
}

void calctimeleft() {
  int32_t remaining = session.endtime - static_cast<int32_t>(devices.clock->now());
  if (remaining > 0) {
    session.timeleft = static_cast<int16_t>(remaining / 60);
    return;
  }
  writeinfo();
  pmagenta("\n\nYour time is up Lord!!\n\r");
  pmagenta("One moment while I update your information!!\n\r");
  if (session.com0) print_stdout("\x1b[0m");
  exitit();
}

void currenttime() {
  pwhite("\n\r\n\r");
  pblue("Current Time Is ");
  session.extra = format("%s\n\r\n\r", date_text(devices.clock->now()).c_str());
  pwhite(session.extra);
}
