// The door's start-up: checks the command line, prepares the local screen, reads
// the drop file, logs the caller in and enters the town. Ends by throwing
// CallEnded (see exits.h), never by returning normally.
#pragma once

// REQUIRES: `devices` is filled (clock, keyboard, line openers, shell).
[[noreturn]] void door_main(int argc, char** argv);
