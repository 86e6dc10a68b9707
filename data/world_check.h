// The check of the game's records against what play can produce
// (data/record_rules.h): what is wrong, in which file, slot and field, and how a
// repair mends it. Shared by gamecheck, the daily maintenance (which refuses a
// damaged world) and the door (which refuses a caller whose own record is
// damaged).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/records.h"

// How a repair mends a finding.
enum class Mend {
  none,      // it cannot: `advice` says what the sysop can do
  patch,     // writes `bytes` at byte `offset` of the file
  truncate,  // cuts the file to `offset` bytes
  remove,    // removes the file
  finish,    // finishes the step left unfinished (orvek.jnl)
};

struct Finding {
  std::string file;
  int slot = -1;           // -1 when the finding is about no slot
  std::string character;   // the name of the character in that slot, printable
  std::string field;       // "" when about the whole file
  std::string value;       // the value found, printable
  std::string problem;     // why it is wrong
  bool damage = false;     // a value no play can produce
  Mend mend = Mend::none;
  uint64_t offset = 0;
  std::string bytes;       // Mend::patch
  std::string fixed;       // the value after the repair, printable
  std::string advice;      // Mend::none: what the sysop can do
};

// Returns the finding as one line: "charac.inf: slot 3 (Bob): gold is nan: not
// a finite number", without a line end.
std::string finding_line(const Finding& finding);

// Returns what a repair did: "charac.inf: slot 3 (Bob): gold was nan, now 0".
std::string repair_line(const Finding& finding);

// Appends the findings of charac.inf's table: every field against its row, a
// slot in use (1-19) whose owner's name is empty, and a slot in use whose owner
// already owns an earlier slot (only the first can be played; slot 0 belongs to
// `sysopname`). Both of those are mended by freeing the later slot (inuse 0).
void check_characters(const character_rec (&characters)[kSlots], std::string_view sysopname,
                      std::vector<Finding>& findings);

// Appends the findings of bank.inf; slots are named after `characters`.
void check_bank(const double (&bank)[kSlots], const character_rec (&characters)[kSlots],
                std::vector<Finding>& findings);

void check_config(const config_rec& config, std::vector<Finding>& findings);
void check_votes(const vote_rec& votes, std::vector<Finding>& findings);

// Appends the findings of monster.inf's table (monster n as slot n); they are
// mended by installing the monster table again.
void check_monsters(const monster_rec (&monsters)[kMonsters], std::vector<Finding>& findings);

// True when any finding is damage.
bool any_damage(const std::vector<Finding>& findings);

// Returns the fields of a caller's own record that play needs to be numbers and
// are not (gold, experience, hit points, and the bank balance `balance`), as
// "gold is nan, balance is inf", or "" when all are finite.
std::string nonfinite_amounts(const character_rec& character, double balance);
