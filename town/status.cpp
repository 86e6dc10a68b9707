/*
 * Prints the caller's status screens, the member list and the experience ladder. Each row prints
 * its label and its value in separate colours, and every value is first formatted into
 * session.extra. printtotal() and yourstats() share the statistics and item rows; in those shared
 * rows they differ only in the first label's leading blank lines and in the ending of the helmet
 * line. Both stop at -More- and wait for a line of input.
 */
#include "town/status.h"

#include <string>

#include "data/gamefiles.h"
#include "data/world.h"
#include "door/input.h"
#include "door/session.h"
#include "door/terminal.h"
#include "town/levels.h"

namespace {

using Printer = void (*)(std::string_view);

// Prints `label` with one function and `value` with another.
void row(Printer label_printer, const char* label, Printer value_printer, const std::string& value) {
  label_printer(label);
  session.extra = value;
  value_printer(session.extra);
}

std::string text(const char* fmt, std::string_view field) {
  // The view is copied into a std::string because %s needs a terminated string.
  return format(fmt, std::string(field).c_str());
}

// The four statistics; `strength_label` is the first label as printed.
void statistics_rows(const char* strength_label) {
  character_rec& me = player();
  row(pgreen, strength_label, pblue, format("%d\n\r", me.strength));
  row(pgreen, "Inteligence         --> ", pblue, format("%d\n\r", me.intelligence));
  row(pgreen, "Wisdom              --> ", pblue, format("%d\n\r", me.wisdom));
  row(pgreen, "Agility             --> ", pblue, format("%d\n\r\n\r", me.agility));
}

void item_rows(const char* helmet_format) {
  character_rec& me = player();
  row(pgreen, "Weapon  --> ", pwhite, text("%s\n\r", text_of(me.weapon)));
  row(pblue, "Armor   --> ", pwhite, text("%s\n\r", text_of(me.armor)));
  row(pred, "Shield  --> ", pwhite, text("%s\n\r", text_of(me.shield)));
  row(pred, "Helmet  --> ", pwhite, text(helmet_format, text_of(me.helmet)));
}

void spell_rows() {
  // There is one colour for each of the six rows of four spells.
  constexpr Printer kRowPrinters[] = {pblue, pred, pgreen, pmagenta, pblue, pred};
  const character_rec& me = player();
  for (int r = 0; r < 6; ++r) {
    for (int c = 0; c < 4; ++c) {
      int n = r * 4 + c + 1;
      // Spell 1 in the first column gives "Spell #1  --> " and spell 12 in the last gives "  Spell
      // #12 --> ", so one-digit and two-digit numbers take the same width.
      std::string label = format("%sSpell #%d%s--> ", c > 0 ? "  " : "", n, n < 10 ? "  " : " ");
      kRowPrinters[r](label);
      // The fourth spell of a row ends the line.
      session.extra = format(c == 3 ? "%d\n\r" : "%d", me.spells[n - 1]);
      pwhite(session.extra);
    }
  }
}

// Returns the dotted level column of the member list.
const char* member_level_format(int level) {
  // Each extra digit takes one dot fewer, so the names line up: level 7 gets one dot more than
  // level 17.
  if (level < 10) return "# %d.................";
  if (level < 100) return "# %d................";
  if (level < 1000) return "# %d...............";
  return "# %d..............";
}

}  // namespace

