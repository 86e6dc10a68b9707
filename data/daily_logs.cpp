/*
 * Holds the six daily logs' headings, centres and appends log lines, and reads the arena log back.
 * Appends take the game directory's lock, so an entry falls between the steps of the nightly
 * restart of daily_logs() and not inside them. arena_victor_over scans mystical.asc line by line,
 * judging each line by the one before it.
 */
#include "data/daily_logs.h"

#include <algorithm>

#include "data/gamelock.h"
#include "platform/files.h"

namespace {

constexpr const char* kRed = "\x1b[31m";
constexpr const char* kReset = "\x1b[0m";

constexpr const char* kJoustHeading =
    "                   T h a r n v i k s   J o u s t   W i n s\n\n\n";
constexpr const char* kUserLogHeading =
    "                     T h a r n v i k s   U s e r   L o g\n\n\n";
constexpr const char* kArenaHeading =
    "                    M y s t i c a l   A r e n a   W i n s\n\n\n";

// Returns `line` without the spaces that centred it.
std::string uncentred(const std::string& line) {
  size_t start = line.find_first_not_of(' ');
  // An empty or all-space line becomes empty, and arena_victor_over never takes an empty line as a
  // victor.
  return start == std::string::npos ? "" : line.substr(start);
}

}  // namespace

const std::vector<DailyLog>& daily_logs() {
  // The joust log's ANSI form has no reset after its heading.
  static const std::vector<DailyLog> logs = {
      {"jousts.asc", kJoustHeading},
      {"jousts.ans", std::string(kRed) + kJoustHeading},
      {"userlog.asc", kUserLogHeading},
      {"userlog.ans", std::string(kRed) + kUserLogHeading + kReset},
      {"mystical.asc", kArenaHeading},
      {"mystical.ans", std::string(kRed) + kArenaHeading + kReset},
  };
  return logs;
}

std::string centred(const std::string& text) {
  int n = static_cast<int>(text.size());
  // A 10-character text gets 1 + 38 - 5 = 34 spaces; from 76 characters on, only the single
  // leading space remains.
  return std::string(1 + std::max(0, 38 - n / 2), ' ') + text;
}

bool append_daily_log(const char* name, const std::string& text) {
  // Held or not, the entry is written; charac.inf is not read.
  GameLock lock(kLockWaitMs, GameLock::Unfinished::finish, GameLock::Published::latest);
  return static_cast<bool>(platform::append_file(name, platform::to_dos_text(text)));
}

std::string arena_victor_over(const std::string& loser) {
  std::string bytes;
  if (!platform::read_file("mystical.asc", bytes)) return "";
  const std::string text = platform::from_dos_text(bytes);
  const std::string beaten = " vs. " + loser;
  std::string victor, previous;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = uncentred(text.substr(start, end - start));
    // A line counts only when the line before it ends in " vs. <loser>" and is longer than that
    // suffix, so it names a challenger.
    const bool challenged = previous.size() > beaten.size() &&
                            previous.compare(previous.size() - beaten.size(), beaten.size(), beaten) == 0;
    // The loser's own name is never taken as victor; each later match overwrites `victor`, so the
    // last duel of the day wins.
    if (challenged && !line.empty() && line != loser) victor = line;
    previous = line;
    start = end + 1;
  }
  return victor;
}
