/*
 * Checks the game's records field by field against the rules of data/record_rules.h and turns each
 * fault into a Finding that names the file, slot, field and byte offset a repair patches. Every
 * table check walks its records and passes each one, with its place in the file, to check_record.
 * check_characters adds owner checks that free a slot by zeroing its inuse field. finding_line and
 * repair_line render findings as report lines.
 */
#include "data/world_check.h"

#include <cmath>
#include <cstring>
#include <optional>

#include "data/gamefiles.h"
#include "data/record_rules.h"

namespace {

const char* record_of(const void* record) { return static_cast<const char*>(record); }

std::string name_of(const char (&field)[30]) { return printable_text(text_of(field)); }

// Appends the faults of every field of one record, `record_size` bytes at
// `first_offset` of `file`.
void check_record(std::span<const FieldRule> rules, const char* record, uint64_t first_offset,
                  const std::string& file, int slot, const std::string& character, bool damage,
                  std::vector<Finding>& findings) {
  // The offset is the record's place in the file plus the field's place in the record, so a patch
  // writes fault->fixed over exactly that field.
  for (const FieldRule& rule : rules) {
    std::optional<FieldFault> fault = field_fault(rule, record, slot);
    if (!fault) continue;
    Finding f;
    f.file = file;
    f.slot = slot;
    f.character = character;
    f.field = rule.name;
    f.value = fault->value;
    f.problem = fault->problem;
    f.damage = damage;
    f.mend = Mend::patch;
    f.offset = first_offset + rule.offset;
    f.bytes = fault->fixed;
    f.fixed = fault->fixed_value;
    findings.push_back(f);
  }
}

// A finding about slot `slot` mended by freeing the slot.
Finding freed_slot(int slot, const character_rec& c, const std::string& problem) {
  Finding f;
  f.file = kCharacterFile;
  f.slot = slot;
  f.character = name_of(c.name);
  f.field = "username";
  f.value = "\"" + printable_text(text_of(c.username)) + "\"";
  f.problem = problem;
  f.damage = true;
  f.mend = Mend::patch;
  // For slot 3 the patch writes two zero bytes, in this machine's byte order, at 3 *
  // sizeof(character_rec) + offsetof(character_rec, inuse).
  f.offset = uint64_t{sizeof(character_rec)} * slot + offsetof(character_rec, inuse);
  int16_t free_slot = 0;
  f.bytes.assign(reinterpret_cast<const char*>(&free_slot), sizeof free_slot);
  f.fixed = "the slot is free (inuse 0)";
  return f;
}

void check_owners(const character_rec (&characters)[kSlots], std::string_view sysopname,
                  std::vector<Finding>& findings) {
  // Slot 0 is skipped: it belongs to the sysop and is never freed here.
  for (int slot = 1; slot < kSlots; ++slot) {
    const character_rec& c = characters[slot];
    if (c.inuse == 0) continue;
    std::string_view owner = text_of(c.username);
    if (owner.empty()) {
      findings.push_back(
          freed_slot(slot, c, "the slot is in use but owned by nobody: no caller can play it"));
      continue;
    }
    // An owner equal to a non-empty sysopname counts as already owning slot 0. Otherwise the
    // search stops at the first earlier slot in use with that username. With one owner in slots 2,
    // 4 and 7, slot 2 stands, and slots 4 and 7 are both reported against slot 2.
    int first = !sysopname.empty() && owner == sysopname ? 0 : -1;
    for (int earlier = 1; first < 0 && earlier < slot; ++earlier) {
      if (characters[earlier].inuse != 0 && text_of(characters[earlier].username) == owner)
        first = earlier;
    }
    if (first < 0) continue;
    findings.push_back(freed_slot(
        slot, c,
        "slot " + std::to_string(first) + " has the same owner, and only that one is played"));
  }
}

}  // namespace

