/*
 * Examines a game directory without changing it and gathers a Scan of findings and of the
 * characters in play. scan_world reads the sysop name, then each table in kTables order, checking
 * sizes before it copies the bytes into record structs for the per-table checks. After that it
 * checks text files, the lock file, leftover temporary files and the journal. Each finding carries
 * a problem, and may carry advice for the sysop or a Mend with an offset and bytes for repair.cpp
 * to apply. Later checks reuse earlier results: the character table feeds the bank check and the
 * in-play search, and the cfg table names the rankings bulletins.
 */
#include "utils/gamecheck/world_scan.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "data/daily_logs.h"
#include "data/gamefiles.h"
#include "data/gamelock.h"
#include "data/save_chain.h"
#include "data/record_rules.h"
#include "platform/files.h"

namespace gamecheck {
namespace {

// A binary file of the game and the size it must have.
struct TableFile {
  const char* name;
  // The exact size in bytes, or the minimum when at_least is set; read_table cuts the bytes to it
  // either way.
  size_t size;
  bool needed;         // the game cannot run without it
  bool at_least;       // longer is as it should be (only the first bytes are read)
  const char* advice;  // what the sysop does when it is missing or short
};

constexpr const char* kRestoreAdvice =
    "restore it from your backup, or start a new game with newgame";
constexpr const char* kRemoveAdvice = "remove it; the door writes it again";

// The tables in the order scan_world() reads them, and their places in kTables.
enum Table {
  kCharacterTable,
  kBankTable,
  kConfigTable,
  kCfgTable,
  kMonsterTable,
  kVoteTable,
  kGambleTable,
  kAdventureTable
};
// The entries must stay in the order of the Table enum, since scan_world indexes its bytes and
// have arrays by it.
constexpr TableFile kTables[] = {
    {kCharacterFile, sizeof(character_rec) * kSlots, true, false, kRestoreAdvice},
    {kBankFile, sizeof(double) * kSlots, true, false, kRestoreAdvice},
    {kConfigFile, sizeof(config_rec), true, false, kRestoreAdvice},
    {kCfgFile, sizeof(cfg_rec), true, false,
     "restore it from your backup, or make it with gameconfig --init"},
    {kMonsterFile, sizeof(monster_rec) * kMonsters, true, false,
     "run monsters to install the monster table again"},
    {kVoteFile, sizeof(vote_rec), false, false, kRestoreAdvice},
    {kGambleFile, sizeof(float), false, true, "remove it, then run gameconfig --init"},
    {kAdventureFile, sizeof(adventure_rec), false, false, kRemoveAdvice},
};

// The programs whose saves leave temporary files.
constexpr const char* kPrograms[] = {"ORVEK",      "newgame",  "monsters", "gameconfig",
                                     "dailymaint", "reupdate", "gamecheck"};

Finding file_finding(const std::string& file, const std::string& problem) {
  Finding f;
  f.file = file;
  f.problem = problem;
  return f;
}

// Reads a table file into `bytes`, cut to its size. Returns false, after adding
// what is wrong, when it cannot be used.
bool read_table(const TableFile& table, std::string& bytes, std::vector<Finding>& findings) {
  FileStatus status = platform::read_file(table.name, bytes);
  // A missing optional table is not reported; its checks are simply skipped.
  if (status.kind == FileStatus::missing) {
    if (!table.needed) return false;
    Finding f = file_finding(table.name, "missing");
    f.advice = table.advice;
    findings.push_back(f);
    return false;
  }
  if (!status) {
    Finding f = file_finding(table.name, platform::describe(status));
    // Only an unreadable file gets the permission advice; any other failure suggests the entry is
    // not the plain file expected.
    f.advice = status.kind == FileStatus::unreadable ? "give the game's user the right to read it"
                                                     : "put the file back in its place";
    findings.push_back(f);
    return false;
  }
  // A short table is neither cut nor padded. For example, 90 of 100 bytes gives "damaged: 90 of
  // 100 bytes" and skips its checks, since its records cannot be filled.
  if (bytes.size() < table.size) {
    Finding f = file_finding(table.name, "damaged: " + std::to_string(bytes.size()) + " of " +
                                             std::to_string(table.size) + " bytes");
    f.advice = table.advice;
    findings.push_back(f);
    return false;
  }
  // A longer table is still usable. The finding's truncate mend cuts it at table.size, and only
  // the first table.size bytes are checked.
  if (bytes.size() > table.size && !table.at_least) {
    Finding f = file_finding(table.name, std::to_string(bytes.size()) + " bytes where " +
                                             std::to_string(table.size) +
                                             " belong; no program reads the rest");
    f.mend = Mend::truncate;
    f.offset = table.size;
    f.fixed = "cut to " + std::to_string(table.size) + " bytes";
    findings.push_back(f);
  }
  // This also cuts at_least files, so every table handed back holds exactly table.size bytes for
  // the memcpy calls in scan_world.
  bytes.resize(table.size);
  return true;
}

void check_cfg(const cfg_rec& cfg, std::vector<Finding>& findings) {
  std::string faults = cfg_faults(cfg);
  if (faults.empty()) return;
  Finding f = file_finding(kCfgFile, faults);
  f.advice = "set it with gameconfig";
  findings.push_back(f);
}

void check_gamble(const std::string& bytes, std::vector<Finding>& findings) {
  float limit;
  // read_table guarantees sizeof(float) bytes, and memcpy avoids an unaligned read. Only NaN and
  // infinities are reported; any finite value passes.
  std::memcpy(&limit, bytes.data(), sizeof limit);
  if (std::isfinite(limit)) return;
  Finding f = file_finding(kGambleFile,
                           "the largest bet is " + amount_text(limit) + ": not a finite number");
  f.advice = "set it with gameconfig --max-bet";
  findings.push_back(f);
}

void check_sysop_name(std::string& sysopname, std::vector<Finding>& findings) {
  FileStatus status = load_sysop_name(sysopname);
  // A missing sysop file is not reported.
  if (status.kind == FileStatus::missing) return;
  if (!status) {
    findings.push_back(file_finding(kSysopFile, platform::describe(status)));
    return;
  }
  for (unsigned char c : sysopname) {
    // Bytes below 32 and DEL count as control characters, while bytes above 127 pass. A name with
    // several of them still gives one finding.
    if (c < 32 || c == 127) {
      Finding f = file_finding(kSysopFile, "the sysop's name \"" + printable_text(sysopname) +
                                               "\" holds control characters");
      f.advice = "set it with gameconfig --sysop-name";
      findings.push_back(f);
      return;
    }
  }
}

// A text file the programs append to or replace: when present, a regular file
// that can be read.
void check_text_file(const std::string& name, std::vector<Finding>& findings) {
  std::string ignored;
  // Asking for just the first byte shows whether the file opens and reads without loading a whole
  // log.
  FileStatus status = platform::read_file_range(name, 0, 1, ignored);
  if (status || status.kind == FileStatus::missing) return;
  findings.push_back(file_finding(name, platform::describe(status)));
}

void check_lock_file(std::vector<Finding>& findings) {
  std::string path = platform::resolve_path(kLockFile);
  // An absent lock file is no finding, but a dangling link counts as present and goes on to the
  // open below.
  if (!std::filesystem::exists(std::filesystem::symlink_status(path))) return;
  // O_NOFOLLOW makes the open fail on a symlink, and O_NONBLOCK keeps a FIFO from blocking, so
  // both are reported rather than followed or waited on.
  int fd = open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0 && std::filesystem::is_regular_file(std::filesystem::symlink_status(path))) {
    close(fd);
    return;
  }
  // errno is read here, before any close can change it.
  std::string cause = fd < 0 ? std::strerror(errno) : "not a regular file";
  if (fd >= 0) close(fd);
  Finding f = file_finding(kLockFile, cause + ": no program can lock the game directory");
  f.advice = "remove it; the next program makes it again";
  findings.push_back(f);
}

// True when process `pid` runs and is one of the game's programs.
bool saving_now(long pid) {
  // Signal 0 only probes. ESRCH means there is no such process; EPERM means it exists under
  // another user, so it goes on to the name check.
  if (kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) return false;
  std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  // When comm cannot be read, for instance because the process just exited, the file is kept.
  if (!std::getline(comm, name)) return true;  // cannot tell: leave it be
  for (const char* program : kPrograms) {
    if (name == program) return true;
  }
  return false;
}

// Returns the process id of a temporary file's name ".<name>.tmp.<pid>" (or
// ".<name>.tmp.<pid>.<n>", n from 1 to 9: the process's second file for one
// name), or 0 when it is no such name.
long temporary_pid(std::string_view name) {
  size_t at = name.rfind(".tmp.");
  // The name needs a leading dot and at least one name character before ".tmp."; at < 2 rejects
  // ".tmp.5".
  if (name.size() < 2 || name[0] != '.' || at == std::string_view::npos || at < 2) return 0;
  std::string_view digits = name.substr(at + 5);
  // Strips a trailing ".1" to ".9" only when a digit precedes it: ".charac.inf.tmp.4321.2" leaves
  // the digits 4321.
  if (size_t n = digits.size(); n > 2 && digits[n - 2] == '.' && digits[n - 1] >= '1' &&
                                digits[n - 1] <= '9') {
    digits.remove_suffix(2);
  }
  // At most nine digits keeps the pid below 1e9, so the loop cannot overflow a long.
  if (digits.empty() || digits.size() > 9) return 0;
  long pid = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return 0;
    pid = pid * 10 + (c - '0');
  }
  return pid;
}

