/*
 * Runs Giligan's exchange, where one statistic is raised by spending points of another. After the
 * caller types YES, exchangestats shows the four statistics and dispatches through kTargets to
 * raise, which offers the other three and calls the chosen use function. That function runs offer:
 * it works out how much of the source statistic lies above a level-based floor, asks for an
 * amount, takes about 1.5 points of the source per point traded and returns the amount, which
 * raise then adds to the target through clamped_statistic. Each visit makes at most one trade; the
 * main menu repeats only after an unknown key.
 */
#include "temple/exchange.h"

#include <cstring>
#include <string>

#include "data/gamefiles.h"
#include "data/world.h"
#include "door/input.h"
#include "door/session.h"
#include "door/terminal.h"
#include "temple/statistics.h"

namespace {

using Printer = void (*)(std::string_view);

// A statistic offered in trade.
struct Offer {
  // A pointer to a member of character_rec, read and written through ".*".
  Statistic field;
  const char* word;     // after "You can trade up to N "
  const char* prompt;   // for the amount
  const char* refusal;  // when the surplus is below one point
};

constexpr Offer kStrengthOffer = {&character_rec::strength, "Strength\n\r\n\r",
                                  "How much do you wish to use  --> ",
                                  "Sorry, you don't have enough Strength!!"};
constexpr Offer kIntelligenceOffer = {&character_rec::intelligence, "Intelligence!\n\r\n\r",
                                      "How many do you wish to Trade --> ",
                                      "Sorry, you don't have enough Intelligence!!"};
constexpr Offer kWisdomOffer = {&character_rec::wisdom, "Wisdom!\n\r\n\r",
                                "How many do you wish to Trade --> ",
                                "Sorry, you don't have enough Wisdom!!"};
constexpr Offer kAgilityOffer = {&character_rec::agility, "Agility!\n\r\n\r",
                                 "How much do want to use  --> ",
                                 "Sorry, you don't have enough Agility!!"};

// A statistic to raise, with the three it may be paid with in menu order.
struct Target {
  Statistic field;
  const char* intro;
  const char* menu[4];
  const char* prompt;
  // The three use functions, indexed by the menu key minus '1', so their order must match the menu
  // lines above.
  int16_t (*sources[3])();
  bool newline_after_answer;
  // Only the strength target sets this: its blank lines after the intro appear only when
  // session.color is 1.
  bool blank_lines_need_colour;
};

constexpr Target kStrengthTarget = {
    &character_rec::strength,
    "\n\rGiligan shall try to raise you strength...",
    {"1 -->  Intelligence\n\r", "2 -->  Wisdom\n\r", "3 -->  Agility\n\r", "4 -->  Exit\n\r\n\r"},
    "What do you want to use to raise your Strength --> ",
    {useintel, usewis, useagil},
    true,
    true};
constexpr Target kIntelligenceTarget = {
    &character_rec::intelligence,
    "\n\rGiligan shall try to raise your Intelligence...",
    {"1 -->  Strength\n\r", "2 -->  Wisdom\n\r", "3 -->  Agility\n\r", "4 -->  Exit\n\r\n\r"},
    "What do you want to use to raise your Intelligence --> ",
    {usestr, usewis, useagil},
    true,
    false};
constexpr Target kWisdomTarget = {
    &character_rec::wisdom,
    "\n\rGiligan shall try to raise you Wisdom...",
    {"1 -->  Strength\n\r", "2 -->  Intelligence\n\r", "3 -->  Agility\n\r", "4 -->  Exit\n\r\n\r"},
    "What do you want to use to raise your Wisdom --> ",
    {usestr, useintel, useagil},
    false,
    false};
constexpr Target kAgilityTarget = {
    &character_rec::agility,
    "\n\rGiligan shall try to raise your Agility...",
    {"1 -->  Strength\n\r", "2 -->  Intelligence\n\r", "3 -->  Wisdom\n\r", "4 -->  Exit\n\r\n\r"},
    "What do you want to use to raise your Agility --> ",
    {usestr, useintel, usewis},
    false,
    false};

// The main menu's rows: label printer, label, statistic.
struct StatRow {
  Printer printer;
  const char* label;
  Statistic field;
};

constexpr StatRow kStatRows[] = {
    {pblue, "\n\r1 -->  Strength         ", &character_rec::strength},
    {pgreen, "2 -->  Intelligence     ", &character_rec::intelligence},
    {pred, "3 -->  Wisdom           ", &character_rec::wisdom},
    {pwhite, "4 -->  Agility          ", &character_rec::agility},
};

// Indexed by the main menu key minus '1', in the same order as kStatRows.
constexpr void (*kTargets[])() = {raisestr, raiseintel, raisewis, raiseagil};

std::string name_text() { return format("%s ", std::string(text_of(player().name)).c_str()); }

int16_t offer(const Offer& offer) {
  pwhite("\n\r\n\r");
  character_rec& me = player();
  float level = me.level;
  float stat = me.*offer.field;
  // With level 10, the statistic must exceed 0.7085 * 10 + 10 = 17.085 to be offered at all;
  // otherwise 0 is returned without a message.
  if (stat <= 0.7085f * level + 10) return 0;
  // E.g. level 10 and statistic 30: surplus 30 - 7.8 - 10 = 12.2, tradeable 12.2 / 1.5 ≈ 8.13,
  // shown to the caller as "7".
  float surplus = stat - 0.78f * level - 10;
  float tradeable = surplus / 1.5f;
  // A surplus between 1 and 1.5 gives tradeable below 1 and returns 0 without the refusal.
  if (tradeable < 1) {
    if (surplus < 1) {
      pwhite("\n\r\n\r");
      pyellow(offer.refusal);
      pwhite("\n\r");
    }
    return 0;
  }
  pblue("You can trade up to ");
  session.extra = format("%.0f ", tradeable - 1);
  pgreen(session.extra);
  pblue(offer.word);
  pgreen(offer.prompt);
  getstring();
  int16_t amount = command_number();
  // A negative amount would run the trade backwards, gaining points from nothing.
  if (amount > tradeable || amount < 0) return 0;
  pwhite("\n\r\n\r");
  pyellow("As you wish ");
  session.extra = name_text();
  pyellow(session.extra);
  pyellow("....");
  pwhite("\n\r");
  // Each point traded costs 1.5 of the source, rounded half up: amount 7 costs 10.5 + 0.5 → 11,
  // taking a statistic of 30 down to 19.
  me.*offer.field = static_cast<int16_t>(me.*offer.field - static_cast<int>(amount * 1.5f + 0.5f));
  return amount;
}

void raise(const Target& target) {
  pyellow(target.intro);
  // Strength's blank lines are printed only with colour on; the other targets always print them.
  if (!target.blank_lines_need_colour || session.color == 1) pwhite("\n\r\n\r");
  constexpr Printer kMenuPrinters[] = {pgreen, pred, pwhite, pblue};
  for (int i = 0; i < 4; ++i) kMenuPrinters[i](target.menu[i]);
  pyellow(target.prompt);
  getstring();
  if (target.newline_after_answer) pwhite("\n\r");
  // Only the first character counts, so "12" selects option 1.
  char key = session.command_string[0];
  if (key >= '1' && key <= '3') {
    // A refused or failed offer returns 0, and the target is still passed through
    // clamped_statistic with that 0.
    int16_t gained = target.sources[key - '1']();
    character_rec& me = player();
    me.*target.field = clamped_statistic(me.*target.field, gained);
  } else if (key != '4') {
    pred("Unknown Selection Key");
  }
  pwhite("\n\r\n\r");
}

void show_statistics() {
  const character_rec& me = player();
  for (const StatRow& row : kStatRows) {
    row.printer(row.label);
    session.extra = format("[%d]\n\r", me.*row.field);
    pwhite(session.extra);
  }
  pblue("5 -->  Exit\n\r\n\r");
  pyellow("What do you want to raise --> ");
}

}  // namespace

