/*
 * Sets up an in-memory door call for tests. The constructor makes a temporary directory, makes it
 * the working directory, and replaces the global devices with a memory line, a fake clock and a
 * scripted keyboard; the destructor restores the old directory and deletes the temporary one.
 * new_game writes fresh game files from `cfg` and loads them into the door's globals, and login
 * then runs the door's name matching on them. remote or local picks the line before run executes a
 * body through run_call; output and clear_output flush the line before they touch the caller's
 * buffer.
 */
#include "tests/support/call_harness.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "data/call_tables.h"
#include "data/character_reset.h"
#include "data/gamefiles.h"
#include "data/world.h"
#include "door/devices.h"
#include "door/exits.h"
#include "door/session.h"
#include "game/call.h"
#include "game/login.h"
#include "platform/signals.h"

CallHarness::CallHarness() {
  char tmpl[] = "/tmp/orvek-call-XXXXXX";
  dir_ = mkdtemp(tmpl);
  old_cwd_ = std::filesystem::current_path();
  // Door code works in the working directory, so the temporary directory becomes it; the
  // destructor restores old_cwd_.
  std::filesystem::current_path(dir_);
  // Clears call state and devices that an earlier harness may have left in the globals.
  reset_call();
  devices.line.reset();
  devices.console.reset();
  devices.screen = platform::Screen();
  devices.clock = &clock;
  devices.keyboard = &keyboard;
  devices.real_terminals = false;
  devices.echo_to_stderr = false;
  // The line is held in a shared_ptr so the copyable std::function can carry it. open_stdio_line
  // moves it out, so only its first call returns the MemoryLine and later calls get an empty
  // pointer. `caller` stays valid while devices.line owns that line.
  auto line = std::make_shared<std::unique_ptr<platform::Line>>(std::make_unique<platform::MemoryLine>());
  caller = static_cast<platform::MemoryLine*>(line->get());
  devices.open_stdio_line = [line] { return std::move(*line); };
  devices.open_socket_line = platform::open_socket_line;
  // Opening a serial port always fails with error 2 and no line.
  devices.open_serial_line = [](const std::string&, long, int& error) {
    error = 2;
    return std::unique_ptr<platform::Line>();
  };
  // Shell commands are never run; each one reports 0.
  devices.run_shell = [](const std::string&, int) { return 0; };
  platform::reset_signals_for_testing();
  session.timeleft = 30;
  // On the fake clock, the session ends 30 minutes after kStart, matching timeleft.
  session.endtime = static_cast<int32_t>(kStart + 30 * 60);
  // `cfg` reaches the game files only in new_game, so a test must change it before calling
  // new_game.
  cfg.gamesperday = 3;
  cfg.joustspercall = 3;
  cfg.fightspercall = 20;
  cfg.slotlevel = 3;
  cfg.casinolevel = 5;
  set_text(cfg.rankingsname, "rankings");
}

CallHarness::~CallHarness() {
  // Clears the globals that point at this harness's line and keyboard, so later code cannot reach
  // them.
  devices.line.reset();
  devices.keyboard = nullptr;
  std::filesystem::current_path(old_cwd_);
  std::filesystem::remove_all(dir_);
}

void CallHarness::remote(bool color) {
  session.local = 0;
  session.color = color ? 1 : 0;
  // Only the first remote() gets the MemoryLine, because open_stdio_line hands it out once.
  devices.line = devices.open_stdio_line();
}

void CallHarness::local(bool color) {
  session.local = 1;
  session.color = color ? 1 : 0;
  devices.line.reset();
}

void CallHarness::new_game() {
  character_rec table[kSlots];
  // Every slot gets a new character and every bank balance the starting amount; the files are then
  // loaded the same way the door loads them at start-up.
  for (int i = 0; i < kSlots; ++i) table[i] = new_game_character("Slot");
  double bank[kSlots];
  for (double& b : bank) b = kStartingBankBalance;
  config_rec config{};
  config.rerolldays = kStartingRerollDays;
  set_text(config.lastcharacter, "Nobody");
  save_characters(table);
  save_bank(bank);
  save_config(config);
  save_cfg(cfg);
  save_sysop_name(kSysop);
  load_sysop_name(world.sysopname);
  load_call_characters();
  load_call_bank();
  load_call_config();
  load_cfg(world.cfg);
  session.characters_loaded = true;
}

void CallHarness::login(const std::string& username) {
  // comparenames works on session.username, so the name must be set first.
  session.username = username;
  comparenames();
}

void CallHarness::answer(const std::string& lines) {
  size_t start = 0;
  // Splits at each '\r', keeping it, and types each piece on its own. Text after the last '\r' is
  // dropped: "1\rn\r250" types only "1\r" and "n\r".
  for (size_t end; (end = lines.find('\r', start)) != std::string::npos; start = end + 1) {
    caller->type(lines.substr(start, end + 1 - start));
  }
}

int CallHarness::run(const std::function<void()>& body) {
  return run_call(body);
}

std::string CallHarness::output() {
  // Flushing moves buffered output into the MemoryLine; a local session has no line, so only what
  // the caller already holds is returned.
  if (devices.line) devices.line->flush();
  return caller->output();
}

void CallHarness::clear_output() {
  if (devices.line) devices.line->flush();
  if (caller) caller->clear_output();
}

std::string CallHarness::file(const std::string& name) const {
  std::ifstream in(dir_ + "/" + name, std::ios::binary);
  // A missing or unreadable file reads as "", the same as an empty one.
  if (!in) return "";
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void CallHarness::write_file(const std::string& name, const std::string& bytes) const {
  std::ofstream(dir_ + "/" + name, std::ios::binary) << bytes;
}

bool CallHarness::screen_shows(const std::string& text) {
  // Rows are numbered from 1 to kRows inclusive.
  for (int row = 1; row <= platform::Screen::kRows; ++row) {
    if (devices.screen.text(row).find(text) != std::string::npos) return true;
  }
  return false;
}

std::string plain(const std::string& bytes) {
  std::string out;
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Skips ESC '[' and its parameter bytes up to the final byte in '@'..'~'; the loop's ++i then
    // skips that final byte. For example, "\x1b[1;31mA" becomes "A". An ESC not followed by '[' is
    // kept, and an unterminated sequence at the end is dropped.
    if (bytes[i] == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      i += 2;
      while (i < bytes.size() && !(bytes[i] >= '@' && bytes[i] <= '~')) ++i;
      continue;
    }
    out += bytes[i];
  }
  return out;
}
