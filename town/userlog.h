// The user log (who entered the game today) and the game's documentation.
#pragma once

#include <string>

// Appends the caller's character to userlog.asc and userlog.ans.
void writeuserlog();

// Town command "Z": shows the user log.
void userlog();

// Town command "H": shows tharnvik.doc.
void documentation();
