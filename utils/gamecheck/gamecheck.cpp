/*
 * Reads gamecheck's command line and runs one of four actions: the check (which only reads), the
 * repair, or the character editor's show and set, with the check printed as text or JSON. The
 * check takes the game lock only if a lock file already exists, and holds it only while scan_world
 * reads. The repair holds the exclusive step lock and the game lock for its whole run, and works
 * in stages. It finishes a published step, then a step left unfinished, then settles the save
 * chain, then backs up and mends, scanning again after each stage so that the next stage sees the
 * files it will change. Each path ends in an exit code: 0 for sound or done, 1 for problems found
 * or left, 2 for usage or could not run.
 */
#include "utils/gamecheck/gamecheck.h"

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <memory>
#include <vector>

#include "data/gamefiles.h"
#include "data/gamelock.h"
#include "data/journal.h"
#include "data/record_rules.h"
#include "data/save_chain.h"
#include "platform/files.h"
#include "utils/arguments.h"
#include "utils/gamecheck/editor.h"
#include "utils/gamecheck/repair.h"

namespace gamecheck {
namespace {

// Printed on out for --help and on err after each usage error, and the tests match its first line
// exactly.
constexpr const char* kUsage =
    "Usage: gamecheck [--json]\n"
    "       gamecheck --repair\n"
    "       gamecheck --show SLOT|NAME [--json]\n"
    "       gamecheck --set SLOT|NAME FIELD=VALUE ...\n"
    "Run in the game directory. Without arguments it checks every file of the game\n"
    "and prints one line per problem; it never writes. Exit code 0: the world is\n"
    "sound; 1: it found a problem; 2: it could not run.\n"
    "  --repair  takes the game directory's lock, copies every file it will change\n"
    "            into gamecheck-backup-DATE-TIME/ and mends what it can; a\n"
    "            character in play is left as it is\n"
    "  --show    prints one character's record, every field with its name\n"
    "  --set     changes fields of one character, with the check's rules, and\n"
    "            prints the record; never while the character is in play\n"
    "  --json    the check or --show as JSON\n"
    "A character is named by its slot (0-19), its name or its caller's user name.\n";

enum class Action { check, repair, show, set };

// who and assignments are filled only for show and set; json is checked against the action after
// parsing.
struct Request {
  Action action = Action::check;
  bool json = false;
  std::string who;
  std::vector<std::string> assignments;
};

// Reads the command line into `request`. Returns false after printing the
// usage: on `out` for --help, on `err` with what is wrong otherwise.
bool parse(std::span<const std::string> args, Request& request, std::ostream& out,
           std::ostream& err) {
  // --json is taken out wherever it stands, so {"--set","2","gold=1","--json"} still leaves three
  // words and parses as set; the json rule below then refuses it.
  std::vector<std::string> rest;
  for (const std::string& arg : args) {
    if (arg == "--help" || arg == "-h") {
      out << kUsage;
      return false;
    }
    if (arg == "--json") {
      request.json = true;
    } else {
      rest.push_back(arg);
    }
  }
  std::string wrong;
  if (rest.empty()) {
    request.action = Action::check;
  } else if (rest[0] == "--repair" && rest.size() == 1) {
    request.action = Action::repair;
  } else if (rest[0] == "--show" && rest.size() == 2) {
    request.action = Action::show;
    request.who = rest[1];
  } else if (rest[0] == "--set" && rest.size() >= 3) {
    request.action = Action::set;
    request.who = rest[1];
    request.assignments.assign(rest.begin() + 2, rest.end());
  } else if (rest[0] == "--show" || rest[0] == "--set") {
    wrong = rest[0] + " needs a character" + (rest[0] == "--set" ? " and FIELD=VALUE" : "");
  } else {
    // Names the first word that does not belong: for {"--repair","now"} that is "now", and for
    // {"--fix"} it is "--fix".
    wrong = "unknown argument \"" + rest[rest[0] == "--repair" ? 1 : 0] + "\"";
  }
  // Only checked when the words parsed, so a bad word is reported before the json rule.
  if (wrong.empty() && request.json &&
      (request.action == Action::repair || request.action == Action::set)) {
    wrong = "--json goes with the check or --show";
  }
  if (wrong.empty()) return true;
  err << "gamecheck: " << wrong << "\n" << kUsage;
  return false;
}

// Takes the game directory's lock for the check when programs lock it (the lock
// file is there; the check never makes it). Returns false when another program
// kept it for the whole wait.
bool lock_for_check(std::unique_ptr<GameLock>& lock, std::ostream& err) {
  // symlink_status counts even a dangling link as a lock file. With no lock file the check runs
  // unlocked, so the check never creates one.
  if (!std::filesystem::exists(
          std::filesystem::symlink_status(platform::resolve_path(kLockFile)))) {
    return true;
  }
  lock = std::make_unique<GameLock>(kLockWaitMs, GameLock::Unfinished::leave);
  // Only a timeout stops the check; any other lock error lets the scan run without the lock.
  if (lock->held() || lock->error() != ETIMEDOUT) return true;
  err << "gamecheck: " << lock->problem() << "\n";
  return false;
}

// Counts findings flagged as damage, for the summary's "(N values no play can produce)".
size_t damage_count(const Scan& scan) {
  size_t n = 0;
  for (const Finding& f : scan.findings) n += f.damage ? 1 : 0;
  return n;
}

std::string plural(size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Empty text becomes JSON null, e.g. a finding with no advice.
std::string json_or_null(const std::string& text) {
  return text.empty() ? "null" : json_string(text);
}

// Gives the JSON "repair" text: null for Mend::none, "finish the step" for a step left unfinished,
// otherwise the mended value, e.g. "0" for NaN gold.
std::string repair_of(const Finding& f) {
  switch (f.mend) {
    case Mend::none:
      return "";
    case Mend::finish:
      return "finish the step";
    default:
      return f.fixed;
  }
}

// A lock that times out gives exit 2. The lock is released before printing, so output never holds
// it up.
int check(bool json, std::ostream& out, std::ostream& err) {
  std::unique_ptr<GameLock> lock;
  if (!lock_for_check(lock, err)) return kExitUsage;
  Scan scan = scan_world();
  lock.reset();
  if (json) {
    print_scan_json(scan, out);
  } else {
    print_scan(scan, out);
  }
  return scan.findings.empty() ? kExitDone : kExitFailed;
}

bool step_unfinished(const Scan& scan) {
  for (const Finding& f : scan.findings) {
    if (f.mend == Mend::finish) return true;
  }
  return false;
}

// The step lock comes before the game lock, and either one failing changes nothing and exits 2.
int repair(std::ostream& out, std::ostream& err) {
  // No caller's step may be on its way while the files are mended: it would
  // rename its own over them.
  StepLock steps(StepLock::Mode::exclusive);
  if (!steps.held()) {
    err << "gamecheck: " << lock_problem(steps.error()) << "\n"
        << "gamecheck: nothing was changed\n";
    return kExitUsage;
  }
  GameLock lock(kLockWaitMs, GameLock::Unfinished::leave);
  if (!lock.held()) {
    err << "gamecheck: " << lock.problem() << "\n"
        << "gamecheck: nothing was changed\n";
    return kExitUsage;
  }
  // A step a caller already published is finished first; if it cannot be, the repair stops with
  // exit 1 before any scan.
  if (FileStatus published = finish_published_step(); !published) {
    err << "gamecheck: " << file_problem(kJournalFile, published)
        << ": a caller's step left unfinished\n"
        << "gamecheck: nothing was changed\n";
    return kExitFailed;
  }
  Scan scan = scan_world();
  if (scan.findings.empty()) {
    out << "gamecheck: the world is sound; nothing to repair\n";
    return kExitDone;
  }
  // The files are whole only once the unfinished step is finished or undone.
  if (step_unfinished(scan)) {
    if (!finish_step_left(out)) {
      out << "gamecheck: nothing is mended while a step is left unfinished\n";
      return kExitFailed;
    }
    scan = scan_world();
  }
  // The mends go onto the latest charac.inf: a caller's save published and not
  // yet in place is put in place first, or the next program would put it in
  // place over them.
  if (!read_save_chain(held_lock_file()).settled()) {
    if (FileStatus settled = settle_save_chain(held_lock_file(), true); !settled) {
      err << "gamecheck: " << file_problem(kCharacterFile, settled) << "\n"
          << "gamecheck: nothing was mended\n";
      return kExitFailed;
    }
    scan = scan_world();
    if (scan.findings.empty()) {
      out << "gamecheck: the world is sound; nothing to repair\n";
      return kExitDone;
    }
  }
  // The backup folder name is built from the current time. Exit is 1 if repair_world fails, and
  // also if the scan afterwards still finds anything.
  if (!repair_world(scan, backup_folder_name(std::time(nullptr)), out, err)) return kExitFailed;
  Scan after = scan_world();
  if (!after.findings.empty()) out << "Still to be done:\n";
  print_scan(after, out);
  return after.findings.empty() ? kExitDone : kExitFailed;
}

}  // namespace

// Each finding line adds its advice after "; "; characters in play follow, and the summary comes
// last.
void print_scan(const Scan& scan, std::ostream& out) {
  for (const Finding& f : scan.findings) {
    out << finding_line(f);
    if (!f.advice.empty()) out << "; " << f.advice;
    out << "\n";
  }
  for (const InPlay& p : scan.in_play) {
    out << "in play now: slot " << p.slot << " (" << p.character << "), called by " << p.caller
        << "\n";
  }
  out << "gamecheck: ";
  if (scan.findings.empty()) {
    out << "the world is sound";
  } else {
    // Worked example: 4 findings, none of them damage, give "4 problems (0 values no play can
    // produce)"; plural writes "1 problem" for one.
    out << plural(scan.findings.size(), "problem", "problems") << " ("
        << plural(damage_count(scan), "value", "values") << " no play can produce)";
  }
  if (!scan.in_play.empty())
    out << "; " << plural(scan.in_play.size(), "character", "characters") << " in play";
  out << "\n";
}

// The comma starts empty and becomes "," after the first item, so no list gets a leading or
// trailing comma.
void print_scan_json(const Scan& scan, std::ostream& out) {
  out << "{\"sound\": " << (scan.findings.empty() ? "true" : "false") << ", \"problems\": [";
  const char* comma = "";
  for (const Finding& f : scan.findings) {
    // A negative slot marks a whole-file finding, so slot and character are null; the value is
    // null whenever the finding names no field.
    out << comma << "\n  {\"file\": " << json_string(f.file)
        << ", \"slot\": " << (f.slot < 0 ? "null" : std::to_string(f.slot))
        << ", \"character\": " << (f.slot < 0 ? "null" : json_string(f.character))
        << ", \"field\": " << json_or_null(f.field)
        << ", \"value\": " << (f.field.empty() ? "null" : json_string(f.value))
        << ", \"problem\": " << json_string(f.problem)
        << ", \"damage\": " << (f.damage ? "true" : "false")
        << ", \"repair\": " << json_or_null(repair_of(f))
        << ", \"advice\": " << json_or_null(f.advice) << "}";
    comma = ",";
  }
  out << "], \"in_play\": [";
  comma = "";
  for (const InPlay& p : scan.in_play) {
    out << comma << "\n  {\"slot\": " << p.slot << ", \"character\": " << json_string(p.character)
        << ", \"caller\": " << json_string(p.caller) << "}";
    comma = ",";
  }
  out << "]}\n";
}

// Parsing comes first, so --help and usage errors work anywhere. The game-directory test comes
// before any action, so nothing, not even a lock file, is made outside a game.
int run(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  Request request;
  if (!parse(args, request, out, err)) return kExitUsage;
  if (!is_game_directory()) {
    err << "gamecheck: no game here: neither charac.inf nor tharnvik.cfg is in this directory\n";
    return kExitUsage;
  }
  switch (request.action) {
    case Action::check:
      return check(request.json, out, err);
    case Action::repair:
      return repair(out, err);
    case Action::show:
      return show_character(request.who, request.json, out, err);
    case Action::set:
      return set_character(request.who, request.assignments, out, err);
  }
  // Only reached if action holds none of the four enumerators.
  return kExitUsage;
}

}  // namespace gamecheck
