/*
 * Repeats a two-item menu that pages the joust log on 1 or the Mystical Arena log on 2, and
 * returns on any other key.
 */
#include "joust/fight_outcomes.h"

#include <string>

#include "data/arena_logs.h"
#include "door/input.h"
#include "door/paged_display.h"
#include "door/session.h"
#include "door/terminal.h"
#include "joust/joust_log.h"

void viewdungeon() {
  pwhite("\n\r");
  std::string text;
  if (read_arena_log(session.color == 1, text)) show_paged_text(text);
}

void viewfights() {
  pwhite("\n\r");
  pblue("        V I E W   F I G H T   O U T C O M E S\n\r\n\r");
  for (;;) {
    pgreen("1 -->  Epic Arena\n\r");
    pgreen("2 -->  Mystical Arena\n\r\n\r");
    pred("Which key --> ");
    getstring();
    pwhite("\n");
    // Only the first character typed counts, so an empty line ends the menu as well.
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