void exchangestats() {
  pwhite("\n\r");
  pred("\n\r");
  pred("         G I L I G A N S   E X C H A N G E   O F   I N F O R M A T I O N");
  pred("\n\r\n\r\n\r");
  pgreen("Welcome ");
  session.extra = name_text();
  pgreen(session.extra);
  pgreen("to the Exchange of Infomration!\n\r");
  pblue("For every two points exhange, you will lose one...\n\r\n\r");
  pyellow("If you wish to Continue type YES --> ");
  getstring();
  pwhite("\n\r");
  // The comparison is exact and case-sensitive, so "yes" leaves the exchange.
  if (std::strcmp(session.command_string, "YES") != 0) return;
  for (;;) {
    show_statistics();
    getstring();
    char key = session.command_string[0];
    // A valid choice runs one raise and leaves; the loop repeats only after an unknown key.
    if (key >= '1' && key <= '4') {
      kTargets[key - '1']();
      return;
    }
    if (key == '5') return;
    pred("Unknown Selection Key");
  }
}

// The Target tables' source pointers and kTargets point at these wrappers, each binding one table
// to the shared routine.
void raisestr() { raise(kStrengthTarget); }
void raiseintel() { raise(kIntelligenceTarget); }
void raisewis() { raise(kWisdomTarget); }
void raiseagil() { raise(kAgilityTarget); }

int16_t usestr() { return offer(kStrengthOffer); }
int16_t useintel() { return offer(kIntelligenceOffer); }
int16_t usewis() { return offer(kWisdomOffer); }
int16_t useagil() { return offer(kAgilityOffer); }
