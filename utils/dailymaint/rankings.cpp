/*
 * Builds the experience ranking lists as text: a title, a heading line, then one line per entry
 * numbered from 1 in the order given, with the name and level. The ANSI form colours the title,
 * heading and each part of an entry with escape codes, and the ASCII form carries none.
 */
#include "utils/dailymaint/rankings.h"

namespace {

constexpr const char* kBlue = "\x1b[34m";
constexpr const char* kOnYellow = "\x1b[43m";
constexpr const char* kWhite = "\x1b[37m";
constexpr const char* kCyan = "\x1b[36m";
constexpr const char* kRed = "\x1b[31m";
constexpr const char* kReset = "\x1b[0m";

// The dots after a rank: one fewer from rank 10 on, so the names line up.
const char* dots_after(int rank) { return rank < 10 ? ".............." : "............."; }

std::string level_text(int16_t level) { return "(Level " + std::to_string(level) + ")\n"; }

}  // namespace

std::string ascii_rankings(const std::vector<RankEntry>& entries, bool top_players) {
  // Only the ASCII top-players title is indented, by eleven spaces; the ladder title starts at the
  // margin.
  std::string text = top_players ? std::string("           ") + kTopPlayersTitle : kLadderTitle;
  text += "\n\nRanking        Characters Name\n";
  int rank = 0;
  for (const RankEntry& e : entries) {
    ++rank;
    // Rank 9 gives "9" plus fourteen dots, rank 10 gives "10" plus thirteen, so both names start
    // in column 16.
    text += std::to_string(rank) + dots_after(rank) + e.name + " " + level_text(e.level);
  }
  return text;
}

std::string ansi_rankings(const std::vector<RankEntry>& entries, bool top_players) {
  std::string text = std::string(kBlue) + kOnYellow;
  text += top_players ? kTopPlayersTitle : kLadderTitle;
  text += std::string(kReset) + "\n\n";
  text += std::string(kBlue) + "Ranking        " + kCyan + "Characters Name\n";
  int rank = 0;
  for (const RankEntry& e : entries) {
    ++rank;
    text += kBlue + std::to_string(rank) + kWhite + dots_after(rank) + kCyan + e.name + " " +
            kRed + level_text(e.level);
  }
  // The reset follows the last entry's newline, so the red of the levels does not carry past the
  // list.
  return text + kReset;
}
