/*
 * Defines the session and device globals, with helpers that pick the keyboard, tell a remote
 * caller, and release the line and console.
 */
#include "door/devices.h"

#include "door/session.h"

Session session;
Devices devices;

platform::Keyboard& local_keyboard() {
  static platform::NullKeyboard none;
  // With no keyboard installed, a static NullKeyboard stands in, so the result is never null.
  platform::Keyboard& keys = devices.keyboard ? *devices.keyboard : none;
  return devices.keyboard_tap ? devices.keyboard_tap(keys) : keys;
}

bool remote() { return devices.line != nullptr && session.local == 0; }

void close_port() {
  if (devices.line) devices.line->close();
}

void release_devices() {
  if (devices.line) devices.line->flush();
  if (devices.console) devices.console->close();
}
