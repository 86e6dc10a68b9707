// The check of a whole game directory (the working directory): every file the
// game uses, read and never written.
#pragma once

#include <string>
#include <vector>

#include "data/journal.h"
#include "data/records.h"
#include "data/world_check.h"

namespace gamecheck {

// A character whose caller is playing now.
struct InPlay {
  int slot;
  std::string character;  // printable
  std::string caller;     // the BBS user name, printable
};

struct Scan {
  std::vector<Finding> findings;
  std::vector<InPlay> in_play;
};

// True when the working directory holds a game: charac.inf or tharnvik.cfg, in
// any letter case.
bool is_game_directory();

// Checks every file of the game directory: the data files (a wrong size, a file
// that is not a regular file or cannot be read, every field against what play
// can produce), tharnvik.cfg's settings, THARNVIK.GBL's bet, sysop.txt, the
// daily logs and the bulletins, the lock file, temporary files of saves that
// were killed, a step left unfinished by a crash (orvek.jnl); and which
// characters are in play now.
Scan scan_world();

// True when slot `slot` of charac.inf is in play in `scan`.
bool slot_in_play(const Scan& scan, int slot);

}  // namespace gamecheck
