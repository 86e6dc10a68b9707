#include "joust/fight_outcomes.h"

#include "combat/arena_log.h"
#include "door/input.h"
#include "door/session.h"
#include "door/terminal.h"
#include "joust/joust_log.h"

void viewfights() {
  pwhite("\n\r");
  pblue("        V I E W   F I G H T   O U T C O M E S\n\r\n\r");
  for (;;) {
    pgreen("1 -->  Epic Arena\n\r");
    pgreen("2 -->  Mystical Arena\n\r\n\r");
    pred("Which key --> ");
    getstring();
    pwhite("\n");
    char key = session.command_string[0];
    if (key == '1') {
      viewjousts();
    } else if (key == '2') {
      viewdungeon();
    } else {
      return;
    }
  }
}
