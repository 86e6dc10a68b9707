// Reading the caller's details from the BBS drop file (PCBOARD.SYS or
// DORINFO1.DEF), and opening the caller's line.
#pragma once

#include <array>
#include <string>

// Reads the drop file named by PATH, draws the status bar and opens the port.
void openall();

void ReadPCBoard_Sys();
void ConvertPCBoard_Sys();
void ReadQBBSFile();
void ConvertQBBSFile();

// Opens the caller's line for a remote session: the serial device named by the
// environment variable ORVEK_COM<digit> when it is set, else standard input and
// output.
void OpenCommPort();

struct DropFile {
  std::array<unsigned char, 128> pcb2{};  // PCBOARD.SYS as read
  std::array<std::string, 12> lines;      // DORINFO1.DEF lines 1-12, line ends removed
};

extern DropFile dropfile;
