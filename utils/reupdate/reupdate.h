// The second daily update: clears every character's arena defeat again.
#pragma once

#include <ostream>

// The whole program: loads charac.inf, sets `dead` to 'N' in all 20 records and
// writes the file back, printing its progress to `out`. A missing charac.inf or a
// failed save stops it with the file unchanged. Returns the exit code, always 0.
int run_reupdate(std::ostream& out);
