// Loading the game state at start-up, finding the caller's character, creating one
// for a new caller and the login configuration screen.
#pragma once

// Reads config.inf and tharnvik.cfg. A file that cannot be read whole, or
// settings that make no sense (a negative allowance, a rankings name that is no
// plain file name), close the game for repair without changing anything.
void loadconfigfile();
// Reads charac.inf, sysop.txt and tharnvik.cfg again, as loadconfigfile does.
void loadinfo();
// Finds the caller's slot: slot 0 only for the sysop's own BBS name, a slot in
// use for its owner; otherwise the caller is new.
void comparenames();
// Creates a character for a new caller in the first free slot, without the
// gremlin mark the slot carried. From then on the caller has a character
// (notexists 0), which a lost carrier marks.
void getname();
void title();
void configuration();
void writeconfigfile();
