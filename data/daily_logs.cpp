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
  return std::string(1 + std::max(0, 38 - n / 2), ' ') + text;
}

bool append_daily_log(const char* name, const std::string& text) {
  GameLock lock;  // held or not, the entry is written
  return static_cast<bool>(platform::append_file(name, platform::to_dos_text(text)));
}
