/*
 * Gathers everything the realm's web page shows from the game directory's files into one Realm.
 * load_realm fills each part independently: a file that cannot be read leaves its part empty, and
 * the rest is still loaded. Rankings come from the character records through rank_characters. The
 * top players and the three logs are parsed from ANSI files: logs are split into entries by
 * log_entries, and the top players come from the fixed layout that top_players_of expects. The
 * vote comes from the configuration and the vote counts.
 */
#include "web/realm.h"

#include <charconv>

#include "data/daily_logs.h"
#include "data/gamefiles.h"
#include "data/ranking.h"
#include "platform/files.h"

namespace web {
namespace {

constexpr const char* kTopPlayersFile = "top.ans";

std::vector<AnsiLine> read_ansi_file(const char* name) {
  std::string bytes;
  // A missing or unreadable file gives no lines, so its part of the page stays empty.
  if (!platform::read_file(name, bytes)) return {};
  return parse_ansi(bytes);
}

// True when `text` is one of the daily logs' headings, blanks aside.
bool is_heading(const std::string& text) {
  for (const DailyLog& log : daily_logs()) {
    // Only the heading's first line is compared, with its leading blanks stripped as parse_ansi
    // strips a line's.
    std::string heading = log.heading.substr(0, log.heading.find('\n'));
    size_t start = heading.find_first_not_of(' ');
    if (start != std::string::npos && heading.substr(start) == text) return true;
  }
  return false;
}

std::vector<RankedCharacter> rankings_of(const character_rec (&characters)[kSlots]) {
  std::vector<RankedCharacter> ranked;
  for (const RankEntry& entry : rank_characters(characters)) {
    const character_rec& c = characters[entry.slot];
    if (c.inuse == 0) continue;
    // Ranks count only the slots in use, so they run 1, 2, 3 without gaps even where
    // rank_characters lists empty slots.
    ranked.push_back({static_cast<int>(ranked.size()) + 1, entry.name, c.level, c.experience,
                      c.joustwins, c.joustlosses, c.dead == 'Y'});
  }
  return ranked;
}

// Reads a whole decimal number (with an optional '-') from the front of `text`.
bool take_number(std::string_view& text, int& value) {
  // from_chars accepts a leading '-' but no '+' or blanks; on failure `text` is left unchanged.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end == text.data()) return false;
  text.remove_prefix(static_cast<size_t>(end - text.data()));
  return true;
}

void read_vote(Realm& realm) {
  cfg_rec cfg;
  if (!load_cfg(cfg)) return;
  realm.vote_question = std::string(text_of(cfg.votequestion));
  vote_rec votes{};
  load_votes(votes);  // no vote.rec yet: no votes
  for (int i = 0; i < 5; ++i) {
    std::string answer(text_of(cfg.votechoices[i]));
    // Empty choices are skipped, but the count is still read at index i, so each answer keeps its
    // own count.
    if (!answer.empty()) realm.vote_answers.push_back({answer, votes.votes[i]});
  }
}

}  // namespace

// Blank lines close the current entry, and heading lines are skipped without closing it. Example:
// "A", "B", "", "C" give the entries [A, B] and [C].
std::vector<LogEntry> log_entries(const std::vector<AnsiLine>& lines) {
  std::vector<LogEntry> entries;
  bool open = false;
  for (const AnsiLine& line : lines) {
    if (line.runs.empty()) {
      open = false;
      continue;
    }
    if (is_heading(line.plain())) continue;
    if (!open) entries.emplace_back();
    entries.back().lines.push_back(line);
    open = true;
  }
  return entries;
}

std::vector<TopPlayer> top_players_of(const std::vector<AnsiLine>& lines) {
  constexpr std::string_view kLevel = " (Level ";
  std::vector<TopPlayer> players;
  for (const AnsiLine& line : lines) {
    const std::string text = line.plain();
    std::string_view rest = text;
    int rank = 0;
    if (!take_number(rest, rank) || rank < 1) continue;
    // The dots fill the gap after the rank, so names line up: "1" takes 14 dots and "10" takes 13,
    // and both reach column 15. Example: "1" and 14 dots, then "Bob (Level 12)", gives rank 1,
    // name Bob, level 12.
    const size_t dots = rank < 10 ? 14 : 13;
    if (rest.size() < dots || rest.substr(0, dots).find_first_not_of('.') != std::string::npos) {
      continue;
    }
    rest.remove_prefix(dots);
    // rfind takes the last " (Level ", so a name that contains those words still parses.
    size_t level_at = rest.rfind(kLevel);
    if (level_at == std::string_view::npos || !rest.ends_with(')')) continue;
    std::string_view level_text = rest.substr(level_at + kLevel.size());
    level_text.remove_suffix(1);
    int level = 0;
    // The level must fill everything up to the closing ')'.
    if (!take_number(level_text, level) || !level_text.empty()) continue;
    if (level_at == 0) continue;  // an empty slot
    players.push_back({rank, std::string(rest.substr(0, level_at)), level});
  }
  return players;
}

Realm load_realm(const std::tm& date, const std::string& bbs_name) {
  Realm realm;
  realm.game_name = kGameName;
  realm.bbs_name = bbs_name;
  realm.date = date;
  character_rec characters[kSlots];
  if (load_characters(characters)) realm.rankings = rankings_of(characters);
  config_rec config;
  if (load_config(config)) {
    // The flag tells a missing config file apart from a reroll period of zero days.
    realm.have_reroll_days = true;
    realm.reroll_days = config.rerolldays;
  }
  realm.top_players = top_players_of(read_ansi_file(kTopPlayersFile));
  realm.callers = log_entries(read_ansi_file("userlog.ans"));
  realm.arena = log_entries(read_ansi_file("mystical.ans"));
  realm.jousts = log_entries(read_ansi_file("jousts.ans"));
  read_vote(realm);
  return realm;
}

}  // namespace web
