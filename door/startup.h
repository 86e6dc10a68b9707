// The door's own start-up: the BBS command line and the local screen.
#pragma once

// Checks the three arguments (BBS type PCB, QBBS or DOOR32, drop file,
// multitasker flag) into the session and prepares the local screen. A wrong count shows the usage, a wrong
// value the misconfiguration lines; both end the call with code 0.
void check_command_line(int argc, char** argv);

// A local session always shows colour: sets the session's colour wish and the
// local attribute once the drop file is read.
void init_local_colour();
