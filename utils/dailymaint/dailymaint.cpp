#include "utils/dailymaint/dailymaint.h"

#include <algorithm>
#include <cstring>
#include <sstream>

#include "data/character_reset.h"
#include "data/daily_logs.h"
#include "data/gamefiles.h"
#include "data/gamelock.h"
#include "data/journal.h"
#include "data/random.h"
#include "data/world_check.h"
#include "platform/clock.h"
#include "utils/arguments.h"
#include "utils/dailymaint/bulletins.h"
#include "utils/dailymaint/gremlins.h"
#include "utils/dailymaint/rankings.h"
#include "web/publish.h"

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

// Returns true when the records the night works on hold only values play can
// produce; otherwise names each value on `err` and returns false.
bool world_sound(const Game& game, std::ostream& err) {
  std::string sysopname;
  load_sysop_name(sysopname);
  std::vector<Finding> findings;
  check_characters(game.characters, sysopname, findings);
  check_config(game.config, findings);
  double bank[kSlots];
  if (load_bank(bank)) check_bank(bank, game.characters, findings);
  if (!any_damage(findings)) return true;
  for (const Finding& f : findings) {
    if (f.damage) err << "dailymaint: " << finding_line(f) << "\n";
  }
  err << "dailymaint: the game holds values no play can produce; gamecheck shows them and\n"
         "dailymaint: gamecheck --repair mends them\n";
  return false;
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

// The night's changes of the game files, made in memory and then saved as one
// step: charac.inf, config.inf, bank.inf at a re-roll, and the daily logs.
struct Night {
  character_rec ranked[kSlots];  // the characters after the gremlins, before a re-roll
  bool reroll = false;
  double bank[kSlots];
  std::vector<FileChange> changes;
};

// Counts the days down and, when they run out, re-rolls every slot and
// balance in memory.
void count_down(Game& game, Night& night) {
  game.config.rerolldays = static_cast<int16_t>(game.config.rerolldays - 1);
  if (game.config.rerolldays >= 0) return;
  game.config.rerolldays = kStartingRerollDays;
  night.reroll = true;
  reroll_game(game.characters, night.bank);
}

template <typename T>
std::string bytes_of(const T& table) {
  return std::string(reinterpret_cast<const char*>(&table), sizeof table);
}

// The files of the step. A daily log that cannot be replaced is said on `out`
// and left out: the night goes on without it, as it always has.
void gather(const Game& game, Night& night, std::ostream& out) {
  night.changes.push_back({kCharacterFile, bytes_of(game.characters)});
  if (night.reroll) night.changes.push_back({kBankFile, bytes_of(night.bank)});
  night.changes.push_back({kConfigFile, bytes_of(game.config)});
  for (const DailyLog& log : daily_logs()) {
    const std::string name = platform::resolve_path(log.name);
    if (FileStatus s = platform::check_replaceable(name); !s) {
      report_unwritten(log.name, s, out);
      continue;
    }
    night.changes.push_back({name, platform::to_dos_text(log.heading)});
  }
}

void write_top_players(const character_rec (&characters)[kSlots], std::ostream& out) {
  const std::vector<RankEntry> entries = rank_characters(characters);
  write_bulletin("top.asc", ascii_rankings(entries, true), out);
  write_bulletin("top.ans", ansi_rankings(entries, true), out);
  out << kReset;
}

}  // namespace

void reroll_game(character_rec (&characters)[kSlots], double (&bank)[kSlots]) {
  for (int slot = 0; slot < kSlots; ++slot) {
    reroll_character(characters[slot]);
    bank[slot] = kStartingBankBalance;
  }
}

int run_dailymaint(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  if (!arguments_known(args, {}, "dailymaint", kUsage, out, err)) return kExitUsage;
  GameLock lock;  // no call saves while the night's work is done
  if (!lock.held()) {
    err << "dailymaint: " << lock.problem() << "\n"
        << "dailymaint: nothing was changed\n";
    return kExitFailed;
  }
  reset_random();
  Game game;
  std::memset(&game, 0, sizeof game);
  if (!load_game(game, out, err) || !world_sound(game, err)) {
    err << "dailymaint: nothing was changed\n";
    return kExitFailed;
  }
  Night night;
  daily_reset(game.characters, out);
  gremlins(game.characters, out);
  std::copy(std::begin(game.characters), std::end(game.characters), std::begin(night.ranked));
  count_down(game, night);
  std::ostringstream unwritten_logs;
  gather(game, night, unwritten_logs);
  std::string failed;
  if (FileStatus s = replace_files(night.changes, &failed); !s) {
    err << "dailymaint: " << file_problem(failed, s) << "\n"
        << "dailymaint: nothing was changed\n";
    return kExitFailed;
  }
  out << "Characters Updated Successfully With Gremlins\n\n";
  write_rankings(night.ranked, game.cfg, out);
  out << unwritten_logs.str();
  out << "Loading Configuration File....\n\n";
  out << "Updating Configuration File....\n\n";
  if (night.reroll) write_top_players(night.ranked, out);
  out << "Daily Maintenance Program has ran successful!!\n\n";
  platform::SystemClock clock;
  web::publish_realm(clock.local_time(clock.now()), "dailymaint", err);
  return kExitDone;
}
