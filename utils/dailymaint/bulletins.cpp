#include "utils/dailymaint/bulletins.h"

#include <cstring>

#include "data/daily_logs.h"
#include "data/gamefiles.h"
#include "platform/files.h"

bool write_bulletin(const std::string& name, std::string_view text, std::ostream& out) {
  FileStatus status = platform::replace_file(name, platform::to_dos_text(text));
  if (status) return true;
  out << name << " could not be created ("
      << (status.kind == FileStatus::unwritable ? std::strerror(status.error)
                                                : platform::describe(status))
      << ")\n";
  return false;
}

void restart_daily_logs(std::ostream& out) {
  for (const DailyLog& log : daily_logs()) write_bulletin(log.name, log.heading, out);
}
