/*
 * Carries out the mends a scan found. plan_changes groups each patch, truncate or remove finding
 * by file, in scan order, and skips per-character findings for slots in play. back_up then copies
 * every planned file into a new folder, and only after that does apply change each file in turn.
 * repair_world runs these steps in that order and stops at the first failure, so the files after a
 * failed one stay untouched. finish_step_left and backup_folder_name stand apart from this path.
 */
#include "utils/gamecheck/repair.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <vector>

#include "data/gamefiles.h"
#include "data/journal.h"
#include "platform/files.h"

namespace gamecheck {
namespace {

// What a repair does to one file.
struct FilePlan {
  std::string name;
  // These point into the Scan's findings, so the Scan must outlive every plan built from it.
  std::vector<const Finding*> changes;  // in the order found
};

bool per_character(const Finding& f) {
  // A negative slot marks a finding about the whole file, which is repaired even while characters
  // are in play.
  return f.slot >= 0 && (f.file == kCharacterFile || f.file == kBankFile);
}

bool changes_file(const Finding& f) {
  // Mend::finish and any other mend change no file here, so they are never planned.
  return f.mend == Mend::patch || f.mend == Mend::truncate || f.mend == Mend::remove;
}

// Groups the changes by file, leaving out the characters in play.
std::vector<FilePlan> plan_changes(const Scan& scan, std::ostream& out) {
  std::vector<FilePlan> plans;
  for (const Finding& f : scan.findings) {
    if (!changes_file(f)) continue;
    if (per_character(f) && slot_in_play(scan, f.slot)) {
      out << finding_line(f) << ": left as it is, the character is in play now\n";
      continue;
    }
    // The linear search keeps plans in the order each file was first found, so backups and changes
    // follow scan order.
    auto plan = std::find_if(plans.begin(), plans.end(),
                             [&f](const FilePlan& p) { return p.name == f.file; });
    if (plan == plans.end()) plan = plans.insert(plans.end(), FilePlan{f.file, {}});
    // scan is taken by reference, so &f stays valid for as long as the caller's Scan does.
    plan->changes.push_back(&f);
  }
  return plans;
}

bool back_up(const std::vector<FilePlan>& plans, const std::string& backup_dir, std::ostream& out,
             std::ostream& err) {
  // mkdir fails on an existing entry, so an earlier backup is never written over;
  // backup_folder_name picks a free name.
  if (mkdir(backup_dir.c_str(), 0777) != 0) {
    err << "gamecheck: " << backup_dir << ": " << std::strerror(errno) << "\n";
    return false;
  }
  for (const FilePlan& plan : plans) {
    std::string bytes;
    FileStatus status = platform::read_file(plan.name, bytes);
    // Each copy keeps the file's plain name inside the folder. A failed read skips the write and
    // is reported through the same status.
    if (status) status = platform::replace_file(backup_dir + "/" + plan.name, bytes);
    // This stops at the first failed copy, before any game file is changed; the folder and the
    // copies already made are left in place.
    if (!status) {
      err << "gamecheck: the backup of " << file_problem(plan.name, status) << "\n";
      return false;
    }
  }
  out << "The files as they were are in " << backup_dir << "/\n";
  return true;
}

bool apply(const FilePlan& plan, std::ostream& out, std::ostream& err) {
  // When a file's first finding is a remove, the whole file is deleted and no other change planned
  // for it is applied or printed.
  if (plan.changes.front()->mend == Mend::remove) {
    // A file that is already gone (ENOENT) counts as removed.
    if (unlink(platform::resolve_path(plan.name).c_str()) != 0 && errno != ENOENT) {
      err << "gamecheck: " << plan.name << ": " << std::strerror(errno) << "\n";
      return false;
    }
    out << repair_line(*plan.changes.front()) << "\n";
    return true;
  }
  std::string bytes;
  // A failed read is carried past the edits to the check below, so nothing is written.
  FileStatus status = platform::read_file(plan.name, bytes);
  for (const Finding* f : plan.changes) {
    // Edits apply in finding order on the growing result. A truncate only ever shortens. A patch
    // that would run past the current end is skipped: after a cut to 100 bytes, a 4-byte patch at
    // offset 98 needs 102 and is dropped.
    if (f->mend == Mend::truncate && bytes.size() > f->offset) bytes.resize(f->offset);
    if (f->mend == Mend::patch && f->offset + f->bytes.size() <= bytes.size()) {
      bytes.replace(f->offset, f->bytes.size(), f->bytes);
    }
  }
  if (status) status = platform::replace_file(plan.name, bytes);
  if (!status) {
    err << "gamecheck: " << file_problem(plan.name, status) << "\n";
    return false;
  }
  // Repair lines are printed only once the file has been written.
  for (const Finding* f : plan.changes) out << repair_line(*f) << "\n";
  return true;
}

}  // namespace

bool finish_step_left(std::ostream& out) {
  const UnfinishedStep step = read_unfinished_step();
  if (step.damaged) {
    out << kJournalFile << ": damaged; the files may hold half of its step: restore the world "
        << "from a backup, then remove " << kJournalFile << "\n";
    return false;
  }
  // The leading :: calls the global finish_unfinished_step, not a gamecheck name.
  if (FileStatus status = ::finish_unfinished_step(); !status) {
    out << file_problem(kJournalFile, status) << ": the step could not be finished\n";
    return false;
  }
  out << kJournalFile << ": the step left unfinished was finished (";
  // Names each of the step's changes, separated by commas.
  for (size_t i = 0; i < step.changes.size(); ++i) out << (i ? ", " : "") << step.changes[i].name;
  out << ")\n";
  return true;
}

std::string backup_folder_name(time_t now) {
  std::tm local{};
  // localtime_r fills a tm owned by the caller instead of a shared static one.
  localtime_r(&now, &local);
  char stamp[32];
  // The stamp is 15 characters plus its terminator, well within the 32-byte buffer.
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::string base = std::string("gamecheck-backup-") + stamp;
  std::string name = base;
  // symlink_status also sees dangling links, so any entry takes the name. The first clash tries
  // base-2, then base-3, and so on.
  for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(name)); ++n) {
    name = base + "-" + std::to_string(n);
  }
  return name;
}

bool repair_world(const Scan& scan, const std::string& backup_dir, std::ostream& out,
                  std::ostream& err) {
  std::vector<FilePlan> plans = plan_changes(scan, out);
  // With nothing to change, no backup folder is made.
  if (plans.empty()) return true;
  if (!back_up(plans, backup_dir, out, err)) return false;
  // Every file is already backed up before the first one is changed.
  for (const FilePlan& plan : plans) {
    if (!apply(plan, out, err)) return false;
  }
  return true;
}

}  // namespace gamecheck
