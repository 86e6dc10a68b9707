// Game files held in memory for the fuzz targets: every read of the process is
// answered from them (platform/read_hook.h), so a target hands the readers its
// bytes without touching the disk.
#pragma once

#include <map>
#include <string>

// Answers every read from `files` (keyed by name in lower case): a name that is
// not there is missing. Stays in force until replaced.
void serve_reads_from(std::map<std::string, std::string>& files);

// A new game's files, as newgame writes them, with a sane tharnvik.cfg and
// sysop.txt.
std::map<std::string, std::string> new_game_files();