std::string finding_line(const Finding& f) {
  std::string line = f.file;
  if (f.slot >= 0) {
    // Only monster.inf numbers monsters. A slot of -1 leaves out the place, and an empty field
    // leaves out the value.
    line +=
        ": " + std::string(f.file == kMonsterFile ? "monster " : "slot ") + std::to_string(f.slot);
    if (!f.character.empty()) line += " (" + f.character + ")";
  }
  if (!f.field.empty()) line += ": " + f.field + " is " + f.value;
  return line + ": " + f.problem;
}

std::string repair_line(const Finding& f) {
  std::string line = f.file;
  if (f.slot >= 0) {
    line += ": slot " + std::to_string(f.slot);
    if (!f.character.empty()) line += " (" + f.character + ")";
  }
  // Without a field, only the result of the repair is given.
  if (!f.field.empty()) return line + ": " + f.field + " was " + f.value + ", now " + f.fixed;
  return line + ": " + f.fixed;
}

void check_characters(const character_rec (&characters)[kSlots], std::string_view sysopname,
                      std::vector<Finding>& findings) {
  for (int slot = 0; slot < kSlots; ++slot) {
    const character_rec& c = characters[slot];
    // Slot n's findings lie n * sizeof(character_rec) bytes into charac.inf.
    check_record(character_rules(), record_of(&c), uint64_t{sizeof c} * slot, kCharacterFile, slot,
                 name_of(c.name), true, findings);
  }
  check_owners(characters, sysopname, findings);
}

void check_bank(const double (&bank)[kSlots], const character_rec (&characters)[kSlots],
                std::vector<Finding>& findings) {
  for (int slot = 0; slot < kSlots; ++slot) {
    // bank.inf holds one double per slot, so slot n starts at n * sizeof(double). The finding is
    // named after the character in the same slot.
    check_record(bank_rules(), record_of(&bank[slot]), uint64_t{sizeof(double)} * slot, kBankFile,
                 slot, name_of(characters[slot].name), true, findings);
  }
}

void check_config(const config_rec& config, std::vector<Finding>& findings) {
  // One record at offset 0, about no slot.
  check_record(config_rules(), record_of(&config), 0, kConfigFile, -1, "", true, findings);
}

void check_votes(const vote_rec& votes, std::vector<Finding>& findings) {
  check_record(vote_rules(), record_of(&votes), 0, kVoteFile, -1, "", true, findings);
}

void check_monsters(const monster_rec (&monsters)[kMonsters], std::vector<Finding>& findings) {
  // Only the findings appended here become unmendable, so those the caller gathered before are
  // left as they were.
  size_t first = findings.size();
  for (int n = 0; n < kMonsters; ++n) {
    const monster_rec& m = monsters[n];
    check_record(monster_rules(), record_of(&m), uint64_t{sizeof m} * n, kMonsterFile, n,
                 printable_text(text_of(m.name)), true, findings);
  }
  for (size_t i = first; i < findings.size(); ++i) {
    findings[i].mend = Mend::none;
    findings[i].advice = "run monsters to install the monster table again";
  }
}

bool any_damage(const std::vector<Finding>& findings) {
  for (const Finding& f : findings) {
    if (f.damage) return true;
  }
  return false;
}

std::string nonfinite_amounts(const character_rec& character, double balance) {
  std::string found;
  auto add = [&found](const std::string& what) { found += (found.empty() ? "" : ", ") + what; };
  for (const FieldRule& rule : character_rules()) {
    // Only amount fields that are not reserved are read. memcpy reads the double from the record's
    // bytes whatever their alignment.
    if (rule.type != FieldType::amount || rule.reserved) continue;
    double v;
    std::memcpy(&v, record_of(&character) + rule.offset, sizeof v);
    if (!std::isfinite(v)) add(std::string(rule.name) + " is " + amount_text(v));
  }
  if (!std::isfinite(balance)) add("balance is " + amount_text(balance));
  return found;
}
