// Reading what a caller types: the first byte picks either the line reader
// (the rest is typed by a remote caller, then read as a number and an amount)
// or the number and amount readers straight on the rest as the line read.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "door/devices.h"
#include "door/exits.h"
#include "door/input.h"
#include "door/session.h"
#include "game/call.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/line.h"
#include "platform/wait.h"

namespace {

void read_typed_line(std::string_view typed) {
  static platform::FakeClock clock(631832709);
  static platform::MemoryKeyboard keyboard;
  reset_call();
  devices.clock = &clock;
  devices.keyboard = &keyboard;
  devices.real_terminals = false;
  auto line = std::make_unique<platform::MemoryLine>();
  line->type(typed);
  devices.line = std::move(line);
  session.local = 0;
  session.endtime = static_cast<int32_t>(clock.now() + 3600);
  try {
    getstring();
  } catch (const CallEnded&) {
  } catch (const platform::ScriptExhausted&) {
  }
  devices.line.reset();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] & 1) {
    read_typed_line(rest);
  } else {
    std::memset(session.command_string, 0, sizeof session.command_string);
    std::memcpy(session.command_string, rest.data(),
                std::min(rest.size(), sizeof session.command_string - 1));
  }
  command_key();
  command_number();
  command_amount();
  return 0;
}
