// A small realm for the web pages' tests, written into the working directory:
// characters with hostile and CP437 names, today's logs in the game's own
// layout, a top-players list, the vote, and orvek.cfg naming the web directory.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "data/daily_logs.h"
#include "data/gamefiles.h"
#include "data/orvek_settings.h"
#include "platform/files.h"

namespace web_fixture {

inline constexpr const char* kScript = "<script>alert(1)</script>";
inline constexpr const char* kJerry = "Tom & \"Jerry\"";
// A name with CP437 box and block characters: a double frame and a full block.
inline constexpr const char* kBoxed = "\xC9\xCD\xDB Box \xDB\xCD\xBB";
inline constexpr const char* kBoxedUtf8 = "╔═█ Box █═╗";

struct Character {
  int slot;
  const char* name;
  double experience;
  int16_t level;
  int16_t wins;
  int16_t losses;
  char dead;
};

// The characters in play, and where they rank (by experience).
inline const std::vector<Character>& characters() {
  static const std::vector<Character> list = {
      {0, "Lord Arthur", 120, 2, 0, 0, 'N'},
      {3, kScript, 99999, 9, 7, 2, 'Y'},
      {5, kJerry, 1500, 5, 3, 4, 'N'},
      {7, kBoxed, 300, 3, 0, 1, 'N'},
      {11, "Gandalf the Exceedingly Grey", 250000, 12, 11, 0, 'N'},
  };
  return list;
}

// Names in the order of the rankings.
inline const std::vector<std::string> ranked_names = {
    "Gandalf the Exceedingly Grey", kScript, kJerry, kBoxed, "Lord Arthur"};

inline std::string ansi_entry(const std::string& first, const std::string& second) {
  return "\x1b[32m" + centred(first) + "\n\x1b[31m" + centred(second) + "\x1b[0m\n\n";
}

inline void write_log(const char* name, const std::vector<std::string>& entries) {
  std::string text;
  for (const DailyLog& log : daily_logs()) {
    if (std::string(log.name) == name) text = log.heading;
  }
  for (size_t i = 0; i + 1 < entries.size(); i += 2) text += ansi_entry(entries[i], entries[i + 1]);
  platform::replace_file(name, platform::to_dos_text(text));
}

// Writes the realm into the working directory; the pages go to `webdir`.
inline void write_realm(const std::string& webdir) {
  character_rec table[kSlots] = {};
  for (int slot = 0; slot < kSlots; ++slot) {
    set_text(table[slot].name, ("Free Slot " + std::to_string(slot)).c_str());
    table[slot].dead = 'N';
    table[slot].level = 1;
  }
  for (const Character& c : characters()) {
    character_rec& r = table[c.slot];
    set_text(r.name, c.name);
    r.inuse = c.slot == 0 ? 89 : 1;
    r.experience = c.experience;
    r.level = c.level;
    r.joustwins = c.wins;
    r.joustlosses = c.losses;
    r.dead = c.dead;
  }
  save_characters(table);
  config_rec config{};
  config.rerolldays = 42;
  save_config(config);
  cfg_rec cfg{};
  set_text(cfg.rankingsname, "rankings");
  set_text(cfg.votequestion, "Should <b>dragons</b> & \"trolls\" roam?");
  set_text(cfg.votechoices[0], "Yes");
  set_text(cfg.votechoices[1], "No");
  set_text(cfg.votechoices[2], "Only on Sundays");
  save_cfg(cfg);
  vote_rec votes{};
  votes.votes[0] = 3;
  votes.votes[1] = 1;
  save_votes(votes);
  write_log("userlog.ans", {kScript, "Sun Dec 13 10:00:00 2026", kJerry, "Sun Dec 13 10:20:00 2026"});
  write_log("mystical.ans", {std::string(kScript) + " vs. " + kJerry, kScript});
  write_log("jousts.ans", {std::string(kJerry) + " vs. " + kBoxed, kBoxed});
  platform::replace_file(
      "top.ans",
      platform::to_dos_text("\x1b[34m\x1b[43mTharnviks Top Players\x1b[0m\n\n"
                            "\x1b[34mRanking        \x1b[36mCharacters Name\n"
                            "\x1b[34m1\x1b[37m..............\x1b[36mOld Champion \x1b[31m(Level 14)\n"
                            "\x1b[34m2\x1b[37m..............\x1b[36mTom & \"Jerry\" \x1b[31m(Level 6)\n"
                            "\x1b[34m3\x1b[37m..............\x1b[36m \x1b[31m(Level 1)\n"
                            "\x1b[0m"));
  OrvekSettings settings;
  settings.webdir = webdir;
  settings.bbsname = "The <Dragon's> Lair & Grill";
  save_orvek_settings(settings);
}

// The date of the fixture's pages: Sunday 13 December 2026, 10:30.
inline std::tm date() {
  std::tm tm{};
  tm.tm_year = 2026 - 1900;
  tm.tm_mon = 11;
  tm.tm_mday = 13;
  tm.tm_hour = 10;
  tm.tm_min = 30;
  tm.tm_wday = 0;
  return tm;
}

}  // namespace web_fixture
