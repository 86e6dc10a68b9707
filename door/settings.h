// The door's settings from the environment, beside its command line:
//   ORVEK_IDLE_MINUTES  minutes a remote caller may sit without typing before the
//                       call is saved and ended (default 5; 0: no limit; a
//                       decimal number such as 2.5 is taken)
//   ORVEK_CHARSET       cp437 (default): CP437 bytes to the caller, as a telnet
//                       BBS expects; utf8: the same characters as UTF-8, for
//                       callers on SSH or web terminals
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
