// The repair of a game directory: every finding of the check that can be
// mended is, after the files it changes are copied into a dated backup folder.
#pragma once

#include <ostream>
#include <string>

#include "utils/gamecheck/world_scan.h"

namespace gamecheck {

// REQUIRES: the game directory's lock is held.
// Finishes the step that a crash left unfinished (orvek.jnl), as the game's own
// programs do when they take the lock, saying so on `out`. Returns false, after
// saying why on `out`, when it cannot: a damaged record is left where it is,
// since the files may hold half of its step and only a backup can tell.
bool finish_step_left(std::ostream& out);

// REQUIRES: the game directory's lock is held, and no step is left unfinished.
// Mends what `scan` found, skipping the characters in play (and saying so):
// copies every file it will change or remove into `backup_dir` first (created
// when there is something to change), then changes them, one line per change on
// `out`. Returns false, after saying why on `err`, when a file could not be
// copied or written; the files already written stay written, and the backup
// holds them as they were.
bool repair_world(const Scan& scan, const std::string& backup_dir, std::ostream& out,
                  std::ostream& err);

// Returns a backup folder's name for the local time `now`:
// "gamecheck-backup-YYYYMMDD-HHMMSS", with "-2", "-3" … added when one of that
// name exists.
std::string backup_folder_name(time_t now);

}  // namespace gamecheck
