// The text files of the daily maintenance: the rankings bulletins, the six daily
// logs and the top-players lists, all written as DOS text.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "data/gamefiles.h"
#include "data/records.h"

// Replaces file `name` with `text`, each "\n" stored as CR LF. When the file
// cannot be written, prints "<name> could not be created (<cause>)\n" on `out`
// and returns false; the run goes on without it.
bool write_bulletin(const std::string& name, std::string_view text, std::ostream& out);

// Prints "<name> could not be created (<cause>)\n" on `out`, for a file that a
// status says cannot be written.
void report_unwritten(const std::string& name, const FileStatus& status, std::ostream& out);
