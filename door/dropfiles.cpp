#include "door/dropfiles.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "door/devices.h"
#include "door/exits.h"
#include "door/session.h"
#include "door/sysop.h"
#include "door/terminal.h"
#include "door/timelimit.h"
#include "platform/files.h"

DropFile dropfile;

namespace {

constexpr size_t kLineWidth = 79;
constexpr size_t kUsernameWidth = 39;     // a character's owner field holds 39
constexpr size_t kDisplayNameWidth = 25;  // the status bar's name column
constexpr size_t kTextDropFileLimit = 64 * 1024;
constexpr size_t kDoor32SpeedWidth = 10;

// Returns `width` bytes of PCBOARD.SYS from `offset` as text: cut at the first NUL,
// trailing blanks removed.
std::string pcb_text(size_t offset, size_t width) {
  std::string text;
  for (size_t i = offset; i < offset + width && dropfile.pcb2[i] != 0; ++i) {
    text += static_cast<char>(dropfile.pcb2[i]);
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// Removes trailing blanks.
std::string trimmed(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
  return text;
}

// Splits a drop file into its first twelve lines. A line ends at LF, with or
// without CR; a NUL ends its text; at most 79 characters of a line are kept.
void split_lines(std::string_view bytes) {
  size_t pos = 0;
  for (std::string& line : dropfile.lines) {
    line.clear();
    if (pos >= bytes.size()) continue;
    size_t end = bytes.find('\n', pos);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view raw = bytes.substr(pos, end - pos);
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    raw = raw.substr(0, raw.find('\0'));
    line = std::string(raw.substr(0, kLineWidth));
    pos = end + 1;
  }
}

const std::string& line(int n) { return dropfile.lines[n - 1]; }

// Ends the start-up for a drop file that is there but cannot be read: it is
// opened without blocking and only a regular file is read, so a FIFO or a
// device in its place is reported at once instead of hanging the door.
[[noreturn]] void report_drop_file(const platform::FileStatus& status) {
  local_write(format("Sysop --> %s: %s\n\r", session.PATH.c_str(),
                     platform::describe(status).c_str()));
  end_call(1);
}

// Reads the text drop file named by PATH into its lines, or ends the call.
void read_text_drop_file() {
  std::string bytes;
  platform::FileStatus status =
      platform::read_file_range(session.PATH, 0, kTextDropFileLimit, bytes);
  if (status.kind == platform::FileStatus::missing) {
    local_write(format("Sysop....Your PATH (%s) was not Found!\n\r", session.PATH.c_str()));
    end_call(0);
  }
  if (!status) report_drop_file(status);
  split_lines(platform::from_dos_text(bytes));
}

// Ends the call of a caller whose drop file gives no minutes left.
void refuse_without_time() {
  if (session.timeleft >= 1) return;
  pgreen("Sorry, you have no more time left!!\n\r\n\r");
  pgreen("Call back when your Sysop runs his/her Events!!\n\r\n\r");
  exitit();
}

// Returns the leading decimal number of `text`, held within [low, high]; 0 when
// there is none.
long number_in(const std::string& text, long low, long high) {
  return std::clamp(std::strtol(text.c_str(), nullptr, 10), low, high);
}

// A caller's name from a drop file line: at most 39 characters, trailing blanks
// removed.
std::string name_in(const std::string& text) {
  return trimmed(trimmed(text).substr(0, kUsernameWidth));
}

// True when the caller of a DOOR32.SYS is on the socket of line 2: a handle above
// 0 where line 1 says telnet (2), or whatever line 1 says when the sysop has set
// ORVEK_DOOR32_SOCKET=yes. A BBS that writes 0 may still read that socket itself
// (WWIV pumps it to the door's standard input), and two readers lose keys.
bool door32_socket_carries_caller() {
  if (session.socket_handle <= 0) return false;
  switch (session.door32_socket) {
    case Door32Socket::always:
      return true;
    case Door32Socket::never:
      return false;
    case Door32Socket::by_comm_type:
      break;
  }
  return session.door32_comm_type == 2;
}

// Opens the line of a DOOR32.SYS caller: the inherited socket of line 2 where it
// carries the caller and is a connected stream socket, else standard input and
// output. A handle that was meant to be used and cannot be is reported to the
// sysop with the reason.
void open_door32_line() {
  if (door32_socket_carries_caller() && devices.open_socket_line) {
    std::string why;
    devices.line = devices.open_socket_line(session.socket_handle, why);
    if (!devices.line) {
      sysop_notice(format("Sysop --> %s line 2: %s; the caller is taken on standard input and output\n\r",
                          session.PATH.c_str(), why.c_str()));
    }
  }
  if (!devices.line) devices.line = devices.open_stdio_line();
}

// True when DOOR32.SYS line 9 counts seconds: as the sysop says, or else when the
// BBS of line 4 is WWIV, which writes seconds there.
bool door32_time_in_seconds() {
  switch (session.door32_time) {
    case Door32Time::minutes:
      return false;
    case Door32Time::seconds:
      return true;
    case Door32Time::by_bbs:
      break;
  }
  return line(4).rfind("WWIV", 0) == 0;
}

// Returns the whole minutes left of DOOR32.SYS line 9 (seconds rounded down),
// held to 16 bits.
int16_t door32_minutes_left() {
  long left = std::strtol(line(9).c_str(), nullptr, 10);
  if (door32_time_in_seconds()) left /= 60;
  return static_cast<int16_t>(std::clamp<long>(left, INT16_MIN, INT16_MAX));
}

// The port speed of PCBOARD.SYS: five characters, ended at a NUL, and at a blank
// in the fifth, then the fourth, position.
std::string pcb_port_speed() {
  std::string speed;
  for (size_t i = 13; i < 18 && dropfile.pcb2[i] != 0; ++i) speed += static_cast<char>(dropfile.pcb2[i]);
  for (size_t end : {4u, 3u}) {
    if (speed.size() > end && speed[end] == ' ') speed.resize(end);
  }
  return speed;
}

// The first five characters of `text`, ended at the first blank.
std::string speed_text(const std::string& text) {
  std::string speed = text.substr(0, 5);
  return speed.substr(0, speed.find(' '));
}

// The speed of DOOR32.SYS line 3 for the status bar: the whole number (115200
// has six digits), ended at the first blank, at most ten characters.
std::string door32_speed_text(const std::string& text) {
  size_t start = std::min(text.find_first_not_of(" \t"), text.size());
  std::string speed = text.substr(start, text.find_first_of(" \t", start) - start);
  return speed.substr(0, kDoor32SpeedWidth);
}

// Opens the sysop's console for this session: the terminal itself for a local
// session, the device named by ORVEK_CONSOLE for a remote one, else none.
void attach_console() {
  devices.echo_to_stderr = false;
  if (!devices.real_terminals) return;
  if (session.local == 1) {
    devices.console = platform::open_console(devices.screen, 0, 1);
  } else if (const char* path = std::getenv("ORVEK_CONSOLE"); path && *path) {
    devices.console = platform::open_console_device(devices.screen, path);
  }
  if (devices.console) devices.keyboard = &devices.console->keyboard();
  if (session.local == 1 && !devices.console) {
    print_stdout("A local session needs a terminal on standard input.\n");
    exitit();
  }
}

}  // namespace

void openall() {
  if (session.BBSTYPE == "PCB") {
    ReadPCBoard_Sys();
    ConvertPCBoard_Sys();
  } else if (session.BBSTYPE == "DOOR32") {
    ReadDoor32Sys();
    ConvertDoor32Sys();
  } else {
    ReadQBBSFile();
    ConvertQBBSFile();
  }
  attach_console();
  DisplayBar();
  OpenCommPort();
}

void ReadPCBoard_Sys() {
  std::string bytes;
  platform::FileStatus status =
      platform::read_file_range(session.PATH, 0, dropfile.pcb2.size(), bytes);
  if (status.kind == platform::FileStatus::missing) {
    local_write("Sysop --> PCBoard.SYS file missing!!\n\n");
    end_call(1);
  }
  if (!status) report_drop_file(status);
  dropfile.pcb2.fill(0);
  std::memcpy(dropfile.pcb2.data(), bytes.data(), bytes.size());
}

void ConvertPCBoard_Sys() {
  session.DisplayName = pcb_text(84, kDisplayNameWidth);
  session.username = session.DisplayName;
  session.DisplayBaud = pcb_text(18, 5);
  if (!session.DisplayBaud.empty() && session.DisplayBaud[0] == 'L') session.local = 1;
  if (session.local == 1) session.DisplayBaud = "Local";
  session.color = dropfile.pcb2[11] == 'Y' ? 1 : 0;
  session.timeleft = static_cast<int16_t>(dropfile.pcb2[109] | (dropfile.pcb2[110] << 8));
  session.node = dropfile.pcb2[111];
  session.pcblogon = std::string(reinterpret_cast<const char*>(&dropfile.pcb2[56]), 5);
  for (char& ch : session.pcblogon) {
    if (ch == '\0') ch = ' ';
  }
  findendtime();
  session.ComPort = static_cast<char>(dropfile.pcb2[125]);
  session.portsetup = pcb_port_speed();
}

void ReadQBBSFile() {
  read_text_drop_file();
  session.username = name_in(trimmed(line(7)) + " " + trimmed(line(8)));
  session.timeleft = static_cast<int16_t>(std::strtol(line(12).c_str(), nullptr, 10));
  char graphics = line(10).empty() ? '0' : line(10)[0];
  session.color = (graphics == '1' || graphics == '2') ? 1 : 0;
  refuse_without_time();
  findendtime();
}

void ConvertQBBSFile() {
  session.DisplayName = session.username.substr(0, kDisplayNameWidth);
  session.DisplayBaud = speed_text(line(5));
  const std::string& port = line(4);
  char digit = port.size() >= 4 ? port[3] : '1';
  session.com0 = port == "COM0";
  session.local = (!line(5).empty() && line(5)[0] == 'L') || digit == '0' ? 1 : 0;
  if (session.local == 1) session.DisplayBaud = "Local";
  session.portsetup = session.DisplayBaud;
  session.ComPort = digit;
}

void ReadDoor32Sys() {
  read_text_drop_file();
  session.username = name_in(line(7));
  if (session.username.empty()) session.username = name_in(line(6));
  session.timeleft = door32_minutes_left();
  session.color = std::strtol(line(10).c_str(), nullptr, 10) != 0 ? 1 : 0;
  refuse_without_time();
  findendtime();
}

void ConvertDoor32Sys() {
  session.DisplayName = session.username.substr(0, kDisplayNameWidth);
  session.DisplayBaud = door32_speed_text(line(3));
  session.local = 0;
  session.portsetup = session.DisplayBaud;
  session.node = static_cast<int>(number_in(line(11), 0, 9999));
  session.door32_comm_type = static_cast<int>(number_in(line(1), -1, 9));
  session.socket_handle = static_cast<int>(number_in(line(2), -1, INT32_MAX));
}

void OpenCommPort() {
  if (session.local != 0) return;
  if (session.BBSTYPE == "DOOR32") {
    open_door32_line();
    return;
  }
  session.com_str = std::string("COM") + session.ComPort;
  session.portsetup += "N81";
  std::string variable = "ORVEK_" + session.com_str;
  const char* device = std::getenv(variable.c_str());
  if (device && *device) {
    int error = 0;
    devices.line = devices.open_serial_line(device, std::atol(session.portsetup.c_str()), error);
    if (!devices.line) {
      local_write("Can't Open Com Port\n\r");
      end_call(error != 0 ? error : 1);
    }
  } else {
    devices.line = devices.open_stdio_line();
  }
}
