// The three drop-file readers on arbitrary bytes: the first byte picks the BBS
// type (PCBOARD.SYS, DORINFO1.DEF, DOOR32.SYS), the rest is the file.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "door/devices.h"
#include "door/dropfiles.h"
#include "door/exits.h"
#include "door/session.h"
#include "fuzz/memory_files.h"
#include "game/call.h"
#include "platform/clock.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static platform::FakeClock clock(631832709);
  static std::map<std::string, std::string> files;
  serve_reads_from(files);
  files["door.sys"] = std::string(reinterpret_cast<const char*>(data) + 1, size - 1);
  reset_call();
  devices.clock = &clock;
  devices.real_terminals = false;
  session.PATH = "door.sys";
  try {
    switch (data[0] % 3) {
      case 0:
        session.BBSTYPE = "PCB";
        ReadPCBoard_Sys();
        ConvertPCBoard_Sys();
        break;
      case 1:
        session.BBSTYPE = "QBBS";
        ReadQBBSFile();
        ConvertQBBSFile();
        break;
      default:
        session.BBSTYPE = "DOOR32";
        ReadDoor32Sys();
        ConvertDoor32Sys();
        break;
    }
  } catch (const CallEnded&) {
    // A refused call (no time left, missing file) ends here, as the door's does.
  }
  return 0;
}
