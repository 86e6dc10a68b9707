#include "door/saves.h"

#include "data/call_tables.h"
#include "data/world.h"
#include "door/exits.h"
#include "door/session.h"
#include "door/terminal.h"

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

void writebankinfo() {
  if (FileStatus status = save_call_bank(); !status) save_failed(kBankFile, status);
}

void save_failed(const char* name, const FileStatus& status) {
  if (session.exiting) return;
  if (status.kind == FileStatus::unwritable) exitit();
  closed_for_repair(file_problem(name, status));
}
