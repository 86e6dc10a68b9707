// The loaders of every game file, and what reads their records, on arbitrary
// bytes: the first byte picks the file that holds the rest of the input, the
// other files are a new game's. The tables loaded are checked (cfg_faults),
// merged as a save merges them, and handed to the daily maintenance, which
// reads them again and works on every record.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

#include "data/gamefiles.h"
#include "data/merge.h"
#include "fuzz/memory_files.h"
#include "utils/dailymaint/dailymaint.h"

namespace {

const char* const kFiles[] = {kCharacterFile, kBankFile,  kConfigFile,   kCfgFile,
                              kMonsterFile,   kVoteFile,  kGambleFile,   kSysopFile};

// The daily maintenance writes its files: into a scratch directory of its own,
// removed when the fuzzer ends.
void enter_scratch_directory() {
  static bool entered = false;
  if (entered) return;
  static char dir[] = "/tmp/orvek-fuzz-records-XXXXXX";
  if (mkdtemp(dir) == nullptr || chdir(dir) != 0) std::abort();
  std::atexit([] { std::filesystem::remove_all(dir); });
  entered = true;
}

std::string lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  enter_scratch_directory();
  static std::map<std::string, std::string> files;
  files = new_game_files();
  serve_reads_from(files);
  const char* name = kFiles[data[0] % std::size(kFiles)];
  files[lower(name)] = std::string(reinterpret_cast<const char*>(data) + 1, size - 1);

  static character_rec characters[kSlots], merged[kSlots];
  static double bank[kSlots], merged_bank[kSlots];
  config_rec config{};
  cfg_rec cfg{};
  monster_rec monster{};
  vote_rec votes{};
  float limit = 0;
  std::string sysop;
  bool whole[kSlots] = {};
  if (load_characters(characters)) {
    static character_rec fresh[kSlots];
    for (character_rec& c : fresh) c = characters[0];
    merge_characters(fresh, characters, characters, whole, merged);
    merge_characters(characters, fresh, characters, whole, merged);
  }
  if (load_bank(bank)) {
    double zero[kSlots] = {};
    merge_bank(zero, bank, bank, whole, merged_bank);
    merge_bank(bank, zero, bank, whole, merged_bank);
  }
  if (load_config(config)) merge_config(config, config_rec{}, config);
  if (load_cfg(cfg)) cfg_faults(cfg);
  for (int n = 0; n < kMonsters; ++n) load_monster(n, monster);
  load_votes(votes);
  load_gamble_limit(limit);
  load_sysop_name(sysop);

  std::ostringstream out, err;
  const std::string args[] = {"dailymaint"};
  run_dailymaint(std::span<const std::string>(args, 1), out, err);
  return 0;
}
