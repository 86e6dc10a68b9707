/*
 * Keeps the call's time limit and the remote caller's idle limit against devices.clock, and prints
 * the clock texts. findendtime fixes session.endtime once, and calctimeleft recomputes timeleft
 * from it or ends the call. idle_seconds_left and note_activity share session.idle_since and
 * idle_warned: wait_for_input asks how many seconds are left, waits at most that long, and
 * restarts the count only when input is waiting. Either limit ends the call by saving with
 * writeinfo and then calling exitit.
 */
#include "door/timelimit.h"

#include <ctime>

#include <algorithm>

#include "door/devices.h"
#include "door/exits.h"
#include "door/saves.h"
#include "door/session.h"
#include "door/terminal.h"
#include "platform/wait.h"

namespace {

constexpr const char* kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Seconds before the end of the idle limit at which the caller is warned.
int idle_warning_lead() { return std::min(60, session.idle_seconds / 2); }

// The seconds are those left at the moment of warning, with the singular for 1; redraw_prompt then
// shows the interrupted prompt again below it.
void idle_warning(int64_t seconds_left) {
  session.extra = format("\n\r\n\rAre you still there, Lord?  Press a key, or your call ends in %d "
                         "second%s!!\n\r",
                         static_cast<int>(seconds_left), seconds_left == 1 ? "" : "s");
  pmagenta(session.extra);
  redraw_prompt();
}

// Saves before the texts and exitit, so the character is stored when the call ends.
[[noreturn]] void idle_out() {
  writeinfo();
  pmagenta("\n\r\n\rYou have been idle too long, Lord!!\n\r");
  pmagenta("One moment while I update your information!!\n\r");
  exitit();
}

}  // namespace

// tm_wday and tm_mon are taken modulo the table sizes, so no value can index past the names.
std::string date_text(int64_t seconds) {
  std::tm t = devices.clock->local_time(seconds);
  return format("%s %s %02d %02d:%02d:%02d %4d\n", kWeekdays[t.tm_wday % 7], kMonths[t.tm_mon % 12],
                t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, t.tm_year + 1900);
}

void findendtime() {
  int64_t now = devices.clock->now();
  // For example, timeleft 45 becomes 30, and endtime is now + 1800.
  if (session.timeleft > 30) session.timeleft = 30;
  session.endtime = static_cast<int32_t>(now + 60 * session.timeleft);
}

void calctimeleft() {
  // The distance in 32 bits, as endtime is kept: right across 2038's wrap.
  uint32_t now = static_cast<uint32_t>(devices.clock->now());
  // Subtracting unsigned values and casting to signed gives the signed distance even after now has
  // passed 2^31.
  int32_t remaining = static_cast<int32_t>(static_cast<uint32_t>(session.endtime) - now);
  if (remaining > 0) {
    // Whole minutes, rounded down: 59 seconds left gives 0, but the call goes on until remaining
    // reaches 0.
    session.timeleft = static_cast<int16_t>(remaining / 60);
    return;
  }
  writeinfo();
  pmagenta("\n\nYour time is up Lord!!\n\r");
  pmagenta("One moment while I update your information!!\n\r");
  if (session.com0) print_stdout("\x1b[0m");
  exitit();
}

// -1 means no limit: the limit is 0 or less, or the session is not remote.
int idle_seconds_left() {
  if (session.idle_seconds <= 0 || !remote()) return -1;
  int64_t now = devices.clock->now();
  // A clock set back (by the sysop, or a time server's step) starts the idle
  // count again rather than stretching it.
  if (session.idle_since == 0 || now < session.idle_since) session.idle_since = now;
  int64_t end = session.idle_since + session.idle_seconds;
  if (now >= end) idle_out();
  // With a 300-second limit the lead is 60, so the warning comes at idle_since + 240; with 90
  // seconds the lead is 45.
  int64_t warning = end - idle_warning_lead();
  if (!session.idle_warned) {
    // Before the warning the wait ends at the warning moment, so the next call gives it.
    if (now < warning) return static_cast<int>(warning - now);
    session.idle_warned = true;
    idle_warning(end - now);
  }
  // After the warning the wait may last until the end, where the next call ends the call.
  return static_cast<int>(end - now);
}

void note_activity() {
  session.idle_since = devices.clock->now();
  session.idle_warned = false;
}

void currenttime() {
  pwhite("\n\r\n\r");
  pblue("Current Time Is ");
  session.extra = format("%s\n\r\n\r", date_text(devices.clock->now()).c_str());
  pwhite(session.extra);
}

void wait_for_input() {
  flush_output();
  platform::Keyboard& keyboard = local_keyboard();
  int idle_left = idle_seconds_left();
  if (idle_left < 0) {
    platform::wait_for_input(devices.line.get(), keyboard);
    return;
  }
  platform::wait_for_input(devices.line.get(), keyboard, *devices.clock, idle_left);
  // A timeout with nothing waiting leaves idle_since as it is, so the next wait warns or ends the
  // call.
  if ((devices.line && devices.line->input_waiting()) || keyboard.key_waiting()) note_activity();
}
