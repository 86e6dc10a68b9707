// Runs door code in memory: a scripted caller on a MemoryLine, a scripted local
// keyboard, a headless local screen, a fake clock and a temporary game directory
// that is the working directory while the harness lives.
#pragma once

#include <functional>
#include <string>

#include "data/records.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/line.h"

class CallHarness {
 public:
  // 1990-01-08 21:05:09 UTC, a Monday.
  static constexpr int64_t kStart = 631832709;

  CallHarness();
  ~CallHarness();
  CallHarness(const CallHarness&) = delete;
  CallHarness& operator=(const CallHarness&) = delete;

  // Makes the session remote, its line open on the scripted caller.
  void remote(bool color);
  // Makes the session local (the sysop at the scripted keyboard).
  void local(bool color);

  // The sysop's BBS name in the games of new_game() (their sysop.txt), the owner
  // name newgame writes in every slot: login(kSysop) plays slot 0.
  static constexpr const char* kSysop = "Tharnviks";

  // Writes a new game's files, a configuration and sysop.txt naming kSysop into
  // the game directory, and loads them as the door does at start-up.
  void new_game();
  // Loads the game files and logs `username` in as the door's start-up does.
  void login(const std::string& username);

  // Types each line of `lines` ("\r" ends a line) as the answer to one prompt:
  // answer("1\rn\r250\r") answers three prompts in turn.
  void answer(const std::string& lines);

  // Runs `body`; returns the exit code when the call ended, -1 when it returned.
  int run(const std::function<void()>& body);

  // What the caller has received so far (flushed first).
  std::string output();
  void clear_output();

  // True when some row of the local screen contains `text`.
  static bool screen_shows(const std::string& text);

  // A file of the game directory, or "" when missing.
  std::string file(const std::string& name) const;
  void write_file(const std::string& name, const std::string& bytes) const;
  std::string dir() const { return dir_; }

  // The scripted caller. Type into it before or during the call; it becomes the
  // door's line when the port is opened.
  platform::MemoryLine* caller = nullptr;
  platform::MemoryKeyboard keyboard;
  platform::FakeClock clock{kStart};
  cfg_rec cfg{};

 private:
  std::string dir_;
  std::string old_cwd_;
};

// Strips ANSI escape sequences.
std::string plain(const std::string& bytes);
