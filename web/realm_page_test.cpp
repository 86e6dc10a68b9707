// The realm's web files for a fixture realm: what they hold, and that every
// text from a caller, the sysop or a BBS shows only as itself.
#include "web/realm_page.h"

#include <gtest/gtest.h>


#include "data/test_support.h"
#include "tests/support/json.h"
#include "web/escape.h"
#include "web/realm_fixture.h"

namespace {

using test_support::GameDir;

TEST(Escape, CallerTextsShowOnlyAsThemselves) {
  struct Case {
    std::string cp437;
    std::string html;
    std::string json;
  };
  const Case cases[] = {
      {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;",
       "\"\\u003cscript\\u003ealert(1)\\u003c/script\\u003e\""},
      {"Tom & \"Jerry\"", "Tom &amp; &quot;Jerry&quot;", "\"Tom \\u0026 \\\"Jerry\\\"\""},
      {"O'Brien \\ back", "O&#39;Brien \\ back", "\"O'Brien \\\\ back\""},
      {"\xC9\xCD\xBB\xB0\xB1\xB2\xDB\xDC\xDF", "╔═╗░▒▓█▄▀", "\"╔═╗░▒▓█▄▀\""},
      {"caf\x82 \x9C", "café £", "\"café £\""},
      {std::string("a\0b\x01", 4), "a b☺", "\"a b☺\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(web::html_text(c.cp437), c.html) << c.cp437;
    EXPECT_EQ(web::json_text(c.cp437), c.json) << c.cp437;
  }
}

TEST(AnsiText, ColoursBecomeClassesAndTheCentringGoes) {
  struct Case {
    std::string ans;
    std::vector<std::string> html;  // one per line
  };
  // Each case is .ans text and the HTML of each line it parses into. Centring and trailing spaces
  // go, and SGR colours become classes. Bold adds hi and 22 removes it. Clear-screen and cursor
  // codes vanish, nothing after the \x1a byte is read, and a trailing colour code alone makes no
  // line.
  const Case cases[] = {
      {"\x1b[32m      Gandalf\r\n\x1b[31m   Sun Dec 13\x1b[0m\r\n",
       {"<span class=\"f2\">Gandalf</span>", "<span class=\"f1\">Sun Dec 13</span>"}},
      {"\x1b[34m\x1b[43mTitle\x1b[0m plain", {"<span class=\"f4 g3\">Title</span> plain"}},
      {"\x1b[1;36mbright\x1b[22m dim\x1b[2J\x1b[10;5H", {"<span class=\"f6 hi\">bright</span>"
                                                         "<span class=\"f6\"> dim</span>"}},
      {"\x1b[35m<b>&\x1b[0m\x1a after the end", {"<span class=\"f5\">&lt;b&gt;&amp;</span>"}},
      {"\xDB\xDB  \r\n\r\n\x1b[31m", {"██", ""}},
  };
  for (const Case& c : cases) {
    std::vector<web::AnsiLine> lines = web::parse_ansi(c.ans);
    std::vector<std::string> html;
    for (const web::AnsiLine& line : lines) html.push_back(web::ansi_line_html(line));
    EXPECT_EQ(html, c.html) << c.ans;
  }
}

// SetUp writes the fixture before each test. The BBS name given to load_realm matches the one the
// fixture saves, and it holds characters that need escaping.
class RealmPage : public ::testing::Test {
 protected:
  void SetUp() override { web_fixture::write_realm("web"); }
  web::Realm realm() { return web::load_realm(web_fixture::date(), "The <Dragon's> Lair & Grill"); }

  GameDir dir;
};

// Checks load_realm against the fixture. The rankings are ordered by experience with free slots
// left out. The second-ranked character, whose record has dead set to 'Y', is reported as beaten
// today along with its stats.
TEST_F(RealmPage, TheRealmIsReadFromTheGameFiles) {
  web::Realm r = realm();
  std::vector<std::string> names;
  for (const web::RankedCharacter& c : r.rankings) names.push_back(c.name);
  EXPECT_EQ(names, web_fixture::ranked_names) << "every character in play, free slots left out";
  EXPECT_EQ(r.rankings[1].rank, 2);
  EXPECT_EQ(r.rankings[1].level, 9);
  EXPECT_EQ(r.rankings[1].joustwins, 7);
  EXPECT_EQ(r.rankings[1].joustlosses, 2);
  EXPECT_TRUE(r.rankings[1].beaten_today);
  EXPECT_FALSE(r.rankings[0].beaten_today);
  EXPECT_TRUE(r.have_reroll_days);
  EXPECT_EQ(r.reroll_days, 42);
  // top.ans has three ranked lines, but the third has a blank name, so two entries remain.
  ASSERT_EQ(r.top_players.size(), 2u) << "the empty slot's line is left out";
  EXPECT_EQ(r.top_players[1].name, web_fixture::kJerry);
  EXPECT_EQ(r.top_players[1].level, 6);
  // userlog.ans opens with the daily heading, which log_entries skips, leaving the two callers.
  ASSERT_EQ(r.callers.size(), 2u) << "the log's heading is no entry";
  EXPECT_EQ(r.callers[1].lines[0].plain(), web_fixture::kJerry);
  EXPECT_EQ(r.callers[1].lines[1].plain(), "Sun Dec 13 10:20:00 2026");
  ASSERT_EQ(r.jousts.size(), 1u);
  EXPECT_EQ(r.jousts[0].lines[1].plain(), web_fixture::kBoxed);
  // tharnvik.cfg sets three choices, and the third has no recorded votes, so it reads 0.
  ASSERT_EQ(r.vote_answers.size(), 3u);
  EXPECT_EQ(r.vote_answers[0].votes, 3);
  EXPECT_EQ(r.vote_answers[2].votes, 0);
}

// With every game file removed each part is empty, yet both generators still work: the JSON parses
// with reroll_days null, and the page shows its empty-section notes.
TEST_F(RealmPage, MissingFilesLeaveTheirPartsEmpty) {
  for (const char* name : {"charac.inf", "config.inf", "top.ans", "userlog.ans", "mystical.ans",
                           "jousts.ans", "tharnvik.cfg", "vote.rec"}) {
    std::remove(name);
  }
  web::Realm r = realm();
  EXPECT_TRUE(r.rankings.empty());
  EXPECT_FALSE(r.have_reroll_days);
  EXPECT_TRUE(r.top_players.empty());
  EXPECT_TRUE(r.callers.empty());
  EXPECT_TRUE(r.vote_answers.empty());
  test_json::Value json;
  EXPECT_TRUE(test_json::parse(web::realm_json(r), json));
  EXPECT_EQ(json["reroll_days"].kind, test_json::Value::null);
  std::string html = web::realm_html(r);
  EXPECT_NE(html.find("Nobody plays yet."), std::string::npos);
  EXPECT_NE(html.find("Nobody has called today."), std::string::npos);
}

// Parsed strings must equal the fixture's raw names, so the JSON holds no HTML entities, and the
// CP437 name arrives as UTF-8.
TEST_F(RealmPage, TheJsonHoldsTheRealmWithTheTextsAsTheyAre) {
  const std::string text = web::realm_json(realm());
  test_json::Value json;
  test_json::Parser parser(text);
  ASSERT_TRUE(parser.parse(json)) << "invalid JSON at " << parser.error_at << ":\n" << text;
  EXPECT_EQ(text.find('<'), std::string::npos) << "no raw < even inside strings";
  EXPECT_EQ(json["format"].num, 1);
  EXPECT_EQ(json["game"].text, "Tharnviks");
  EXPECT_EQ(json["bbs"].text, "The <Dragon's> Lair & Grill");
  EXPECT_EQ(json["written"].text, "2026-12-13T10:30:00");
  EXPECT_EQ(json["reroll_days"].num, 42);
  const test_json::Value& ranks = json["rankings"];
  ASSERT_EQ(ranks.items.size(), web_fixture::ranked_names.size());
  for (size_t i = 0; i < ranks.items.size(); ++i) {
    std::string expected = web_fixture::ranked_names[i];
    if (expected == web_fixture::kBoxed) expected = web_fixture::kBoxedUtf8;
    EXPECT_EQ(ranks[i]["name"].text, expected);
    EXPECT_EQ(ranks[i]["rank"].num, static_cast<double>(i + 1));
  }
  EXPECT_EQ(ranks[0]["experience"].num, 250000);
  EXPECT_EQ(ranks[1]["beaten_today"].flag, true);
  EXPECT_EQ(ranks[1]["jousts_won"].num, 7);
  EXPECT_EQ(ranks[1]["jousts_lost"].num, 2);
  EXPECT_EQ(json["top_players"][0]["name"].text, "Old Champion");
  EXPECT_EQ(json["top_players"][0]["level"].num, 14);
  EXPECT_EQ(json["callers"][0]["name"].text, web_fixture::kScript);
  EXPECT_EQ(json["callers"][0]["when"].text, "Sun Dec 13 10:00:00 2026");
  EXPECT_EQ(json["arena"][0]["match"].text,
            std::string(web_fixture::kScript) + " vs. " + web_fixture::kJerry);
  EXPECT_EQ(json["arena"][0]["winner"].text, web_fixture::kScript);
  EXPECT_EQ(json["jousts"][0]["winner"].text, web_fixture::kBoxedUtf8);
  EXPECT_EQ(json["vote"]["question"].text, "Should <b>dragons</b> & \"trolls\" roam?");
  EXPECT_EQ(json["vote"]["answers"][0]["answer"].text, "Yes");
  EXPECT_EQ(json["vote"]["answers"][0]["votes"].num, 3);
}

// Every hostile text must appear only as entities, and nothing may load from elsewhere.
TEST_F(RealmPage, ThePageEscapesEveryTextAndLoadsNothing) {
  const std::string html = web::realm_html(realm());
  // The only elements a caller could have smuggled in: there is no script, and
  // every "<" of a text arrives as &lt;.
  EXPECT_EQ(html.find("<script"), std::string::npos);
  EXPECT_EQ(html.find("<b>dragons"), std::string::npos);
  EXPECT_NE(html.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
  EXPECT_NE(html.find("Tom &amp; &quot;Jerry&quot;"), std::string::npos);
  EXPECT_NE(html.find("The &lt;Dragon&#39;s&gt; Lair &amp; Grill"), std::string::npos);
  EXPECT_NE(html.find("Should &lt;b&gt;dragons&lt;/b&gt; &amp; &quot;trolls&quot; roam?"),
            std::string::npos);
  EXPECT_NE(html.find(web_fixture::kBoxedUtf8), std::string::npos);
  // Nothing comes from elsewhere: no source, style sheet, import or font, and
  // the only link is realm.json beside it.
  for (const char* outside : {"src=", "http:", "https:", "url(", "@import", "//"}) {
    EXPECT_EQ(html.find(outside), std::string::npos) << outside;
  }
  // Collects every href value; only the data:, icon and the realm.json link may appear.
  std::vector<std::string> hrefs;
  const std::string kHref = "href=\"";
  // Searching again from at + 1 moves past the match just found, so each href is collected once.
  for (size_t at = html.find(kHref); at != std::string::npos; at = html.find(kHref, at + 1)) {
    size_t start = at + kHref.size();
    hrefs.push_back(html.substr(start, html.find('"', start) - start));
  }
  EXPECT_EQ(hrefs, (std::vector<std::string>{"data:,", "realm.json"}));
  // The fixture's tm_wday of 0 is what makes %A print Sunday.
  EXPECT_NE(html.find("Sunday 13 December 2026, 10:30"), std::string::npos);
  EXPECT_NE(html.find("Days until the re-roll: 42"), std::string::npos);
}

// The bulletin's ANSI colours must carry over as classes: the title's f4 g3, the cyan names, and
// the logs' green match and red winner lines. The style sheet must define the colour classes and
// hold its dark-mode and narrow-screen rules.
TEST_F(RealmPage, TheBulletinsColoursCarryOver) {
  const std::string html = web::realm_html(realm());
  EXPECT_NE(html.find("<span class=\"title f4 g3\">Ye Old Ladder Squire</span>"), std::string::npos);
  EXPECT_NE(html.find("<th scope=\"row\" class=\"name f6\">Gandalf the Exceedingly Grey</th>"),
            std::string::npos);
  EXPECT_NE(html.find("<span class=\"f2\">Tom &amp; &quot;Jerry&quot; vs. "), std::string::npos)
      << "the log's green match line";
  EXPECT_NE(html.find("<span class=\"f1\">&lt;script&gt;alert(1)&lt;/script&gt;</span>"),
            std::string::npos)
      << "the log's red winner line";
  for (const char* rule : {".f1{color:var(--f1)}", "@media (prefers-color-scheme:dark)",
                           "@media (max-width:44em)"}) {
    EXPECT_NE(html.find(rule), std::string::npos) << rule;
  }
}

}  // namespace
