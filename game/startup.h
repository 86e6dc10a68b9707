// The game's start-up sequence for one call: the command line, the drop file and
// the caller's line, the login, the lottery offer, then the town. Ends by throwing
// CallEnded (door/exits.h), never by returning normally.
#pragma once

// REQUIRES: `devices` is filled (clock, keyboard, line openers, shell).
[[noreturn]] void game_main(int argc, char** argv);
