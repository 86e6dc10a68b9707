// The door's per-call state: the command line, the caller from the drop file, the
// time limit and the line reader. One instance, reset in one statement
// (`session = Session{}`) to start a clean call.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/screen.h"

// The line being read, kept so that the prompt can be shown again after the
// sysop's shell or chat, or the idle warning, has written over it.
struct LineRead {
  bool active = false;
  std::string prompt;                      // the caller's line before the input, as sent
  std::vector<platform::Cell> local_prompt;  // the local row before the input
  std::string typed;                       // what is typed so far
};

// Whether the socket of DOOR32.SYS line 2 carries the caller (ORVEK_DOOR32_SOCKET).
enum class Door32Socket {
  by_comm_type,  // only where line 1 says telnet (2)
  always,        // yes: the BBS hands the socket over, whatever line 1 says
  never,         // no: the caller is always on standard input and output
};

// The unit of DOOR32.SYS line 9, the time left (ORVEK_DOOR32_TIME).
enum class Door32Time {
  by_bbs,   // seconds when line 4 names WWIV, else minutes
  minutes,
  seconds,
};

struct Session {
  // Command line.
  std::string BBSTYPE;    // "PCB", "QBBS" or "DOOR32"
  std::string PATH;       // the drop file
  std::string MULTITASK;  // "YES" or "NO"

  // Local attributes chosen at start: plain text and the shell notice.
  int16_t wht = 7;
  int16_t hred = 12;

  // The caller, from the drop file.
  std::string username;     // key of the caller's character
  std::string DisplayName;  // name on the status bar
  std::string DisplayBaud;  // speed on the status bar, or "Local"
  int16_t local = 0;        // 1: the sysop plays at the console, no line
  int16_t color = 0;        // 1: the caller's terminal takes ANSI colour
  char ComPort = '1';       // port digit from the drop file
  std::string portsetup;    // port speed, then "N81" once the port is opened
  std::string com_str = "COM1";
  bool com0 = false;        // the QuickBBS port line was exactly "COM0"
  int node = 0;             // node number: PCBOARD.SYS byte 111, DOOR32.SYS line 11
  int door32_comm_type = 0;  // DOOR32.SYS line 1: 0 local, 1 serial, 2 telnet
  int socket_handle = -1;   // DOOR32.SYS line 2: the caller's socket, if it is one
  std::string pcblogon;     // PCBOARD.SYS logon time, five characters

  // Settings from the environment (door/settings.h).
  int idle_seconds = 0;  // a remote caller idle this long is sent back; 0: never
  bool utf8 = false;     // the caller's terminal takes UTF-8 instead of CP437
  Door32Socket door32_socket = Door32Socket::by_comm_type;
  Door32Time door32_time = Door32Time::by_bbs;

  // Time limit.
  int16_t timeleft = 0;  // minutes left
  int32_t endtime = 0;   // the moment the call ends, seconds since 1970
  int64_t idle_since = 0;  // the last time the caller or the sysop typed; 0: not yet
  bool idle_warned = false;

  // Line reading.
  char command_string[82] = {};  // the line last read, NUL-terminated
  std::string extra;             // scratch line for messages with numbers
  int16_t WhichKey = 0;          // last local key's character code, 0 for a function key
  int16_t ChatModeOn = 0;
  // The local screen saved around the sysop's shell, if any.
  std::unique_ptr<platform::Screen::Snapshot> saved_screen;
  char previous_char = 0;  // the last character passed to DisplayChar
  // The line's device has been asked for the carrier since the last flush of
  // the line (door/terminal.h, DisplayLine).
  bool carrier_asked_since_flush = false;
  // The caller's current line: what was sent since the last line end, and the
  // colour sequences in force when it began and now.
  std::string caller_line;
  std::string colour_at_line_start;
  std::string caller_colour;
  LineRead line_read;

  // Progress of the call.
  bool characters_loaded = false;  // charac.inf has been read: exits save it
  bool exiting = false;          // an exit routine is running
};

extern Session session;
