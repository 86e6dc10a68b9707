// What the realm's web pages show, gathered from the game directory (the
// working directory): the rankings, the top players of the last re-roll,
// today's logs and the vote.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "web/ansi_text.h"

namespace web {

// A character in play, in the order of the rankings bulletin.
struct RankedCharacter {
  int rank;  // 1 first
  std::string name;  // CP437, as in charac.inf
  int16_t level;
  double experience;
  int16_t joustwins;
  int16_t joustlosses;
  bool beaten_today;  // beaten in the Mystical Arena today
};

// A line of the top-players list of the last re-roll (top.ans).
struct TopPlayer {
  int rank;
  std::string name;  // CP437
  int level;
};

// One entry of a daily log: its lines (two in the game's own logs).
struct LogEntry {
  std::vector<AnsiLine> lines;
};

struct VoteAnswer {
  std::string text;  // CP437
  int16_t votes;
};

struct Realm {
  std::string game_name;  // the realm's own name
  std::string bbs_name;   // CP437; empty when the sysop set none
  std::tm date{};         // local date and time of the pages
  bool have_reroll_days = false;
  int16_t reroll_days = 0;  // "Days Until Re-Roll", from config.inf
  std::vector<RankedCharacter> rankings;
  std::vector<TopPlayer> top_players;  // empty: no re-roll yet
  std::vector<LogEntry> callers;       // userlog.ans
  std::vector<LogEntry> arena;         // mystical.ans
  std::vector<LogEntry> jousts;        // jousts.ans
  std::string vote_question;           // CP437; empty: no vote
  std::vector<VoteAnswer> vote_answers;
};

// The realm's own name, as its logs and lists call it.
inline constexpr const char* kGameName = "Tharnviks";

// Reads the realm from the game directory's files at `date`: charac.inf,
// config.inf, tharnvik.cfg, vote.rec, the three .ans logs and top.ans. A file
// that is missing or cannot be read leaves its part empty. The caller holds the
// game directory's lock, so no file is read half-written.
Realm load_realm(const std::tm& date, const std::string& bbs_name);

// Returns the entries of a daily log: its lines grouped at the empty lines, the
// heading the daily maintenance starts it with left out.
std::vector<LogEntry> log_entries(const std::vector<AnsiLine>& lines);

// Returns the entries of a top-players list's lines ("1..............Name (Level 3)").
// Lines of any other form, and the empty slots' lines, are left out.
std::vector<TopPlayer> top_players_of(const std::vector<AnsiLine>& lines);

}  // namespace web
