#include "utils/newgame/newgame.h"

#include <cstring>

#include "data/character_reset.h"
#include "data/gamefiles.h"
#include "data/gamelock.h"
#include "data/journal.h"
#include "utils/arguments.h"

namespace {

// Default character names by slot; slot 0's is completed by the sysop.
constexpr const char* kDefaultNames[kSlots] = {
    "Lord ",        "Evil Bane",     "Rafe Tallowby", "Mesowithme", "Matahorn",
    "My Wife",      "Lady Pimsel",   "Ostin Varrow",  "Vericon",    "Thoriac",
    "Bottled Dead", "Carcus",        "Denatapo",      "The Master", "Qusilos",
    "The Out Sider", "Killer",       "Sin Bad",       "Helic",      "Marlo Quenby",
};

constexpr size_t kLongestAnswer = 24;  // "Lord " + 24 characters fill the 30-byte name

constexpr const char* kClearScreen = "\x1b[2J\x1b[H";
constexpr const char* kWhiteOnBlackWindow = "\x1b[0;37;40m\x1b[1;24r\x1b[2J\x1b[H";
// Back to the terminal's colours and full-screen scrolling, cursor kept in place.
constexpr const char* kRestoreTerminal = "\x1b[0m\x1b" "7\x1b[r\x1b" "8";

constexpr const char* kUsage =
    "Usage: newgame [--yes]\n"
    "Starts a new game in the current directory (the game directory): writes\n"
    "charac.inf, bank.inf, config.inf and vote.rec, replacing the whole world.\n"
    "Asks for the name of the sysop's character (\"Lord <name>\").\n"
    "  --yes   replace an existing game without asking for YES first\n";

// The files of a game, in the order they are written.
constexpr const char* kGameFiles[] = {kCharacterFile, kBankFile, kConfigFile, kVoteFile};

// Reports `problem` on `err` as the reason nothing was written.
int refuse(const std::string& problem, std::ostream& err) {
  if (!problem.empty()) err << "newgame: " << problem << "\n";
  err << "newgame: nothing was changed\n";
  return kExitFailed;
}

// Returns why the four files could not all be replaced, or "" when they can.
std::string replace_problem() {
  for (const char* name : kGameFiles) {
    if (FileStatus s = platform::check_replaceable(name); !s) return file_problem(name, s);
  }
  return "";
}

// True when any file of a game is here, in any letter case.
bool game_exists() {
  for (const char* name : kGameFiles) {
    std::string ignored;
    if (platform::read_file_range(name, 0, 0, ignored).kind != FileStatus::missing) return true;
  }
  return false;
}

// Returns the line typed by the sysop, without its line end; empty at end of input.
std::string read_answer(std::istream& in) {
  std::string line;
  std::getline(in, line);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

template <typename T>
std::string bytes_of(const T& table) {
  return std::string(reinterpret_cast<const char*>(&table), sizeof table);
}

// Writes the four files as one step, reporting on `out`. Returns the exit code.
int write_files(const character_rec (&characters)[kSlots], const double (&bank)[kSlots],
                std::ostream& out, std::ostream& err) {
  GameLock lock;  // no call saves in between
  if (!lock.held()) {
    err << "newgame: " << lock.problem() << "\n";
    return kExitFailed;
  }
  config_rec config;
  std::memset(&config, 0, sizeof config);
  config.rerolldays = kStartingRerollDays;
  set_text(config.lastcharacter, "Nobody");
  vote_rec votes = {};
  std::string failed;
  if (FileStatus s = replace_files({{kCharacterFile, bytes_of(characters)},
                                    {kBankFile, bytes_of(bank)},
                                    {kConfigFile, bytes_of(config)},
                                    {kVoteFile, bytes_of(votes)}},
                                   &failed);
      !s) {
    err << "newgame: " << file_problem(failed, s) << "\n";
    if (failed == kJournalFile) err << "newgame: nothing was changed\n";
    return kExitFailed;
  }
  out << "Configuration File Configured!!\n\n";
  out << "Creating a *NEW* VOTE.REC file\n\r";
  return kExitDone;
}

}  // namespace

std::string sysop_character_name(std::string_view answer) {
  return "Lord " + std::string(answer.substr(0, kLongestAnswer));
}

void build_new_game(character_rec (&characters)[kSlots], double (&bank)[kSlots]) {
  for (int slot = 0; slot < kSlots; ++slot) {
    characters[slot] = new_game_character(kDefaultNames[slot]);
    bank[slot] = kStartingBankBalance;
  }
  characters[0].inuse = kSysopSlotInUse;
}

int run_newgame(std::span<const std::string> args, std::istream& in, std::ostream& out,
                std::ostream& err, bool terminal) {
  if (!arguments_known(args, {"--yes"}, "newgame", kUsage, out, err)) return kExitUsage;
  if (std::string problem = replace_problem(); !problem.empty()) return refuse(problem, err);
  if (!has_flag(args, "--yes") && game_exists()) {
    out << "a game exists here; type YES to overwrite it: " << std::flush;
    if (read_answer(in) != "YES") return refuse("", err);
  }
  character_rec characters[kSlots];
  double bank[kSlots];
  build_new_game(characters, bank);
  if (terminal) out << kClearScreen;
  out << "Lord " << std::flush;
  set_text(characters[0].name, sysop_character_name(read_answer(in)).c_str());
  if (terminal) out << kWhiteOnBlackWindow;
  out << "Writing    " << "Information " << text_of(characters[0].name) << "\n\r";
  int code = write_files(characters, bank, out, err);
  if (terminal) out << kRestoreTerminal;
  out << std::flush;
  return code;
}
