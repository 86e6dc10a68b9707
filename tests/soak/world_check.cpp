/*
 * Checks the game files of the working directory after a soak round. record_faults checks that
 * each listed file can be read and has exactly its expected size, looks for leftover temporary
 * files of a save, then loads every slot with read_money and checks each record's fields and bank
 * balance. gold_faults compares two Money snapshots taken before and after a round. The working
 * directory must be the game directory before any of these is called, because the directory scan
 * uses opendir(".").
 */
#include "tests/soak/world_check.h"

#include <dirent.h>

#include <cmath>
#include <cstring>
#include <string_view>

#include "data/gamefiles.h"

namespace {

// The exact byte length a game file must have: the size of its record times the record count.
struct FileSize {
  const char* name;
  size_t size;
};

// For example, the bank file must hold exactly one double per slot, so any other length is
// reported as a fault.
const FileSize kFiles[] = {
    {kCharacterFile, sizeof(character_rec) * kSlots},
    {kBankFile, sizeof(double) * kSlots},
    {kConfigFile, sizeof(config_rec)},
    {kCfgFile, sizeof(cfg_rec)},
    {kMonsterFile, sizeof(monster_rec) * kMonsters},
};

// True when a NUL appears anywhere within the field's N bytes; a field filled to its last byte has
// no end.
template <size_t N>
bool ended(const char (&field)[N]) {
  return std::memchr(field, '\0', N) != nullptr;
}

std::string slot_text(int slot) { return "charac.inf slot " + std::to_string(slot) + ": "; }

void check_character(int slot, const character_rec& c, std::vector<std::string>& faults) {
  auto fault = [&](const std::string& what) { faults.push_back(slot_text(slot) + what); };
  // NaN and infinities are reported here. The range tests below are written as !(x >= 0), so a NaN
  // fails them as well.
  for (double value : {c.experience, c.hitpoints, c.currenthp, c.gold}) {
    if (!std::isfinite(value)) fault("a number that is not finite");
  }
  if (!(c.gold >= 0)) fault("gold " + std::to_string(c.gold));
  if (!(c.experience >= 0)) fault("experience " + std::to_string(c.experience));
  // Only 0, 1 and 89 are accepted.
  if (c.inuse != 0 && c.inuse != 1 && c.inuse != 89) fault("in use " + std::to_string(c.inuse));
  // The field holds the character 'Y' or 'N'; to_string prints any other value as its numeric
  // byte.
  if (c.dead != 'Y' && c.dead != 'N') fault("dead is byte " + std::to_string(c.dead));
  if (c.gremlinmark != 0 && c.gremlinmark != 1) fault("gremlin mark " + std::to_string(c.gremlinmark));
  if (c.level < 1) fault("level " + std::to_string(c.level));
  if (c.timestoday < 0) fault("games today " + std::to_string(c.timestoday));
  if (!ended(c.username) || !ended(c.name) || !ended(c.weapon) || !ended(c.shield) ||
      !ended(c.armor) || !ended(c.helmet)) {
    fault("a text field without its end");
  }
}

}  // namespace

bool read_money(Money& money) {
  return load_characters(money.characters) && load_bank(money.bank);
}

std::vector<std::string> record_faults() {
  std::vector<std::string> faults;
  for (const FileSize& file : kFiles) {
    std::string bytes;
    FileStatus status = platform::read_file(file.name, bytes);
    // A missing or unreadable file is described by file_problem, and its size is not checked.
    if (!status) {
      faults.push_back(file_problem(file.name, status));
    } else if (bytes.size() != file.size) {
      faults.push_back(std::string(file.name) + ": " + std::to_string(bytes.size()) + " bytes, not " +
                       std::to_string(file.size));
    }
  }
  if (DIR* dir = opendir(".")) {
    while (dirent* entry = readdir(dir)) {
      // Any name containing ".tmp." counts as left over from an interrupted save. When the
      // directory cannot be opened, this scan is skipped without a fault.
      if (std::string_view(entry->d_name).find(".tmp.") != std::string_view::npos) {
        faults.push_back(std::string("a save's temporary file left behind: ") + entry->d_name);
      }
    }
    closedir(dir);
  }
  Money money;
  // When the records cannot be loaded, only the file faults found above are returned.
  if (!read_money(money)) return faults;
  for (int slot = 0; slot < kSlots; ++slot) {
    check_character(slot, money.characters[slot], faults);
    if (!std::isfinite(money.bank[slot]) || money.bank[slot] < 0) {
      faults.push_back("bank.inf slot " + std::to_string(slot) + ": balance " +
                       std::to_string(money.bank[slot]));
    }
  }
  return faults;
}

std::vector<std::string> gold_faults(const Money& before, const Money& after,
                                     const std::vector<std::string>& callers) {
  // Callers are matched by BBS user name, not by slot.
  auto is_caller = [&](const character_rec& c) {
    for (const std::string& name : callers) {
      if (text_of(c.username) == name) return true;
    }
    return false;
  };
  // A single caller in use who ends with no gold on hand lets any non-caller's gold rise. For
  // example, such a caller allows a non-caller to go from 100 to 350 without a fault.
  bool a_caller_lost_all = false;
  for (const character_rec& c : after.characters) {
    if (is_caller(c) && c.inuse != 0 && c.gold == 0) a_caller_lost_all = true;
  }
  std::vector<std::string> faults;
  for (int slot = 0; slot < kSlots; ++slot) {
    const character_rec& was = before.characters[slot];
    const character_rec& is = after.characters[slot];
    // A slot whose user name matches a caller, before or after the round, is skipped entirely.
    if (is_caller(is) || is_caller(was)) continue;
    std::string who = "slot " + std::to_string(slot) + " (" + std::string(text_of(is.name)) +
                      ", not calling): ";
    if (before.bank[slot] != after.bank[slot]) {
      faults.push_back(who + "bank balance " + std::to_string(before.bank[slot]) + " became " +
                       std::to_string(after.bank[slot]));
    }
    // Gold that is unchanged or has dropped to 0 is accepted. A drop to any other amount is always
    // a fault.
    if (is.gold == was.gold || is.gold == 0) continue;
    if (is.gold > was.gold && a_caller_lost_all) continue;
    faults.push_back(who + "gold " + std::to_string(was.gold) + " became " + std::to_string(is.gold));
  }
  return faults;
}
