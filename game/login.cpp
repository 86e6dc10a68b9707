#include "game/login.h"

#include "data/gamefiles.h"
#include "data/world.h"
#include "door/devices.h"
#include "door/exits.h"
#include "door/input.h"
#include "door/saves.h"
#include "door/session.h"
#include "door/terminal.h"
#include "joust/joust.h"
#include "town/reroll.h"

namespace {

// Reads tharnvik.cfg into the game configuration, or ends the call.
void loadcfg() {
  if (!load_cfg(world.cfg)) {
    pwhite("Notify Sysop --> Configuration File is Missing\n\r");
    exitit();
  }
}

// Prints a label in green and a value in magenta, as the login screen does.
void config_line(const char* label, const std::string& value) {
  pgreen(label);
  session.extra = value;
  pmagenta(session.extra);
}

}  // namespace

void loadconfigfile() {
  if (!load_config(world.config)) {
    print_stdout(" Notify Sysop --> Configuration file missing\n\r\n\r");
    exitit();
  }
  loadcfg();
}

void loadinfo() {
  if (!load_characters(world.character)) {
    pwhite("Notify Sysop --> Character File Is Missing\n\r");
    exitit();
  }
  session.characters_loaded = true;
  loadcfg();
}

void comparenames() {
  for (int slot = 0; slot < kSlots; ++slot) {
    character_rec& c = world.character[slot];
    if (text_of(c.username) == session.username) {
      world.location = static_cast<int16_t>(slot);
      world.notexists = 0;
      ++c.timestoday;
      ++c.timesplayed;
      loadbankinfo();
      return;
    }
  }
  world.notexists = 1;
  world.location = 1;
}

void getname() {
  int slot = 1;
  while (slot < kSlots && world.character[slot].inuse != 0) ++slot;
  if (slot == kSlots) {
    pblue("\n\r\n\rSorry, there is no room for you!\n\r");
    pred("Try again at the next Re-roll!\n\r");
    exitit();
  }
  world.location = static_cast<int16_t>(slot);
  pyellow("According to my Records, you are new on here...");
  for (;;) {
    pwhite("\n\r");
    pblue("Please Enter in a unique character name...\n\r\n\r");
    pred("Character's Name --> ");
    getstring();
    set_text(player().name, session.command_string);
    pwhite("\n\r");
    pyellow("Your New Name Will Be:  ");
    pgreen(text_of(player().name));
    pwhite("\n\r\n\r");
    pwhite("Is this Correct [Y/N]: ");
    getstring();
    char answer = session.command_string[0];
    if (answer == 'y') answer = 'Y';
    if (answer == 'Y') break;
  }
  pwhite("\n\r");
  set_text(player().username, session.username.c_str());
  player().inuse = 1;
  statszeroed();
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
  if (!save_config(world.config)) {
    print_stdout("FILE config.inf not found\n");
    exitit();
  }
}