void printtotal() {
  character_rec& me = player();
  row(pred, "\n\r\n\rCharacters Name --> ", pblue, text("%s\n\r", text_of(me.name)));
  row(pred, "Level --> ", pblue, format("%d\n\r\n\r", me.level));
  row(pred, "Times on Today          --> ", pblue, format("%d\n\r", me.timestoday));
  row(pred, "Total Times Played      --> ", pblue, format("%d\n\r\n\r", me.timesplayed));
  statistics_rows("Strength            --> ");
  row(pmagenta, "Experience    --> ", pblue, format("%.0f\n\r", me.experience));
  row(pmagenta, "Hit Points    --> ", pblue, format("%.0f\n\r", me.hitpoints));
  row(pwhite, "Current HP    --> ", pblue, format("%.0f\n\r", me.currenthp));
  row(pwhite, "Joust Wins    --> ", pblue, format("%d\n\r", me.joustwins));
  row(pgreen, "Joust Losses  --> ", pblue, format("%d\n\r\n\r", me.joustlosses));
  row(pyellow, "Gold Pieces On Hand   -->", pblue, format(" %.0f\n\r", me.gold));
  row(pyellow, "Gold Pieces In Bank   -->", pblue,
      format(" %.0f\n\r\n\r", world.bankmoney[world.location]));
  pwhite("-More-");
  // Waits for a line of input before the items and spells.
  getstring();
  pwhite("\n\r");
  item_rows("%s\n\r");
  pwhite("                             ");
  pyellow("Spells");
  pwhite("\n\r");
  spell_rows();
}

void yourstats() {
  character_rec& me = player();
  pwhite("\n\r");
  pyellow("          Y O U R   S T A T I S T I C S          ");
  // The two blank lines after the heading belong to the strength label.
  statistics_rows("\n\r\n\rStrength            --> ");
  row(pmagenta, "Experience         --> ", pmagenta, format("%.0f\n\r", me.experience));
  row(pmagenta, "Next Level Exper.  --> ", pmagenta,
      format("%.0f\n\r\n\r", next_level_experience(me.level)));
  row(pwhite, "Hit Points    --> ", pyellow, format("%.0f\n\r", me.hitpoints));
  row(pwhite, "Current HP    --> ", pyellow, format("%.0f\n\r\n\r", me.currenthp));
  row(pyellow, "Gold Pieces On Hand   -->", pmagenta, format(" %.0f\n\r", me.gold));
  row(pyellow, "Gold Pieces In Bank   -->", pmagenta,
      format(" %.0f\n\r\n\r", world.bankmoney[world.location]));
  item_rows("%s\n\r\n\r");
  pyellow("W O W ! !   L O O K   A T   T H O S E   S T A T S");
  pwhite("\n\r-More-");
  getstring();
}

void members() {
  pyellow("Y E   O L D   M E M B E R   L I S T I N G");
  pred("\n\r\n\rLevel                  Characters Name\n\r");
  pred("-----               ---------------------\n\r\n\r");
  // Only slots whose inuse is exactly 1 are listed.
  for (const character_rec& c : world.character) {
    if (c.inuse != 1) continue;
    session.extra = format(member_level_format(c.level), c.level);
    pgreen(session.extra);
    // Names longer than 30 characters are cut to 30.
    session.extra = format("%.30s\n\r", std::string(text_of(c.name)).c_str());
    pblue(session.extra);
  }
}

void ladder() {
  struct Entry {
    double experience;
    std::string name;
    int16_t level;
  };
  // Every slot is ranked, whether in use or not.
  Entry entries[kSlots];
  for (int i = 0; i < kSlots; ++i) {
    const character_rec& c = world.character[i];
    entries[i] = {c.experience, std::string(text_of(c.name)), c.level};
  }
  // An exchange sort into ascending experience; equal values are never swapped.
  for (int i = 0; i < kSlots - 1; ++i) {
    for (int k = i + 1; k < kSlots; ++k) {
      if (entries[i].experience > entries[k].experience) std::swap(entries[i], entries[k]);
    }
  }
  pwhite("\n\r\n\r");
  pyellow("Y E   O L D   L A D D E R   S Q U I R E");
  pblue("\n\r\n\r");
  pgreen("Ranking          Characters Name\n\r");
  // Walks down from the highest experience, so rank 1 is the most experienced and the last rank
  // goes to the least.
  for (int i = kSlots - 1, rank = 1; i >= 0; --i, ++rank) {
    // From rank 10 on, one dot fewer keeps the names in one column.
    session.extra = format(rank < 10 ? "# %d.............." : "# %d.............", rank);
    pblue(session.extra);
    session.extra = format("%s ", entries[i].name.c_str());
    pred(session.extra);
    session.extra = format("(LEVEL %d)\n\r", entries[i].level);
    pgreen(session.extra);
  }
}
