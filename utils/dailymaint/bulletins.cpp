/*
 * Writes the maintenance run's text files whole, as DOS text. When a file cannot be made, it
 * prints one line naming the file and the cause, and the caller goes on without it.
 */
#include "utils/dailymaint/bulletins.h"

#include <cstring>

#include "data/daily_logs.h"
#include "data/gamefiles.h"
#include "platform/files.h"

// The cause is the system's message for the saved errno when the status is unwritable, and
// platform::describe's wording (such as "not a regular file") for other kinds.
void report_unwritten(const std::string& name, const FileStatus& status, std::ostream& out) {
  out << name << " could not be created ("
      << (status.kind == FileStatus::unwritable ? std::strerror(status.error)
                                                : platform::describe(status))
      << ")\n";
}

bool write_bulletin(const std::string& name, std::string_view text, std::ostream& out) {
  FileStatus status = platform::replace_file(name, platform::to_dos_text(text));
  if (status) return true;
  report_unwritten(name, status, out);
  return false;
}

