/*
 * Serves game files from a map in memory for the fuzz targets and builds a new game's set of them.
 * serve_reads_from installs a read hook that looks up each path in lower case and returns the
 * slice asked for. new_game_files makes each file from the raw bytes of its record, keyed in lower
 * case so the hook finds it.
 */
#include "fuzz/memory_files.h"

#include <algorithm>
#include <cctype>

#include "data/character_reset.h"
#include "data/gamefiles.h"
#include "platform/read_hook.h"

namespace {

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

template <typename T>
std::string bytes_of(const T& value) {
  return std::string(reinterpret_cast<const char*>(&value), sizeof value);
}

}  // namespace

// The hook keeps a reference to files, so the map must outlive the hook; the targets keep theirs
// static.
void serve_reads_from(std::map<std::string, std::string>& files) {
  platform::set_read_hook([&files](const std::string& path, uint64_t offset, size_t count,
                                   std::string& out) -> FileStatus {
    auto found = files.find(lower(path));
    if (found == files.end()) return {FileStatus::missing};
    const std::string& bytes = found->second;
    // A read at or past the end returns an empty string, and a read that runs past the end is cut
    // short by substr.
    out = offset >= bytes.size() ? std::string() : bytes.substr(offset, count);
    return {};
  });
}

std::map<std::string, std::string> new_game_files() {
  character_rec characters[kSlots];
  for (character_rec& c : characters) c = new_game_character("Slot");
  double bank[kSlots];
  std::fill(std::begin(bank), std::end(bank), kStartingBankBalance);
  config_rec config{};
  config.rerolldays = kStartingRerollDays;
  set_text(config.lastcharacter, "Nobody");
  cfg_rec cfg{};
  cfg.gamesperday = 3;
  cfg.joustspercall = 3;
  cfg.fightspercall = 20;
  cfg.slotlevel = 3;
  cfg.casinolevel = 5;
  set_text(cfg.rankingsname, "rankings");
  vote_rec votes{};
  // The gamble file holds only this float's bytes.
  float limit = 1000;
  return {
      {lower(kCharacterFile), bytes_of(characters)},
      {lower(kBankFile), bytes_of(bank)},
      {lower(kConfigFile), bytes_of(config)},
      {lower(kCfgFile), bytes_of(cfg)},
      {lower(kVoteFile), bytes_of(votes)},
      {lower(kGambleFile), bytes_of(limit)},
      {lower(kSysopFile), "Sysop\r\n"},
  };
}
