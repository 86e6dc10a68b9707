/*
 * Builds index.html from a Realm as one string. realm_html joins the head, a banner, the rankings
 * table, the top-players list, today's logs, the vote and a footer, in that order. Every text
 * taken from the game files goes through html_text. Log lines go through ansi_line_html, so their
 * colours become class names. The head's Content-Security-Policy allows only inline style and
 * data: images, and the style sheet comes from page_style, so the page fetches nothing else. A
 * section with nothing to show is either dropped (top players, vote) or replaced by a fixed note
 * (rankings, each log).
 */
#include <cstdio>
#include <ctime>

#include "web/escape.h"
#include "web/realm_page.h"

namespace web {
namespace {

// Colours of the rankings bulletin: blue on yellow title, blue ranks, cyan
// names, red levels.
constexpr const char* kTitleClasses = "f4 g3";
// The class names reuse the ANSI colour digits: fN for foreground N and gN for background N. So
// "f4 g3" is what ESC[34m ESC[43m becomes in the logs' own lines.
constexpr const char* kRankClass = "f4";
constexpr const char* kNameClass = "f6";
constexpr const char* kLevelClass = "f1";

// Prints with no decimals and no exponent, so 250000 shows as 250000 rather than 2.5e+05. The
// 400-byte buffer holds even the largest finite double written out in full.
std::string number(double value) {
  char text[400];
  std::snprintf(text, sizeof text, "%.0f", value);
  return text;
}

// strftime returns 0 when the result would not fit in 100 bytes, and that gives an empty string
// rather than a partial one.
std::string formatted(const std::tm& date, const char* format) {
  char text[100];
  size_t n = std::strftime(text, sizeof text, format, &date);
  return std::string(text, n);
}

// The title gets " on <bbs>" only when a BBS name is set, and both parts are escaped.
std::string head(const Realm& realm) {
  std::string title = html_text(realm.game_name);
  if (!realm.bbs_name.empty()) title += " on " + html_text(realm.bbs_name);
  // default-src 'none' blocks scripts, fonts and fetches. The data:, icon link gives browsers a
  // favicon without a request to the server.
  return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
         "<meta name=\"color-scheme\" content=\"light dark\">\n"
         "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
         "style-src 'unsafe-inline'; img-src data:\">\n"
         "<title>" + title + "</title>\n<link rel=\"icon\" href=\"data:,\">\n"
         "<style>" + page_style() + "</style>\n</head>\n";
}

std::string banner(const Realm& realm) {
  std::string html = "<header>\n<h1>" + html_text(realm.game_name) + "</h1>\n";
  if (!realm.bbs_name.empty()) {
    html += "<p class=\"bbs\">A door game on <strong>" + html_text(realm.bbs_name) +
            "</strong></p>\n";
  }
  // The datetime attribute carries the ISO form and the visible text spells it out. The fixture's
  // date gives 2026-12-13T10:30 and "Sunday 13 December 2026, 10:30". %A reads tm_wday, not the
  // day of the month.
  html += "<p class=\"when\"><time datetime=\"" + formatted(realm.date, "%Y-%m-%dT%H:%M") +
          "\">" + formatted(realm.date, "%A %d %B %Y, %H:%M") + "</time>";
  // The count shows only when config.inf was read. When it was not, have_reroll_days is false and
  // no misleading zero appears.
  if (realm.have_reroll_days) {
    html += " &middot; <span>Days until the re-roll: " + std::to_string(realm.reroll_days) +
            "</span>";
  }
  return html + "</p>\n</header>\n";
}

// The name cell is a row-header th, and each td carries data-label naming its column. The ternary
// finishes the last cell's opening tag: a beaten character gets class "beaten f1" and the word
// beaten, and everyone else gets plain "unbeaten".
std::string ranking_row(const RankedCharacter& c) {
  std::string rank = std::to_string(c.rank);
  return "<tr><td class=\"rank " + std::string(kRankClass) + "\" data-label=\"Rank\">" + rank +
         "</td><th scope=\"row\" class=\"name " + kNameClass + "\">" + html_text(c.name) +
         "</th><td class=\"n " + kLevelClass + "\" data-label=\"Level\">" +
         std::to_string(c.level) + "</td><td class=\"n\" data-label=\"Experience\">" +
         number(c.experience) + "</td><td class=\"n\" data-label=\"Jousts won\">" +
         std::to_string(c.joustwins) + "</td><td class=\"n\" data-label=\"Jousts lost\">" +
         std::to_string(c.joustlosses) + "</td><td data-label=\"Arena today\"" +
         (c.beaten_today ? " class=\"beaten f1\">beaten" : ">unbeaten") + "</td></tr>\n";
}

// With nobody in play the table gives way to a note, so the section and its title still appear.
std::string rankings(const Realm& realm) {
  std::string html = "<section id=\"rankings\">\n<h2><span class=\"title " +
                     std::string(kTitleClasses) + "\">Ye Old Ladder Squire</span></h2>\n";
  if (realm.rankings.empty()) return html + "<p class=\"none\">Nobody plays yet.</p>\n</section>\n";
  html +=
      "<table class=\"ranks\">\n<thead><tr><th scope=\"col\">Rank</th>"
      "<th scope=\"col\">Character</th><th scope=\"col\">Level</th>"
      "<th scope=\"col\">Experience</th><th scope=\"col\">Jousts won</th>"
      "<th scope=\"col\">Jousts lost</th><th scope=\"col\">Arena today</th></tr></thead>\n<tbody>\n";
  // Rows keep the order and rank numbers load_realm gave them; nothing is sorted here.
  for (const RankedCharacter& c : realm.rankings) html += ranking_row(c);
  return html + "</tbody>\n</table>\n</section>\n";
}

// An empty list means no re-roll yet, so the whole section is left out instead of shown empty.
std::string top_players(const Realm& realm) {
  if (realm.top_players.empty()) return {};
  std::string html = "<section id=\"top-players\">\n<h2><span class=\"title " +
                     std::string(kTitleClasses) +
                     "\">Top players of the last re-roll</span></h2>\n<ol class=\"top\">\n";
  for (const TopPlayer& p : realm.top_players) {
    html += "<li><span class=\"" + std::string(kRankClass) + "\">" + std::to_string(p.rank) +
            ".</span> <span class=\"name " + kNameClass + "\">" + html_text(p.name) +
            "</span> <span class=\"" + kLevelClass + "\">(Level " + std::to_string(p.level) +
            ")</span></li>\n";
  }
  return html + "</ol>\n</section>\n";
}

// title and nothing are fixed strings from news and go in unescaped. Only the log lines, which
// carry callers' names, pass through ansi_line_html.
std::string log_list(const char* title, const std::vector<LogEntry>& entries,
                     const char* nothing) {
  std::string html = "<h3>" + std::string(title) + "</h3>\n";
  if (entries.empty()) return html + "<p class=\"none\">" + nothing + "</p>\n";
  html += "<ul class=\"log\">\n";
  for (const LogEntry& entry : entries) {
    html += "<li>";
    for (size_t i = 0; i < entry.lines.size(); ++i) {
      // An entry's lines share one list item, joined by <br>. A two-line game entry (match, then
      // winner) thus reads as one block.
      html += (i == 0 ? "" : "<br>") + ansi_line_html(entry.lines[i]);
    }
    html += "</li>\n";
  }
  return html + "</ul>\n";
}

// Unlike the top players and the vote, the three logs always appear, each with its own note when
// empty.
std::string news(const Realm& realm) {
  return "<section id=\"today\">\n<h2>Today in the realm</h2>\n" +
         log_list("Who called", realm.callers, "Nobody has called today.") +
         log_list("The Mystical Arena", realm.arena, "No duels today.") +
         log_list("The jousting arena", realm.jousts, "No jousts today.") + "</section>\n";
}

std::string vote(const Realm& realm) {
  // The section is skipped only when there is neither a question nor any answer.
  if (realm.vote_question.empty() && realm.vote_answers.empty()) return {};
  int total = 0;
  // Negative counts add nothing to the total. Votes of 3, 1 and 0 give a meter max of 4.
  for (const VoteAnswer& a : realm.vote_answers) total += a.votes > 0 ? a.votes : 0;
  std::string html = "<section id=\"vote\">\n<h2>The vote</h2>\n<p class=\"question\">" +
                     html_text(realm.vote_question) + "</p>\n<ul class=\"vote\">\n";
  for (const VoteAnswer& a : realm.vote_answers) {
    const int votes = a.votes > 0 ? a.votes : 0;
    // The plural is used for every count but exactly one ("1 vote", "0 votes"). The same text is
    // the meter's fallback content.
    const std::string count = std::to_string(a.votes) + (a.votes == 1 ? " vote" : " votes");
    html += "<li>" + html_text(a.text) + " &mdash; " + count + "<meter min=\"0\" max=\"" +
            std::to_string(total > 0 ? total : 1) + "\" value=\"" + std::to_string(votes) +
            "\">" + count + "</meter></li>\n";
  }
  return html + "</ul>\n</section>\n";
}

// The only link to another file points at realm.json, the page's data written beside it.
std::string footer(const Realm& realm) {
  return "<footer>\n<p>Written " + formatted(realm.date, "%d %B %Y, %H:%M") +
         ", after the last call or the nightly event. The same data: "
         "<a href=\"realm.json\">realm.json</a>.</p>\n</footer>\n";
}

}  // namespace

// top_players and vote may return empty strings and then leave no trace between the other
// sections.
std::string realm_html(const Realm& realm) {
  return head(realm) + "<body>\n" + banner(realm) + "<main>\n" + rankings(realm) +
         top_players(realm) + news(realm) + vote(realm) + "</main>\n" + footer(realm) +
         "</body>\n</html>\n";
}

}  // namespace web