void check_temporaries(std::vector<Finding>& findings) {
  // A caller's save published and not yet put in place is the latest charac.inf
  // (data/save_chain.h), however its program ended: the next program that
  // takes the lock puts it in place. A caller's step published is finished by
  // the next program, from its own files, when its program stopped.
  std::vector<std::string> published;
  // The save chain is read only when held_lock_file returns a descriptor; otherwise published
  // stays empty and no temporary file is spared as published.
  if (int lock_fd = held_lock_file(); lock_fd >= 0) {
    const SaveChain chain = read_save_chain(lock_fd);
    published = chain.named_files();
    // A pending step whose record file still exists and that is not on its way is flagged to be
    // finished, not removed.
    if (chain.step_pending() && !step_on_its_way(chain) &&
        std::filesystem::exists(std::filesystem::symlink_status(chain.record))) {
      Finding f = file_finding(chain.record, "a caller's step left unfinished by a program that "
                                             "stopped");
      f.mend = Mend::finish;
      findings.push_back(f);
    }
  }
  // Lists the current directory, not a path from platform::resolve_path.
  DIR* dir = opendir(".");
  if (dir == nullptr) return;
  std::vector<std::string> names;
  while (dirent* entry = readdir(dir)) names.emplace_back(entry->d_name);
  closedir(dir);
  // Sorting makes the findings' order independent of readdir's order.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    long pid = temporary_pid(name);
    // A temporary file is reported only when its pid is not a running game program and the save
    // chain does not name it. "." and ".." give pid 0 and are passed over.
    if (pid <= 0 || saving_now(pid) ||
        std::find(published.begin(), published.end(), name) != published.end()) {
      continue;
    }
    Finding f = file_finding(name, "a temporary file of a save that was killed (process " +
                                       std::to_string(pid) + " is no save of the game)");
    f.mend = Mend::remove;
    f.fixed = "removed";
    findings.push_back(f);
  }
}

