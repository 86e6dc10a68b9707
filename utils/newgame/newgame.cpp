#include "utils/newgame/newgame.h"

#include <cstring>

#include "data/character_reset.h"
#include "data/gamefiles.h"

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

// Returns the line typed by the sysop, without its line end; empty at end of input.
std::string read_answer(std::istream& in) {
  std::string line;
  std::getline(in, line);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

// Writes the four files in order, reporting on `out`. Returns the exit code.
int write_files(const character_rec (&characters)[kSlots], const double (&bank)[kSlots],
                std::ostream& out) {
  if (!save_characters(characters)) {
    out << "File doesn't exist\n" << kCharacterFile << " could not be created\n";
    return 1;
  }
  if (!save_bank(bank)) {
    out << kBankFile << " could not be created\n";
    return 1;
  }
  config_rec config;
  std::memset(&config, 0, sizeof config);
  config.rerolldays = kStartingRerollDays;
  set_text(config.lastcharacter, "Nobody");
  if (!save_config(config)) {
    out << "FILE config.inf not found\n";
    return 1;
  }
  out << "Configuration File Configured!!\n\n";
  out << "Creating a *NEW* VOTE.REC file\n\r";
  vote_rec votes = {};
  if (!save_votes(votes)) {
    out << kVoteFile << " could not be created\n";
    return 1;
  }
  return 0;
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

int run_newgame(std::istream& in, std::ostream& out, bool terminal) {
  character_rec characters[kSlots];
  double bank[kSlots];
  build_new_game(characters, bank);
  if (terminal) out << kClearScreen;
  out << "Lord " << std::flush;
  set_text(characters[0].name, sysop_character_name(read_answer(in)).c_str());
  if (terminal) out << kWhiteOnBlackWindow;
  out << "Writing    " << "Information " << text_of(characters[0].name) << "\n\r";
  int code = write_files(characters, bank, out);
  if (terminal) out << kRestoreTerminal;
  out << std::flush;
  return code;
}
