// The six daily logs (joust, user and arena logs, plain and ANSI) and the heading
// each holds at the start of a game day. The game appends to them during the day.
#pragma once

#include <string>
#include <vector>

struct DailyLog {
  const char* name;
  std::string heading;  // "\n" line ends; stored as CR LF
};

// Returns the six logs in the order the daily maintenance restarts them.
const std::vector<DailyLog>& daily_logs();

// Returns `text` preceded by the spaces that centre it on an 80-column line: a
// text of n characters gets 1 + max(0, 38 - n / 2) of them.
std::string centred(const std::string& text);

// Appends `text` ("\n" line ends, stored as CR LF) to the log `name`, creating it
// when missing, under the game directory's lock so that it never comes between
// the steps of the nightly restart of the logs (when the lock cannot be had in
// time it is appended all the same). A log that cannot be appended to is
// skipped: returns false and the game goes on.
bool append_daily_log(const char* name, const std::string& text);

// Returns the name of the winner of today's last duel of the arena log
// (mystical.asc) in which the character named `loser` was challenged and
// beaten; empty when the log names none.
std::string arena_victor_over(const std::string& loser);
