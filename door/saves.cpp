/*
 * Every save failure goes through save_failed, which stays silent once session.exiting is set and
 * otherwise ends the call: exitit when the file could not be written, closed_for_repair for any
 * other failure. check_beaten runs the notice registered with on_beaten each time world.beaten is
 * found set.
 */
#include "door/saves.h"

#include "data/call_tables.h"
#include "data/world.h"
#include "door/exits.h"
#include "door/session.h"
#include "door/terminal.h"

namespace {

void (*beaten_notice)() = nullptr;

}  // namespace

void writeinfo() {
  if (!session.characters_loaded) return;
  if (FileStatus status = save_call_characters(); !status) save_failed(kCharacterFile, status);
}

void loadbankinfo() {
  FileStatus status = load_call_bank();
  if (status.kind == FileStatus::missing) {
    pwhite("Notify Sysop --> Bank File Is Missing\n\r");
  } else if (!status) {
    closed_for_repair(file_problem(kBankFile, status));
  }
}

bool savestep(const std::function<bool()>& change) {
  StepOutcome step = run_step(change);
  // A beaten character is reported before a failed save is handled, so the caller learns of the
  // defeat first.
  check_beaten();
  if (!step.status) save_failed(kCharacterFile, step.status);
  return step.saved;
}

void on_beaten(void (*notice)()) { beaten_notice = notice; }

void check_beaten() {
  if (!world.beaten || beaten_notice == nullptr || session.exiting) return;
  // The flag is cleared before the notice runs, so a line read inside the notice, which calls
  // check_beaten again, does not run it a second time.
  world.beaten = false;
  beaten_notice();
}

void save_failed(const char* name, const FileStatus& status) {
  if (session.exiting) return;
  if (status.kind == FileStatus::unwritable) exitit();
  closed_for_repair(file_problem(name, status));
}