void check_journal(std::vector<Finding>& findings) {
  std::string path = platform::resolve_path(kJournalFile);
  // Only the journal's existence is checked here; finish_step_left reads it and tells a damaged
  // record apart.
  if (!std::filesystem::exists(std::filesystem::symlink_status(path))) return;
  Finding f = file_finding(kJournalFile, "a step left unfinished by a crash");
  f.mend = Mend::finish;
  findings.push_back(f);
}

void check_texts(const cfg_rec* cfg, std::vector<Finding>& findings) {
  for (const DailyLog& log : daily_logs()) check_text_file(log.name, findings);
  std::vector<std::string> bulletins = {"top.asc", "top.ans"};
  // The rankings bulletins are checked only when the cfg table was read and its rankings name is a
  // plain file name.
  if (cfg != nullptr && plain_file_name(text_of(cfg->rankingsname))) {
    bulletins.push_back(rankings_base(*cfg) + ".asc");
    bulletins.push_back(rankings_base(*cfg) + ".ans");
  }
  for (const std::string& name : bulletins) check_text_file(name, findings);
}

void find_in_play(const character_rec (&characters)[kSlots], const std::string& sysopname,
                  std::vector<InPlay>& in_play) {
  for (int slot = 0; slot < kSlots; ++slot) {
    const character_rec& c = characters[slot];
    // Slot 0 is the sysop's and is matched by sysopname rather than its username field; it is
    // considered even when inuse is 0.
    std::string caller = slot == 0 ? sysopname : std::string(text_of(c.username));
    if (caller.empty() || (slot > 0 && c.inuse == 0)) continue;
    if (in_play_now(caller)) {
      in_play.push_back({slot, printable_text(text_of(c.name)), printable_text(caller)});
    }
  }
}

}  // namespace

