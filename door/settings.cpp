/*
 * Reads four environment variables into the session, each through its own reader. A reader first
 * writes the default, then replaces it only for a value it recognises; any other value is reported
 * on the local screen. read_door_settings calls the readers in a fixed order, and idle_seconds_of
 * is the parser the tests also call.
 */
#include "door/settings.h"

#include <cmath>
#include <cstdlib>
#include <strings.h>

#include "door/session.h"
#include "door/terminal.h"

namespace {

constexpr double kDefaultIdleMinutes = 5;
constexpr double kLongestIdleMinutes = 24 * 60;

// Returns the value of `name`, or null when it is unset or empty.
const char* setting(const char* name) {
  const char* value = std::getenv(name);
  // An empty value counts as unset, so ORVEK_CHARSET= falls back to cp437 with no complaint.
  return value != nullptr && *value != '\0' ? value : nullptr;
}

void read_idle_limit() {
  // The default goes in before the lookup, so an unset or rejected value leaves 300 seconds rather
  // than a value from an earlier read.
  session.idle_seconds = static_cast<int>(kDefaultIdleMinutes * 60);
  const char* value = setting("ORVEK_IDLE_MINUTES");
  if (value == nullptr) return;
  int seconds = idle_seconds_of(value);
  if (seconds >= 0) {
    session.idle_seconds = seconds;
    return;
  }
  local_write(format("ORVEK_IDLE_MINUTES=%s is no number of minutes (0 to 1440); using 5\n\r", value));
}

void read_charset() {
  session.utf8 = false;
  const char* value = setting("ORVEK_CHARSET");
  // Comparisons ignore case, so UTF-8, utf8 and CP437 are all taken.
  if (value == nullptr || strcasecmp(value, "cp437") == 0) return;
  if (strcasecmp(value, "utf8") == 0 || strcasecmp(value, "utf-8") == 0) {
    session.utf8 = true;
    return;
  }
  local_write(format("ORVEK_CHARSET=%s is neither cp437 nor utf8; using cp437\n\r", value));
}

void read_door32_socket() {
  session.door32_socket = Door32Socket::by_comm_type;
  const char* value = setting("ORVEK_DOOR32_SOCKET");
  if (value == nullptr) return;
  if (strcasecmp(value, "yes") == 0) {
    session.door32_socket = Door32Socket::always;
  } else if (strcasecmp(value, "no") == 0) {
    session.door32_socket = Door32Socket::never;
  } else {
    local_write(format("ORVEK_DOOR32_SOCKET=%s is neither yes nor no; going by the comm type\n\r",
                       value));
  }
}

void read_door32_time() {
  session.door32_time = Door32Time::by_bbs;
  const char* value = setting("ORVEK_DOOR32_TIME");
  if (value == nullptr) return;
  if (strcasecmp(value, "minutes") == 0) {
    session.door32_time = Door32Time::minutes;
  } else if (strcasecmp(value, "seconds") == 0) {
    session.door32_time = Door32Time::seconds;
  } else {
    local_write(format("ORVEK_DOOR32_TIME=%s is neither minutes nor seconds; guessing from the BBS\n\r",
                       value));
  }
}

}  // namespace

int idle_seconds_of(const std::string& minutes) {
  const char* text = minutes.c_str();
  char* end = nullptr;
  double value = std::strtod(text, &end);
  // strtod must consume the whole text: "5min" stops at the m and "" consumes nothing, both giving
  // -1; "nan" and "inf" parse but fail isfinite.
  if (end == text || *end != '\0' || !std::isfinite(value) || value < 0 || value > kLongestIdleMinutes) {
    return -1;
  }
  // Rounded to whole seconds: 2.5 gives 150 and 0.05 gives 3.
  return static_cast<int>(std::lround(value * 60));
}

void read_door_settings() {
  read_idle_limit();
  read_charset();
  read_door32_socket();
  read_door32_time();
}
