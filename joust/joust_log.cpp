/*
 * Shows the day's joust log, paged, in the caller's colour or plain form, or a no-jousts line when
 * it cannot be read.
 */
#include "joust/joust_log.h"

#include <string>

#include "data/arena_logs.h"
#include "door/paged_display.h"
#include "door/session.h"
#include "door/terminal.h"

void viewjousts() {
  pwhite("\n\r");
  std::string text;
  if (read_joust_log(session.color == 1, text)) {
    show_paged_text(text);
  } else {
    pgreen("There have been no Jousts today...\n\r");
  }
}
