// Sending text files to the caller through DisplayChar.
#pragma once

#include <string>

// Sends a text file (text mode: CR of CR LF dropped, Ctrl-Z ends it) whole.
// Returns false, showing nothing, when it cannot be opened.
bool show_text_file(const std::string& name);

// Sends a text file with a pause "[C]ontinue, S)top, N)on-Stop" after every 22
// lines: "S" stops, "N" shows the rest without pausing. Returns false, showing
// nothing, when it cannot be opened.
bool show_paged_file(const std::string& name);

// Sends `text` (read in text mode) with the pauses of show_paged_file.
void show_paged_text(const std::string& text);
