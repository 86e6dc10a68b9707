#include "game/login.h"

#include "data/call_tables.h"
#include "data/gamefiles.h"
#include "data/owners.h"
#include "data/world.h"
#include "data/world_check.h"
#include "door/devices.h"
#include "door/exits.h"
#include "door/input.h"
#include "door/saves.h"
#include "door/session.h"
#include "door/terminal.h"
#include "joust/joust.h"

namespace {

// Reads tharnvik.cfg into the game configuration and checks its values, or ends
// the call: the game is closed for repair.
void loadcfg() {
  if (FileStatus status = load_cfg(world.cfg); !status) {
    if (status.kind == FileStatus::missing) {
      pwhite("Notify Sysop --> Configuration File is Missing\n\r");
    }
    closed_for_repair(file_problem(kCfgFile, status));
  }
  if (std::string faults = cfg_faults(world.cfg); !faults.empty()) {
    closed_for_repair(std::string(kCfgFile) + ": " + faults);
  }
}

// Reads the sysop's own BBS name; without sysop.txt slot 0 is nobody's.
void loadsysopname() {
  FileStatus status = load_sysop_name(world.sysopname);
  if (!status && status.kind != FileStatus::missing) {
    closed_for_repair(file_problem(kSysopFile, status));
  }
}

// True when one of slots 1-19 is free in the call's table.
bool slot_free() {
  for (int slot = 1; slot < kSlots; ++slot) {
    if (world.character[slot].inuse == 0) return true;
  }
  return false;
}

// Ends the call, writing nothing, when the caller's own record holds amounts that
// are no numbers (NaN, infinite): play on them would spread them. The sysop is
// told which; other callers play on.
void refuse_damaged_record(int slot) {
  const character_rec& c = world.character[slot];
  std::string damage = nonfinite_amounts(c, world.bankmoney[slot]);
  if (damage.empty()) return;
  closed_for_repair("slot " + std::to_string(slot) + " (" + std::string(text_of(c.name)) +
                    ") holds values no play can produce: " + damage +
                    "; gamecheck --repair mends them");
}

[[noreturn]] void no_room() {
  pblue("\n\r\n\rSorry, there is no room for you!\n\r");
  pred("Try again at the next Re-roll!\n\r");
  exitit();
}

// Prints a label in green and a value in magenta, as the login screen does.
void config_line(const char* label, const std::string& value) {
  pgreen(label);
  session.extra = value;
  pmagenta(session.extra);
}

}  // namespace

void loadconfigfile() {
  if (FileStatus status = load_call_config(); !status) {
    if (status.kind == FileStatus::missing) {
      print_stdout(" Notify Sysop --> Configuration file missing\n\r\n\r");
    }
    closed_for_repair(file_problem(kConfigFile, status));
  }
  loadcfg();
}

void loadinfo() {
  if (FileStatus status = load_call_characters(); !status) {
    if (status.kind == FileStatus::missing) pwhite("Notify Sysop --> Character File Is Missing\n\r");
    closed_for_repair(file_problem(kCharacterFile, status));
  }
  loadsysopname();
  session.characters_loaded = true;
  loadcfg();
}

void comparenames() {
  int slot = find_caller_slot(world.character, session.username, world.sysopname);
  if (slot < 0) {
    world.notexists = 1;
    world.location = 1;
    return;
  }
  character_rec& c = world.character[slot];
  world.location = static_cast<int16_t>(slot);
  world.notexists = 0;
  ++c.timestoday;
  ++c.timesplayed;
  loadbankinfo();
  refuse_damaged_record(slot);
}

void getname() {
  if (!slot_free()) no_room();
  pyellow("According to my Records, you are new on here...");
  char name[sizeof(character_rec::name)];
  for (;;) {
    pwhite("\n\r");
    pblue("Please Enter in a unique character name...\n\r\n\r");
    pred("Character's Name --> ");
    getstring();
    set_text(name, session.command_string);
    pwhite("\n\r");
    pyellow("Your New Name Will Be:  ");
    pgreen(text_of(name));
    pwhite("\n\r\n\r");
    pwhite("Is this Correct [Y/N]: ");
    getstring();
    char answer = session.command_string[0];
    if (answer == 'y') answer = 'Y';
    if (answer == 'Y') break;
  }
  pwhite("\n\r");
  // The slot is chosen and taken in one step under the game directory's lock,
  // from charac.inf as it is now: a caller on another node may have taken the
  // first free slot meanwhile.
  TakenSlot taken = take_slot(session.username, text_of(name));
  if (!taken.status) save_failed(kCharacterFile, taken.status);
  if (taken.slot < 0) no_room();
  world.location = static_cast<int16_t>(taken.slot);
  world.notexists = 0;  // from here on a lost carrier marks the new character
  loadbankinfo();
}

void title() {
  pause_seconds(2);
  pwhite("\n\r\n\r");
}

void configuration() {
  devices.screen.clear_window();
  config_line("Days Until Re-Roll -> ", format("%d\n\r", world.config.rerolldays));
  config_line("Last Character on  -> ",
              format("%s\n\r", std::string(text_of(world.config.lastcharacter)).c_str()));
  config_line("Time Limit         -> ", format("%d\n\r", session.timeleft));
  config_line("Games Left Today   -> ",
              format("%d\n\r", world.cfg.gamesperday - player().timestoday));
  config_line("Jousts Left Today  -> ",
              format("%d\n\r", world.cfg.joustspercall - joust.jouststoday));
  config_line("Fights Left Today  -> ", format("%d\n\r", world.cfg.fightspercall));
}

void writeconfigfile() {
  set_text(world.config.lastcharacter, std::string(text_of(player().name)).c_str());
  if (!save_call_config()) {
    print_stdout("FILE config.inf not found\n");
    exitit();
  }
}