bool is_game_directory() {
  // Either file being present, even as a dangling link, marks a game directory.
  for (const char* name : {kCharacterFile, kCfgFile}) {
    if (std::filesystem::exists(std::filesystem::symlink_status(platform::resolve_path(name)))) {
      return true;
    }
  }
  return false;
}

Scan scan_world() {
  Scan scan;
  std::vector<Finding>& findings = scan.findings;
  std::string sysopname;
  check_sysop_name(sysopname, findings);
  // bytes and have are parallel arrays indexed by Table.
  std::string bytes[std::size(kTables)];
  bool have[std::size(kTables)];
  for (size_t i = 0; i < std::size(kTables); ++i)
    have[i] = read_table(kTables[i], bytes[i], findings);

  // Zeroed so that check_bank gets blank characters when the character table could not be read.
  character_rec characters[kSlots] = {};
  if (have[kCharacterTable]) {
    std::memcpy(characters, bytes[kCharacterTable].data(), sizeof characters);
    check_characters(characters, sysopname, findings);
    find_in_play(characters, sysopname, scan.in_play);
  }
  if (have[kBankTable]) {
    double bank[kSlots];
    std::memcpy(bank, bytes[kBankTable].data(), sizeof bank);
    check_bank(bank, characters, findings);
  }
  if (have[kConfigTable]) {
    config_rec config;
    std::memcpy(&config, bytes[kConfigTable].data(), sizeof config);
    check_config(config, findings);
  }
  // cfg stays uninitialized unless the cfg table was read, which is why check_texts below gets a
  // null pointer in that case.
  cfg_rec cfg;
  if (have[kCfgTable]) {
    std::memcpy(&cfg, bytes[kCfgTable].data(), sizeof cfg);
    check_cfg(cfg, findings);
  }
  if (have[kMonsterTable]) {
    monster_rec monsters[kMonsters];
    std::memcpy(monsters, bytes[kMonsterTable].data(), sizeof monsters);
    check_monsters(monsters, findings);
  }
  if (have[kVoteTable]) {
    vote_rec votes;
    std::memcpy(&votes, bytes[kVoteTable].data(), sizeof votes);
    check_votes(votes, findings);
  }
  if (have[kGambleTable]) check_gamble(bytes[kGambleTable], findings);
  check_texts(have[kCfgTable] ? &cfg : nullptr, findings);
  check_lock_file(findings);
  // Runs after the tables and texts, so its save-chain findings come late in scan order.
  check_temporaries(findings);
  // The journal finding comes last, after every file finding.
  check_journal(findings);
  return scan;
}

bool slot_in_play(const Scan& scan, int slot) {
  for (const InPlay& p : scan.in_play) {
    if (p.slot == slot) return true;
  }
  return false;
}

}  // namespace gamecheck
