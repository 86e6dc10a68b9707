#include "utils/dailymaint/dailymaint.h"

#include <cstring>

#include "data/character_reset.h"
#include "data/gamefiles.h"
#include "data/gamelock.h"
#include "data/random.h"
#include "utils/arguments.h"
#include "utils/dailymaint/bulletins.h"
#include "utils/dailymaint/gremlins.h"
#include "utils/dailymaint/rankings.h"

namespace {

constexpr const char* kReset = "\x1b[0m";

constexpr const char* kUsage =
    "Usage: dailymaint\n"
    "The nightly event, run in the game directory: starts a new game day, lets the\n"
    "gremlins visit, restarts the daily logs, writes the rankings bulletins and\n"
    "counts down to the re-roll of the whole game. Callers may be playing: their\n"
    "saves wait for it and keep what it did.\n";

// The game files the run works on, all read whole before anything is written.
struct Game {
  character_rec characters[kSlots];
  cfg_rec cfg;
  config_rec config;
};

// Reports a file the run cannot use on `err`; the game's own notice for a
// missing file, when it has one, goes to `out` as before.
void report(const char* name, const FileStatus& status, const char* missing_notice,
            std::ostream& out, std::ostream& err) {
  if (status.kind == FileStatus::missing && missing_notice != nullptr) out << missing_notice;
  err << "dailymaint: " << file_problem(name, status) << "\n";
}

// Loads the three files the run needs and checks that every file it will replace
// can be. Returns false after reporting the first that cannot.
bool load_game(Game& game, std::ostream& out, std::ostream& err) {
  if (FileStatus s = load_characters(game.characters); !s) {
    report(kCharacterFile, s, "Notify Sysop --> Character file missing\n", out, err);
    return false;
  }
  if (FileStatus s = load_cfg(game.cfg); !s) {
    report(kCfgFile, s, "Notify Sysop --> Configuration File is Missing\n\r", out, err);
    return false;
  }
  if (std::string faults = cfg_faults(game.cfg); !faults.empty()) {
    err << "dailymaint: " << kCfgFile << ": " << faults << "\n";
    return false;
  }
  if (FileStatus s = load_config(game.config); !s) {
    report(kConfigFile, s, "Sysop --> Configuration file missing\n\n", out, err);
    return false;
  }
  const bool reroll_due = static_cast<int16_t>(game.config.rerolldays - 1) < 0;
  for (const char* name : {kCharacterFile, kConfigFile, reroll_due ? kBankFile : nullptr}) {
    if (name == nullptr) continue;
    if (FileStatus s = platform::check_replaceable(name); !s) {
      report(name, s, nullptr, out, err);
      return false;
    }
  }
  return true;
}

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
bool count_down(character_rec (&characters)[kSlots], config_rec& config, std::ostream& out,
                std::ostream& err) {
  config.rerolldays = static_cast<int16_t>(config.rerolldays - 1);
  if (config.rerolldays >= 0) return true;
  config.rerolldays = kStartingRerollDays;
  return reroll_game(characters, out, err);
}

}  // namespace

bool reroll_game(character_rec (&characters)[kSlots], std::ostream& out, std::ostream& err) {
  const std::vector<RankEntry> entries = rank_characters(characters);
  write_bulletin("top.asc", ascii_rankings(entries, true), out);
  write_bulletin("top.ans", ansi_rankings(entries, true), out);
  out << kReset;
  double bank[kSlots];
  for (int slot = 0; slot < kSlots; ++slot) {
    reroll_character(characters[slot]);
    bank[slot] = kStartingBankBalance;
  }
  if (FileStatus s = save_characters(characters); !s) {
    err << "dailymaint: " << file_problem(kCharacterFile, s) << "\n";
    return false;
  }
  if (FileStatus s = save_bank(bank); !s) {
    err << "dailymaint: " << file_problem(kBankFile, s) << "\n";
    return false;
  }
  return true;
}

int run_dailymaint(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  if (!arguments_known(args, {}, "dailymaint", kUsage, out, err)) return kExitUsage;
  GameLock lock;  // no call saves while the night's work is done
  if (!lock.held()) {
    err << "dailymaint: " << lock_problem(lock.error()) << "\n"
        << "dailymaint: nothing was changed\n";
    return kExitFailed;
  }
  reset_random();
  Game game;
  std::memset(&game, 0, sizeof game);
  if (!load_game(game, out, err)) {
    err << "dailymaint: nothing was changed\n";
    return kExitFailed;
  }
  daily_reset(game.characters, out);
  gremlins(game.characters, out);
  if (FileStatus s = save_characters(game.characters); !s) {
    err << "dailymaint: " << file_problem(kCharacterFile, s) << "\n"
        << "dailymaint: nothing was changed\n";
    return kExitFailed;
  }
  out << "Characters Updated Successfully With Gremlins\n\n";
  write_rankings(game.characters, game.cfg, out);
  restart_daily_logs(out);

  out << "Loading Configuration File....\n\n";
  out << "Updating Configuration File....\n\n";
  if (!count_down(game.characters, game.config, out, err)) return kExitFailed;
  if (FileStatus s = save_config(game.config); !s) {
    out << "FILE config.inf not found\n";
    err << "dailymaint: " << file_problem(kConfigFile, s) << "\n";
    return kExitFailed;
  }
  out << "Daily Maintenance Program has ran successful!!\n\n";
  return kExitDone;
}
