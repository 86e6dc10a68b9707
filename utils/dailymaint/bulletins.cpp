#include "utils/dailymaint/bulletins.h"

#include "data/daily_logs.h"
#include "data/gamefiles.h"
#include "platform/files.h"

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
  for (const DailyLog& log : daily_logs()) write_bulletin(log.name, log.heading, out);
}
