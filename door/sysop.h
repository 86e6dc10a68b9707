// The sysop's console: the status bar under the game's 23 lines, the shell (F5),
// the chat (F10) and the saved screen around the shell.
#pragma once

// Draws the two-line status bar; the game's window becomes rows 1-23.
void DisplayBar();

// F5: runs the sysop's shell while the caller waits.
void dosshell();

// F10: the sysop chats with the caller until F10 or ESC.
void sysopchat();

// Handles one local key during the chat.
void ChatMode2(int key);

// Handles one function key during the chat.
void fkey2(int key);

void endchat();

// 1: saves the whole screen with its cursor, window and the interpreter's state,
// then makes the whole screen the window; 0: restores them. Returns 1 on success,
// 0 when nothing was saved (restore).
int savescreen(int save);
