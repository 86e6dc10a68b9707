/*
 * Maps each game file to a load and a save of its fixed-size table through two helpers. load_block
 * reads a byte range and copies it out only when the whole range came back. save_block replaces
 * the whole file through platform::replace_file. sysop.txt goes through DOS line-end conversion
 * instead. cfg_faults judges a loaded tharnvik.cfg before its counts and rankings name are used.
 */
#include "data/gamefiles.h"

#include <cstring>
#include <string>

#include "platform/files.h"

namespace {

// Copies `size` bytes from byte `offset` of `name` over `dest`. A file that ends
// before them is too short; on any failure `dest` is left as it was.
FileStatus load_block(const char* name, void* dest, size_t size, uint64_t offset = 0) {
  // The records a call reads at every fight and save; only ever replaced whole.
  static const bool remembered = [] {
    // The static is initialised once, on the first load_block call, so these four files are passed
    // to remember_reads_of exactly once.
    for (const char* file : {kCharacterFile, kBankFile, kMonsterFile, kConfigFile}) {
      platform::remember_reads_of(file);
    }
    return true;
  }();
  (void)remembered;
  std::string bytes;
  FileStatus status = platform::read_file_range(name, offset, size, bytes);
  if (!status) return status;
  // A short read reports the bytes found and needed as file positions. Reading 10 bytes at offset
  // 96 from a 100-byte file gives 100 of 106.
  if (bytes.size() < size) {
    return {FileStatus::too_short, 0, offset + bytes.size(), offset + size};
  }
  std::memcpy(dest, bytes.data(), size);
  return status;
}

FileStatus save_block(const char* name, const void* src, size_t size,
                      platform::Durability durability = platform::Durability::with_directory) {
  return platform::replace_file(name, std::string_view(static_cast<const char*>(src), size),
                                durability);
}

// A number of tharnvik.cfg that may not be negative, with its name.
struct Count {
  const char* what;
  int16_t value;
};

// Returns `text` with every control character shown as '?', fit to be printed.
std::string printable(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    // Bytes below 32 and DEL become '?', as the tests' "\x1b[2J" comes out as "?[2J".
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
  }
  return out;
}

}  // namespace

std::string file_problem(std::string_view name, const FileStatus& status) {
  return std::string(name) + ": " + platform::describe(status);
}

FileStatus load_characters(character_rec (&table)[kSlots]) {
  return load_block(kCharacterFile, table, sizeof table);
}

FileStatus save_characters(const character_rec (&table)[kSlots], platform::Durability durability) {
  return save_block(kCharacterFile, table, sizeof table, durability);
}

FileStatus load_bank(double (&bank)[kSlots]) { return load_block(kBankFile, bank, sizeof bank); }

FileStatus save_bank(const double (&bank)[kSlots]) {
  return save_block(kBankFile, bank, sizeof bank);
}

FileStatus load_config(config_rec& config) {
  return load_block(kConfigFile, &config, sizeof config);
}

FileStatus save_config(const config_rec& config) {
  return save_block(kConfigFile, &config, sizeof config);
}

FileStatus load_cfg(cfg_rec& cfg) { return load_block(kCfgFile, &cfg, sizeof cfg); }

FileStatus save_cfg(const cfg_rec& cfg) { return save_block(kCfgFile, &cfg, sizeof cfg); }

FileStatus load_monster(int n, monster_rec& monster) {
  // A negative n is reported as too short, with nothing found of one record, instead of being
  // turned into a huge unsigned offset.
  if (n < 0) return {FileStatus::too_short, 0, 0, sizeof monster};
  // Monster n starts at byte n * sizeof(monster_rec); with the tests' 48-byte records, monster 2
  // starts at byte 96.
  return load_block(kMonsterFile, &monster, sizeof monster,
                    static_cast<uint64_t>(n) * sizeof monster);
}

FileStatus save_monsters(const monster_rec (&table)[kMonsters]) {
  return save_block(kMonsterFile, table, sizeof table);
}

FileStatus load_votes(vote_rec& votes) { return load_block(kVoteFile, &votes, sizeof votes); }

FileStatus save_votes(const vote_rec& votes) {
  return save_block(kVoteFile, &votes, sizeof votes);
}

FileStatus save_adventure(const adventure_rec& adventure) {
  return save_block(kAdventureFile, &adventure, sizeof adventure);
}

FileStatus load_gamble_limit(float& limit) {
  return load_block(kGambleFile, &limit, sizeof limit);
}

FileStatus save_gamble_limit(float limit) {
  return save_block(kGambleFile, &limit, sizeof limit);
}

FileStatus load_sysop_name(std::string& name) {
  constexpr size_t kLongestFile = 4096;
  std::string bytes;
  // At most 4096 bytes are read, so a first line longer than that is cut, while later lines beyond
  // the limit do not matter.
  FileStatus status = platform::read_file_range(kSysopFile, 0, kLongestFile, bytes);
  if (!status) return status;
  std::string text = platform::from_dos_text(bytes);
  // With no line end, find gives npos and substr takes the whole text; an empty file gives an
  // empty name.
  name = text.substr(0, text.find('\n'));
  return status;
}

FileStatus save_sysop_name(std::string_view name) {
  return platform::replace_file(kSysopFile, platform::to_dos_text(std::string(name) + "\n"));
}

std::string rankings_base(const cfg_rec& cfg) {
  std::string base(text_of(cfg.bulletinpath));
  base += text_of(cfg.rankingsname);
  for (char& c : base) {
    if (c == '\\') c = '/';
  }
  return base;
}

bool plain_file_name(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (unsigned char c : name) {
    if (c == '/' || c == '\\' || c < 32 || c == 127) return false;
  }
  return true;
}

std::string cfg_faults(const cfg_rec& cfg) {
  const Count counts[] = {
      {"games per day", cfg.gamesperday},
      {"jousts per call", cfg.joustspercall},
      {"fights per call", cfg.fightspercall},
  };
  std::string faults;
  auto add = [&faults](const std::string& fault) {
    // The first fault is added bare; each later one follows "; ".
    faults += (faults.empty() ? "" : "; ") + fault;
  };
  for (const Count& count : counts) {
    if (count.value < 0) add(std::string(count.what) + " is " + std::to_string(count.value));
  }
  if (!plain_file_name(text_of(cfg.rankingsname))) {
    add("the rankings name \"" + printable(text_of(cfg.rankingsname)) +
        "\" is not a plain file name");
  }
  return faults;
}
