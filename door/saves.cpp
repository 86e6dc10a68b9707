#include "door/saves.h"

#include "data/gamefiles.h"
#include "data/world.h"
#include "door/exits.h"
#include "door/session.h"
#include "door/terminal.h"

void writeinfo() {
  if (!session.characters_loaded) return;
  if (!save_characters(world.character) && !session.exiting) exitit();
}

void loadbankinfo() {
  FileStatus status = load_bank(world.bankmoney);
  if (status.kind == FileStatus::missing) {
    pwhite("Notify Sysop --> Bank File Is Missing\n\r");
  } else if (!status) {
    closed_for_repair(file_problem(kBankFile, status));
  }
}

void writebankinfo() {
  if (!save_bank(world.bankmoney)) exitit();
}
