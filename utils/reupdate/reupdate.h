// The second daily update: clears every character's arena defeat again.
#pragma once

#include <ostream>
#include <span>
#include <string>

// The whole program with its arguments `args`: loads charac.inf, sets `dead` to
// 'N' in all 20 records and writes the file back, printing its progress to
// `out`. A charac.inf that cannot be read whole, or a failed save, stops it with
// the cause on `err` and the file unchanged. Returns the exit code: 0 done, 1
// failed, 2 usage (--help or an unknown argument).
int run_reupdate(std::span<const std::string> args, std::ostream& out, std::ostream& err);
