/*
 * Checks the idle-minutes parser against a table of texts, and the four environment settings as
 * read_door_settings reads them, each case in a fresh call harness. Variables are set or unset per
 * case and all are unset at the end, so later tests start from the defaults.
 */
#include "door/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "door/devices.h"
#include "door/session.h"
#include "tests/support/call_harness.h"

namespace {

TEST(DoorSettings, IdleMinutes) {
  struct Case {
    const char* minutes;
    int seconds;
  } cases[] = {{"5", 300},   {"0", 0},     {"2.5", 150},  {"0.05", 3},   {"1440", 86400},
               {"1441", -1}, {"-1", -1},   {"abc", -1},   {"5min", -1},  {"", -1},
               {"nan", -1},  {"inf", -1}};
  // The text is streamed with any failure so the failing case is named.
  for (const Case& c : cases) EXPECT_EQ(idle_seconds_of(c.minutes), c.seconds) << c.minutes;
}

TEST(DoorSettings, ReadFromTheEnvironmentWithDefaults) {
  struct Case {
    const char* idle;     // null: unset
    const char* charset;  // null: unset
    int idle_seconds;
    bool utf8;
    // An empty complaint means row 1 of the local screen must stay blank, showing that nothing was
    // reported.
    const char* complaint;  // on the local screen, or ""
  } cases[] = {
      {nullptr, nullptr, 300, false, ""},
      {"0", "utf8", 0, true, ""},
      {"10", "UTF-8", 600, true, ""},
      {"2", "cp437", 120, false, ""},
      {"soon", nullptr, 300, false, "ORVEK_IDLE_MINUTES=soon is no number of minutes (0 to 1440); using 5"},
      {nullptr, "latin1", 300, false, "ORVEK_CHARSET=latin1 is neither cp437 nor utf8; using cp437"},
  };
  for (const Case& c : cases) {
    CallHarness call;
    // A null field unsets the variable, so one table covers both the defaults and explicit values.
    c.idle ? setenv("ORVEK_IDLE_MINUTES", c.idle, 1) : unsetenv("ORVEK_IDLE_MINUTES");
    c.charset ? setenv("ORVEK_CHARSET", c.charset, 1) : unsetenv("ORVEK_CHARSET");
    // Read after both variables are in place; each reader writes its default first, so the
    // previous case leaves nothing behind.
    read_door_settings();
    EXPECT_EQ(session.idle_seconds, c.idle_seconds) << c.idle;
    EXPECT_EQ(session.utf8, c.utf8) << c.charset;
    if (*c.complaint) {
      EXPECT_TRUE(CallHarness::screen_shows(c.complaint)) << c.complaint;
    } else {
      EXPECT_EQ(devices.screen.text(1), "");
    }
  }
  // Left unset so other tests in the process read the defaults.
  unsetenv("ORVEK_IDLE_MINUTES");
  unsetenv("ORVEK_CHARSET");
}

TEST(DoorSettings, Door32SocketAndTime) {
  struct Case {
    const char* socket;  // ORVEK_DOOR32_SOCKET; null: unset
    const char* time;    // ORVEK_DOOR32_TIME; null: unset
    Door32Socket door32_socket;
    Door32Time door32_time;
    const char* complaint;  // on the local screen, or ""
  } cases[] = {
      {nullptr, nullptr, Door32Socket::by_comm_type, Door32Time::by_bbs, ""},
      {"yes", "seconds", Door32Socket::always, Door32Time::seconds, ""},
      {"No", "MINUTES", Door32Socket::never, Door32Time::minutes, ""},
      {"1", nullptr, Door32Socket::by_comm_type, Door32Time::by_bbs,
       "ORVEK_DOOR32_SOCKET=1 is neither yes nor no; going by the comm type"},
      {nullptr, "hours", Door32Socket::by_comm_type, Door32Time::by_bbs,
       "ORVEK_DOOR32_TIME=hours is neither minutes nor seconds; guessing from the BBS"},
  };
  for (const Case& c : cases) {
    CallHarness call;
    c.socket ? setenv("ORVEK_DOOR32_SOCKET", c.socket, 1) : unsetenv("ORVEK_DOOR32_SOCKET");
    c.time ? setenv("ORVEK_DOOR32_TIME", c.time, 1) : unsetenv("ORVEK_DOOR32_TIME");
    read_door_settings();
    EXPECT_EQ(session.door32_socket, c.door32_socket) << c.socket;
    EXPECT_EQ(session.door32_time, c.door32_time) << c.time;
    // A rejected value keeps the default and shows its complaint; the unset and valid cases must
    // leave the screen clear.
    if (*c.complaint) {
      EXPECT_TRUE(CallHarness::screen_shows(c.complaint)) << c.complaint;
    } else {
      EXPECT_EQ(devices.screen.text(1), "");
    }
  }
  // Mixed-case values such as No and MINUTES were accepted above, since the readers compare with
  // strcasecmp.
  unsetenv("ORVEK_DOOR32_SOCKET");
  unsetenv("ORVEK_DOOR32_TIME");
}

}  // namespace
