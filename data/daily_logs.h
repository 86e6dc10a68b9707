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
