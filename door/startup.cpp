/*
 * Checks the door's three command-line arguments and sets up the local screen's attributes.
 * check_command_line checks the count, sets the attributes, then copies and checks the values.
 * init_local_colour runs later, once the drop file has set session.local.
 */
#include "door/startup.h"

#include "door/devices.h"
#include "door/exits.h"
#include "door/session.h"
#include "door/terminal.h"

namespace {

// Printed to standard output, one entry at a time, when the argument count is wrong.
constexpr const char* kUsage[] = {
    "Either you enter too many paramters, or not enough to load\n\r",
    "Tharnviks Door!\n\r",
    "Usage is: C:>ORVEK BBSTYPE PATH/NAME MULTITASK[NO or YES]\r",
    "Example:  C:>ORVEK PCB C:\\PCB\\PCBOARD.SYS NO\n\r",
    "Example:  C:>ORVEK QBBS C:\\QUICKBBS\\DORINFO1.DEF YES\n\r",
    "Example:  ORVEK DOOR32 /bbs/node1/DOOR32.SYS NO  [DOOR32.SYS of today's BBSes]\n\r",
    "BBSTYPE:  Either PCB or QBBS (Must be in CAPS)\n\r",
    "PATH/NAME:  This is your PATH plus your BBS Information:\n\r",
    "            Your File Name should be something like:\n\r",
    "            PCBOARD.SYS  [For PCBoard 14.x]\n\r",
    "            DORINFO1.DEF [For QuickBBS 2.04]\n\r",
    "MULTITASK:  Either Answer YES or NO [In CAPS].  If you are using\n\r",
    "            some type of multitasker set this option to YES\n\r",
    "            OtherWise set it to NO\n\r",
    "NOTE:  Multitasking was tried only under DoubleDos\n\r",
};

// The local screen is always an 80 x 25 colour text screen.
constexpr bool kColourTextMode = true;

void check_argument_count(int argc) {
  // argc counts the program name, so 4 means exactly three arguments.
  if (argc == 4) return;
  for (const char* text : kUsage) print_stdout(text);
  end_call(0);
}

void check_arguments(char** argv) {
  session.BBSTYPE = argv[1];
  session.PATH = argv[2];
  session.MULTITASK = argv[3];
  // Exact, case-sensitive matches: pcb or yes are rejected.
  bool bbs_ok =
      session.BBSTYPE == "PCB" || session.BBSTYPE == "QBBS" || session.BBSTYPE == "DOOR32";
  bool multitask_ok = session.MULTITASK == "YES" || session.MULTITASK == "NO";
  if (!bbs_ok || !multitask_ok) {
    devices.screen.clear_window();
    local_write("Sysop, You aren't Configured Right for Loading the Door\n");
    local_write("Please Type ORVEK.EXE by itself to see how this is done\n");
    end_call(0);
  }
}

void init_local_screen() {
  session.wht = 7;
  // With the constant fixed true, hred is always 12; 15 is only the other branch.
  session.hred = kColourTextMode ? 12 : 15;
  devices.screen.set_attribute(static_cast<uint8_t>(session.wht));
}

}  // namespace

void check_command_line(int argc, char** argv) {
  // The count is checked before argv[1] to argv[3] are read, and the screen attribute is set
  // before any misconfiguration lines are written.
  check_argument_count(argc);
  init_local_screen();
  check_arguments(argv);
}

void init_local_colour() {
  // Only a local session changes; a remote caller keeps the colour flag from the drop file.
  if (session.local != 1) return;
  if (kColourTextMode && session.color == 0) session.color = 1;
  devices.screen.set_attribute(static_cast<uint8_t>(session.wht));
}
