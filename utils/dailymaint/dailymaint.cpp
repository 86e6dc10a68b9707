#include "utils/dailymaint/dailymaint.h"

#include <cstring>

#include "data/character_reset.h"
#include "data/gamefiles.h"
#include "data/random.h"
#include "utils/dailymaint/bulletins.h"
#include "utils/dailymaint/gremlins.h"
#include "utils/dailymaint/rankings.h"

namespace {

constexpr const char* kReset = "\x1b[0m";

void write_rankings(const character_rec (&characters)[kSlots], const cfg_rec& cfg,
                    std::ostream& out) {
  const std::string base = rankings_base(cfg);
  const std::vector<RankEntry> entries = rank_characters(characters);
  out << "Making ASCII Rankings File\n";
  if (write_bulletin(base + ".asc", ascii_rankings(entries, false), out)) {
    out << "Rankings ASCII File Ran Successfully!!\n\n";
  }
  out << "Making ANSI Rankings File\n";
  bool written = write_bulletin(base + ".ans", ansi_rankings(entries, false), out);
  out << kReset;
  if (written) out << "Rankings ANSI File Ran Successfully!!\n\n";
}

// Counts the days down and re-rolls when they run out. Returns false when the
// run must stop before config.inf is written.
bool count_down(character_rec (&characters)[kSlots], config_rec& config, std::ostream& out) {
  config.rerolldays = static_cast<int16_t>(config.rerolldays - 1);
  if (config.rerolldays >= 0) return true;
  config.rerolldays = kStartingRerollDays;
  return reroll_game(characters, out);
}

}  // namespace

bool reroll_game(character_rec (&characters)[kSlots], std::ostream& out) {
  const std::vector<RankEntry> entries = rank_characters(characters);
  write_bulletin("top.asc", ascii_rankings(entries, true), out);
  write_bulletin("top.ans", ansi_rankings(entries, true), out);
  out << kReset;
  double bank[kSlots];
  for (int slot = 0; slot < kSlots; ++slot) {
    reroll_character(characters[slot]);
    bank[slot] = kStartingBankBalance;
  }
  if (!save_characters(characters)) {
    out << kCharacterFile << " could not be created\n";
    return false;
  }
  if (!save_bank(bank)) {
    out << kBankFile << " could not be created\n";
    return false;
  }
  return true;
}

int run_dailymaint(std::ostream& out) {
  reset_random();
  character_rec characters[kSlots];
  std::memset(characters, 0, sizeof characters);
  if (!load_characters(characters)) {
    out << "Notify Sysop --> Character file missing";
    return 0;
  }
  cfg_rec cfg;
  std::memset(&cfg, 0, sizeof cfg);
  if (!load_cfg(cfg)) {
    out << "Notify Sysop --> Configuration File is Missing\n\r";
    return 0;
  }
  daily_reset(characters, out);
  gremlins(characters, out);
  if (!save_characters(characters)) return 0;
  out << "Characters Updated Successfully With Gremlins\n\n";
  write_rankings(characters, cfg, out);
  restart_daily_logs(out);

  out << "Loading Configuration File....\n\n";
  config_rec config;
  std::memset(&config, 0, sizeof config);
  if (!load_config(config)) {
    out << "Sysop --> Configuration file missing\n\n";
    return 0;
  }
  out << "Updating Configuration File....\n\n";
  if (!count_down(characters, config, out)) return 0;
  if (!save_config(config)) {
    out << "FILE config.inf not found\n";
    return 0;
  }
  out << "Daily Maintenance Program has ran successful!!\n\n";
  return 0;
}
