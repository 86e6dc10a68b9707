// Reading the caller's details from the BBS drop file (PCBOARD.SYS, DORINFO1.DEF
// or DOOR32.SYS), and opening the caller's line.
#pragma once

#include <array>
#include <string>

// Reads the drop file named by PATH, draws the status bar and opens the port.
void openall();

void ReadPCBoard_Sys();
void ConvertPCBoard_Sys();
void ReadQBBSFile();
void ConvertQBBSFile();

// DOOR32.SYS (BBS type DOOR32): the caller is known by the alias of line 7 (the
// real name of line 6 when the alias is blank); line 9 is the time left, in
// minutes, or in seconds (rounded down to whole minutes) when line 4 begins with
// "WWIV" or the sysop's ORVEK_DOOR32_TIME says so; less than a minute refuses the
// call; line 10 other than 0 is colour; line 11 is the node; line 3 is the speed
// for the status bar, whole. A DOOR32 caller is never the local sysop, whatever
// the comm type of line 1 says.
void ReadDoor32Sys();
void ConvertDoor32Sys();

// Opens the caller's line for a remote session. For DOOR32.SYS: the socket of
// line 2 where line 1 says telnet (2), or any comm type with the sysop's
// ORVEK_DOOR32_SOCKET=yes, when it is a connected stream socket; otherwise
// standard input and output, and a handle that was meant to be used and cannot
// be is reported to the sysop with the reason. For the other drop files: the
// serial device named by the environment variable ORVEK_COM<digit> when it is
// set, else standard input and output.
void OpenCommPort();

struct DropFile {
  std::array<unsigned char, 128> pcb2{};  // PCBOARD.SYS as read
  std::array<std::string, 12> lines;      // DORINFO1.DEF or DOOR32.SYS lines, line ends removed
};

extern DropFile dropfile;
