/*
 * Shows one character record, as aligned text or JSON, and edits its fields and bank balance from
 * FIELD=VALUE assignments. Each call loads the character table, the bank table and the sysop name
 * into a Tables value, then resolves the slot from a number, a character name or an owner. An edit
 * takes the game lock first, refuses a slot whose caller is in play now, parses every assignment
 * into bytes, applies them to a copy and refuses owner findings the copy newly gives. Only then
 * are the changed files replaced in one step and the changes printed.
 */
#include "utils/gamecheck/editor.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "data/gamefiles.h"
#include "data/gamelock.h"
#include "data/journal.h"
#include "data/record_rules.h"
#include "data/world_check.h"
#include "utils/arguments.h"

namespace gamecheck {
namespace {

// The tables the editor works on, as they are on disk.
struct Tables {
  character_rec characters[kSlots] = {};
  double bank[kSlots] = {};
  // False when the bank table failed to load; the balance then cannot be shown or set.
  bool have_bank = false;
  // Stands as the owner of slot 0, whose username field is not consulted.
  std::string sysopname;
};

// Only a failure to load the characters stops the editor; a bank failure is just recorded in
// have_bank.
bool load_tables(Tables& t, std::ostream& err) {
  if (FileStatus s = load_characters(t.characters); !s) {
    err << "gamecheck: " << file_problem(kCharacterFile, s) << "\n";
    return false;
  }
  t.have_bank = static_cast<bool>(load_bank(t.bank));
  load_sysop_name(t.sysopname);
  return true;
}

std::string slot_list(const std::vector<int>& slots) {
  std::string text;
  // Joins the slots with a comma and space: {3, 7} gives "3, 7".
  for (int slot : slots) text += (text.empty() ? "" : ", ") + std::to_string(slot);
  return text;
}

// Returns the slot `who` names, or -1 after saying why on `err`.
int find_slot(const Tables& t, const std::string& who, std::ostream& err) {
  // One or two digits are read as a slot number, so "07" means slot 7 and "20" is refused;
  // anything else is looked up as a name.
  if (!who.empty() && who.size() <= 2 &&
      std::all_of(who.begin(), who.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    int slot = std::stoi(who);
    if (slot < kSlots) return slot;
    err << "gamecheck: there is no slot " << slot << " (slots are 0 to 19)\n";
    return -1;
  }
  std::vector<int> by_name, by_owner;
  // Collects slots whose character name matches and, separately, in-use slots whose owner matches;
  // slot 0 counts with the sysop name whatever its inuse is.
  for (int slot = 0; slot < kSlots; ++slot) {
    const character_rec& c = t.characters[slot];
    if (text_of(c.name) == who) by_name.push_back(slot);
    std::string_view owner = slot == 0 ? std::string_view(t.sysopname) : text_of(c.username);
    if ((slot == 0 || c.inuse != 0) && owner == who) by_owner.push_back(slot);
  }
  // Character names take precedence: owners are consulted only when no name matches. A single
  // match is the answer; several ask for the slot.
  const std::vector<int>& found = by_name.empty() ? by_owner : by_name;
  if (found.size() == 1) return found.front();
  if (found.empty()) {
    err << "gamecheck: no character is named \"" << printable_text(who) << "\"\n";
  } else {
    err << "gamecheck: \"" << printable_text(who) << "\" names the characters of slots "
        << slot_list(found) << "; give the slot\n";
  }
  return -1;
}

// The BBS user whose calls play `slot`; "" for nobody.
std::string caller_of(const Tables& t, int slot) {
  if (slot == 0) return t.sysopname;
  const character_rec& c = t.characters[slot];
  return c.inuse != 0 ? std::string(text_of(c.username)) : "";
}

const char* record_bytes(const void* record) { return static_cast<const char*>(record); }

void print_record(const Tables& t, int slot, std::ostream& out) {
  const character_rec& c = t.characters[slot];
  std::string caller = caller_of(t, slot);
  out << "slot " << slot << " (" << printable_text(text_of(c.name)) << ")";
  if (caller.empty()) {
    out << ", played by nobody";
  } else {
    out << ", played by " << printable_text(caller) << (in_play_now(caller) ? ", in play now" : "");
  }
  out << "\n";
  // Pads the field name to at least 14 characters so the equals signs line up; longer names stay
  // whole.
  auto line = [&out](const char* name, const std::string& value) {
    std::string padded = name;
    padded.resize(std::max<size_t>(padded.size(), 14), ' ');
    out << padded << " = " << value << "\n";
  };
  // One line per character rule in rule order, then the same slot's bank balance.
  for (const FieldRule& rule : character_rules())
    line(rule.name, shown_value(rule, record_bytes(&c)));
  line("balance", t.have_bank ? shown_value(bank_rules()[0], record_bytes(&t.bank[slot]))
                              : "(bank.inf cannot be read)");
}

void print_json(const Tables& t, int slot, std::ostream& out) {
  const character_rec& c = t.characters[slot];
  std::string caller = caller_of(t, slot);
  out << "{\"slot\": " << slot
      << ", \"caller\": " << (caller.empty() ? "null" : json_string(printable_text(caller)))
      << ", \"in_play\": " << (!caller.empty() && in_play_now(caller) ? "true" : "false")
      << ", \"fields\": {";
  for (const FieldRule& rule : character_rules()) {
    // Each field ends in ", ", so balance must come last to close the object; it is null when the
    // bank cannot be read.
    out << json_string(rule.name) << ": " << json_value(rule, record_bytes(&c)) << ", ";
  }
  out << "\"balance\": "
      << (t.have_bank ? json_value(bank_rules()[0], record_bytes(&t.bank[slot])) : "null")
      << "}}\n";
}

// One field to change: which, and its new bytes.
struct Change {
  const FieldRule* rule;
  // True sends the bytes to the slot's bank entry instead of the character record; rule is then
  // the first bank rule.
  bool balance;
  std::string bytes;
};

// Reads the assignments into `changes`. Returns false after naming every one
// that is refused.
bool parse_assignments(const Tables& t, int slot, std::span<const std::string> assignments,
                       std::vector<Change>& changes, std::ostream& err) {
  bool all_good = true;
  for (const std::string& assignment : assignments) {
    // Without '=', substr(0, npos) takes the whole assignment as the name, so the error can name
    // it.
    size_t equals = assignment.find('=');
    std::string name = assignment.substr(0, equals);
    const FieldRule* rule = find_rule(character_rules(), name);
    // "balance" is matched only when no character field has that name.
    bool balance = rule == nullptr && name == "balance";
    if (balance) rule = &bank_rules()[0];
    std::string error;
    Change change{rule, balance, ""};
    if (equals == std::string::npos) {
      error = "FIELD=VALUE is expected";
    } else if (rule == nullptr) {
      error = "no field of a character is named so";
    } else if (balance && !t.have_bank) {
      error = "bank.inf cannot be read";
    } else {
      // parse_field either fills the bytes or sets error; the slot is passed along with the value
      // text after '='.
      parse_field(*rule, std::string_view(assignment).substr(equals + 1), slot, change.bytes,
                  error);
    }
    if (!error.empty()) {
      err << "gamecheck: " << printable_text(name) << ": " << error << "\n";
      all_good = false;
      // A refused assignment is reported and skipped so every fault is named in one run, while the
      // false result keeps anything from being saved.
      continue;
    }
    changes.push_back(change);
  }
  return all_good;
}

// The findings about owners in `characters` (an in-use slot owned by nobody or
// by the owner of an earlier slot; a parsed name never has a text fault).
std::vector<std::string> owner_findings(const Tables& t,
                                        const character_rec (&characters)[kSlots]) {
  std::vector<Finding> findings;
  check_characters(characters, t.sysopname, findings);
  std::vector<std::string> lines;
  for (const Finding& f : findings) {
    // Only findings on the username field are kept, as text lines that can be compared.
    if (f.field == "username") lines.push_back(finding_line(f));
  }
  return lines;
}

// Applies `changes` to a copy of the tables. Returns false after saying why when
// the owners they give make a slot unplayable.
bool apply_changes(const Tables& t, int slot, const std::vector<Change>& changes, Tables& after,
                   std::ostream& err) {
  // The copy leaves t untouched, so findings before and after can be compared and save_changes can
  // tell which files differ.
  after = t;
  for (const Change& change : changes) {
    char* record = change.balance ? reinterpret_cast<char*>(&after.bank[slot])
                                  : reinterpret_cast<char*>(&after.characters[slot]);
    // Each change overwrites its bytes at the rule's offset; a field set twice keeps the later
    // value.
    std::memcpy(record + change.rule->offset, change.bytes.data(), change.bytes.size());
  }
  // Only findings absent before the change refuse it, so a fault already on disk does not block an
  // unrelated edit: if slot 5 already shared an owner, setting its level still passes.
  std::vector<std::string> before_lines = owner_findings(t, t.characters);
  bool all_good = true;
  for (const std::string& line : owner_findings(t, after.characters)) {
    if (std::find(before_lines.begin(), before_lines.end(), line) != before_lines.end()) continue;
    err << "gamecheck: it would give " << line << "\n";
    all_good = false;
  }
  return all_good;
}

// Saves the files `after` changes, as one step: a field and the balance of one
// character are on disk together or not at all.
bool save_changes(const Tables& t, const Tables& after, std::ostream& err) {
  std::vector<FileChange> changes;
  // A file is written only when its bytes differ; with no differences nothing is written and the
  // save counts as done.
  if (std::memcmp(t.characters, after.characters, sizeof t.characters) != 0) {
    changes.push_back({kCharacterFile, std::string(reinterpret_cast<const char*>(after.characters),
                                                   sizeof after.characters)});
  }
  if (std::memcmp(t.bank, after.bank, sizeof t.bank) != 0) {
    changes.push_back(
        {kBankFile, std::string(reinterpret_cast<const char*>(after.bank), sizeof after.bank)});
  }
  if (changes.empty()) return true;
  std::string failed;
  // replace_files reports in failed which file went wrong, and the message names it.
  if (FileStatus s = replace_files(changes, &failed); !s) {
    err << "gamecheck: " << file_problem(failed, s) << "\n";
    return false;
  }
  return true;
}

void print_changes(const Tables& t, const Tables& after, int slot,
                   const std::vector<Change>& changes, std::ostream& out) {
  for (const Change& change : changes) {
    // Each line pairs the original value with the final one, so a field set twice prints two
    // identical lines.
    const char* was =
        change.balance ? record_bytes(&t.bank[slot]) : record_bytes(&t.characters[slot]);
    const char* now =
        change.balance ? record_bytes(&after.bank[slot]) : record_bytes(&after.characters[slot]);
    out << "slot " << slot << ": " << change.rule->name << " was " << shown_value(*change.rule, was)
        << ", now " << shown_value(*change.rule, now) << "\n";
  }
}

}  // namespace

// Reads the tables without the game lock that set_character takes.
int show_character(const std::string& who, bool json, std::ostream& out, std::ostream& err) {
  Tables t;
  if (!load_tables(t, err)) return kExitFailed;
  int slot = find_slot(t, who, err);
  if (slot < 0) return kExitFailed;
  if (json) {
    print_json(t, slot, out);
  } else {
    print_record(t, slot, out);
  }
  return kExitDone;
}

int set_character(const std::string& who, std::span<const std::string> assignments,
                  std::ostream& out, std::ostream& err) {
  // The lock is taken before the tables are loaded and held until return; without it the edit
  // stops with kExitUsage.
  GameLock lock;
  if (!lock.held()) {
    err << "gamecheck: " << lock.problem() << "\n";
    return kExitUsage;
  }
  Tables t;
  if (!load_tables(t, err)) return kExitFailed;
  int slot = find_slot(t, who, err);
  if (slot < 0) return kExitFailed;
  std::string caller = caller_of(t, slot);
  std::vector<Change> changes;
  Tables after;
  bool refused = false;
  // A slot in play now is refused before the assignments are parsed, so their own faults go
  // unreported.
  if (!caller.empty() && in_play_now(caller)) {
    err << "gamecheck: slot " << slot << " (" << printable_text(text_of(t.characters[slot].name))
        << ") is in play now; change it when the call has ended\n";
    refused = true;
  } else {
    // apply_changes runs only when every assignment parsed; either failure leaves the files as
    // they were.
    refused = !parse_assignments(t, slot, assignments, changes, err) ||
              !apply_changes(t, slot, changes, after, err);
  }
  if (refused) {
    err << "gamecheck: nothing was changed\n";
    return kExitFailed;
  }
  // Output comes only after the save succeeds, and the record shown is the saved copy.
  if (!save_changes(t, after, err)) return kExitFailed;
  print_changes(t, after, slot, changes, out);
  print_record(after, slot, out);
  return kExitDone;
}

}  // namespace gamecheck
