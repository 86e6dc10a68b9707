#include "utils/dailymaint/bulletins.h"

#include "data/gamefiles.h"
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

struct DailyLog {
  const char* name;
  std::string text;
};

}  // namespace

bool write_bulletin(const std::string& name, std::string_view text, std::ostream& out) {
  if (platform::replace_file(name, platform::to_dos_text(text))) return true;
  out << name << " could not be created\n";
  return false;
}

std::string rankings_base(const cfg_rec& cfg) {
  std::string base(text_of(cfg.bulletinpath));
  base += text_of(cfg.rankingsname);
  for (char& c : base) {
    if (c == '\\') c = '/';
  }
  return base;
}

void restart_daily_logs(std::ostream& out) {
  const DailyLog logs[] = {
      {"jousts.asc", kJoustHeading},
      {"jousts.ans", std::string(kRed) + kJoustHeading},
      {"userlog.asc", kUserLogHeading},
      {"userlog.ans", std::string(kRed) + kUserLogHeading + kReset},
      {"mystical.asc", kArenaHeading},
      {"mystical.ans", std::string(kRed) + kArenaHeading + kReset},
  };
  for (const DailyLog& log : logs) write_bulletin(log.name, log.text, out);
}
