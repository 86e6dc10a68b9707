#include "door/devices.h"

#include "door/session.h"
#include "door/world.h"

Session session;
World world;
Devices devices;

platform::Keyboard& local_keyboard() {
  static platform::NullKeyboard none;
  return devices.keyboard ? *devices.keyboard : none;
}

bool remote() { return devices.line != nullptr && session.local == 0; }
