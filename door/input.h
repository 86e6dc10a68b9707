// Reading the caller's lines, and the sysop's keys while a line is read.
#pragma once

#include <cstdint>
#include <string_view>

// Reads one line of at most 20 characters into command_string. Returns
// ComPrompt's result.
int getstring();

// Returns the first character of command_string in upper case, 0 for an empty
// line: how menus read their answer.
char command_key();

// Returns the leading decimal number of command_string (after blanks, with an
// optional sign) truncated to signed 16 bits, as a 16-bit atoi gave it: 0 when
// there is none, 70000 becomes 4464.
int16_t command_number();

// Returns the decimal number at the start of command_string (after blanks: an
// optional sign, digits with an optional fraction and exponent), 0 when the line
// starts with no number. Only that form is read ("nan", "inf" and hex are no
// number); a number too large for a double reads as infinite.
double command_amount();

// Reads a line into `buffer` (room for max + 1 bytes; max is at most 80) after sending `prompt`, from
// the caller or, in a local session, the local keyboard. Returns 27 after ESC, 0
// after an empty line, else the number of characters. command_string gets the text.
int ComPrompt(char* buffer, std::string_view prompt, int max);

// Reads a line from the local keyboard straight into command_string. Keys past
// `max` characters are refused with a beep.
void get_local_string(int max);

// Handles one key word from the local keyboard; sets WhichKey. Returns the key.
int localkey(int key);

// Runs the sysop key handler bound to `key`. Returns its result, 0 when none is.
int functionkey(int key);

struct SysopKey {
  int key;
  int (*handler)(int key);
};

// The sysop's keys while a line is read, ended by a pair with key 0: F5 (shell),
// F10 (chat) and Alt-X, defined with the sysop's console (door/sysop.cpp), which
// reads lines through this file.
extern const SysopKey sysopkeys[];
