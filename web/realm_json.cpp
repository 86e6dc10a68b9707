/*
 * Builds realm.json from the same Realm as the page, writing the text by hand with a fixed key
 * order and one array item per line. Every string goes through json_text, which keeps texts as
 * they are rather than HTML-escaped, and counts are printed as integers. Each log entry becomes an
 * object built from its first two lines as plain text, with their colours dropped.
 */
#include <cmath>
#include <cstdio>
#include <ctime>

#include "web/escape.h"
#include "web/realm_page.h"

namespace web {
namespace {

// The version of realm.json's layout; raised when a field changes meaning.
constexpr int kFormat = 1;

// JSON has no NaN or infinity, so a non-finite value becomes null. Finite values print whole, so
// 250000 stays 250000.
std::string number(double value) {
  if (!std::isfinite(value)) return "null";
  char text[400];
  std::snprintf(text, sizeof text, "%.0f", value);
  return text;
}

// An overlong result gives an empty string, which "written" would then carry between its quotes.
std::string formatted(const std::tm& date, const char* format) {
  char text[100];
  size_t n = std::strftime(text, sizeof text, format, &date);
  return std::string(text, n);
}

// Joins the items as a JSON array, one per line.
template <typename Items, typename Item>
std::string array(const Items& items, Item item) {
  // Items are indented four spaces and the closing bracket two, fitting arrays that are values of
  // top-level keys. After the loop, first still true means nothing was written, so an empty range
  // gives "[]" on the same line.
  std::string json = "[";
  bool first = true;
  for (const auto& i : items) {
    json += (first ? "\n    " : ",\n    ") + item(i);
    first = false;
  }
  return json + (first ? "]" : "\n  ]");
}

// A missing line yields "" rather than failing, so a one-line entry gets an empty winner. plain()
// drops the ANSI colours.
std::string line_text(const LogEntry& entry, size_t n) {
  return json_text(n < entry.lines.size() ? entry.lines[n].plain() : std::string());
}

// Arena and joust logs share the game's two-line layout: the first line names both fighters and
// the second names the winner.
std::string duels(const std::vector<LogEntry>& entries) {
  return array(entries, [](const LogEntry& e) {
    return "{\"match\": " + line_text(e, 0) + ", \"winner\": " + line_text(e, 1) + "}";
  });
}

}  // namespace

// bbs is always written, as "" when none is set, while reroll_days becomes null when
// have_reroll_days is false.
std::string realm_json(const Realm& realm) {
  std::string json = "{\n  \"format\": " + std::to_string(kFormat) +
                     ",\n  \"game\": " + json_text(realm.game_name) +
                     ",\n  \"bbs\": " + json_text(realm.bbs_name) +
                     ",\n  \"written\": \"" + formatted(realm.date, "%Y-%m-%dT%H:%M:%S") +
                     "\",\n  \"reroll_days\": " +
                     (realm.have_reroll_days ? std::to_string(realm.reroll_days) : "null");
  json += ",\n  \"rankings\": " + array(realm.rankings, [](const RankedCharacter& c) {
            return "{\"rank\": " + std::to_string(c.rank) + ", \"name\": " + json_text(c.name) +
                   ", \"level\": " + std::to_string(c.level) +
                   ", \"experience\": " + number(c.experience) +
                   ", \"jousts_won\": " + std::to_string(c.joustwins) +
                   ", \"jousts_lost\": " + std::to_string(c.joustlosses) +
                   ", \"beaten_today\": " + (c.beaten_today ? "true" : "false") + "}";
          });
  json += ",\n  \"top_players\": " + array(realm.top_players, [](const TopPlayer& p) {
            return "{\"rank\": " + std::to_string(p.rank) + ", \"name\": " + json_text(p.name) +
                   ", \"level\": " + std::to_string(p.level) + "}";
          });
  // A caller entry is a name line, then a time line.
  json += ",\n  \"callers\": " + array(realm.callers, [](const LogEntry& e) {
            return "{\"name\": " + line_text(e, 0) + ", \"when\": " + line_text(e, 1) + "}";
          });
  json += ",\n  \"arena\": " + duels(realm.arena);
  json += ",\n  \"jousts\": " + duels(realm.jousts);
  // The vote object is always present, with an empty question and [] when there is no vote, unlike
  // the page, which drops that section.
  json += ",\n  \"vote\": {\"question\": " + json_text(realm.vote_question) + ", \"answers\": " +
          array(realm.vote_answers, [](const VoteAnswer& a) {
            return "{\"answer\": " + json_text(a.text) + ", \"votes\": " + std::to_string(a.votes) +
                   "}";
          }) +
          "}";
  return json + "\n}\n";
}

}  // namespace web
