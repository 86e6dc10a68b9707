// The door's settings from the environment, beside its command line:
//   ORVEK_IDLE_MINUTES  minutes a remote caller may sit without typing before the
//                       call is saved and ended (default 5; 0: no limit; a
//                       decimal number such as 2.5 is taken)
//   ORVEK_CHARSET       cp437 (default): CP437 bytes to the caller, as a telnet
//                       BBS expects; utf8: the same characters as UTF-8, for
//                       callers on SSH or web terminals
//   ORVEK_DOOR32_SOCKET unset: the socket of DOOR32.SYS line 2 carries the caller
//                       only where line 1 says telnet (2); yes: whatever line 1
//                       says (the BBS hands the socket over and reads nothing
//                       itself); no: never, the caller is on standard I/O
//   ORVEK_DOOR32_TIME   unset: DOOR32.SYS line 9 counts seconds when line 4
//                       names WWIV, minutes otherwise; minutes or seconds: so
// (The COM port devices and the sysop's console device are read where the port
// and the console are opened.)
#pragma once

#include <string>

// Reads the settings into the session. A value that cannot be used is reported
// on the local screen and the default is kept.
void read_door_settings();

// Returns the idle limit in seconds for the text `minutes`, or -1 when it is no
// number of minutes from 0 to 1440.
int idle_seconds_of(const std::string& minutes);
