#include "data/gamefiles.h"

#include <cstring>
#include <string>

#include "platform/files.h"

namespace {

// Copies up to `size` bytes from byte `offset` of `name` over `dest`; bytes past
// the end of the file leave `dest` as it was. Returns false when the file cannot
// be opened or read, and then changes nothing.
bool load_block(const char* name, void* dest, size_t size, uint64_t offset = 0) {
  std::string bytes;
  if (!platform::read_file_range(name, offset, size, bytes)) return false;
  std::memcpy(dest, bytes.data(), bytes.size() < size ? bytes.size() : size);
  return true;
}

bool save_block(const char* name, const void* src, size_t size) {
  return platform::replace_file(name, std::string_view(static_cast<const char*>(src), size));
}

}  // namespace

bool load_characters(character_rec (&table)[kSlots]) {
  return load_block(kCharacterFile, table, sizeof table);
}

bool save_characters(const character_rec (&table)[kSlots]) {
  return save_block(kCharacterFile, table, sizeof table);
}

bool load_bank(double (&bank)[kSlots]) { return load_block(kBankFile, bank, sizeof bank); }

bool save_bank(const double (&bank)[kSlots]) {
  return save_block(kBankFile, bank, sizeof bank);
}

bool load_config(config_rec& config) {
  return load_block(kConfigFile, &config, sizeof config);
}

bool save_config(const config_rec& config) {
  return save_block(kConfigFile, &config, sizeof config);
}

bool load_cfg(cfg_rec& cfg) { return load_block(kCfgFile, &cfg, sizeof cfg); }

bool save_cfg(const cfg_rec& cfg) { return save_block(kCfgFile, &cfg, sizeof cfg); }

bool load_monster(int n, monster_rec& monster) {
  if (n < 0) return false;
  return load_block(kMonsterFile, &monster, sizeof monster,
                    static_cast<uint64_t>(n) * sizeof monster);
}

bool save_monsters(const monster_rec (&table)[kMonsters]) {
  return save_block(kMonsterFile, table, sizeof table);
}

bool load_votes(vote_rec& votes) { return load_block(kVoteFile, &votes, sizeof votes); }

bool save_votes(const vote_rec& votes) {
  return save_block(kVoteFile, &votes, sizeof votes);
}

bool save_adventure(const adventure_rec& adventure) {
  return save_block(kAdventureFile, &adventure, sizeof adventure);
}

bool load_gamble_limit(float& limit) {
  std::string bytes;
  if (!platform::read_file_range(kGambleFile, 0, sizeof limit, bytes)) return false;
  if (bytes.size() < sizeof limit) return false;
  std::memcpy(&limit, bytes.data(), sizeof limit);
  return true;
}

bool save_gamble_limit(float limit) {
  return save_block(kGambleFile, &limit, sizeof limit);
}
