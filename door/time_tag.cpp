/*
 * Prints the bracketed minutes-left tag from session.timeleft as it stands.
 */
#include "door/time_tag.h"

#include "door/session.h"
#include "door/terminal.h"

void timeleft_tag() {
  pyellow("[");
  session.extra = format("%d", session.timeleft);
  pwhite(session.extra);
  pyellow("] ");
}
