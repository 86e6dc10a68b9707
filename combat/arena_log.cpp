#include "combat/arena_log.h"

#include "door/paged_display.h"
#include "door/session.h"
#include "door/terminal.h"

void viewdungeon() {
  pwhite("\n\r");
  show_paged_file(session.color == 1 ? "mystical.ans" : "mystical.asc");
}
