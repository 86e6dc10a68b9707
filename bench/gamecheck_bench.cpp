// What the check of a whole game directory costs (it runs before every nightly
// event): the check alone, in this process, and the gamecheck program as the
// sysop or a script starts it, in a game with all 20 slots in use, a day's logs
// and the bulletins.
//   gamecheck_bench [runs] [game directory]
// The game directory defaults to a fresh one under /tmp; give one on the disk
// your BBS uses to measure that disk.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/figures.h"
#include "data/daily_logs.h"
#include "data/gamefiles.h"
#include "data/gamelock.h"
#include "platform/files.h"
#include "tests/support/door_process.h"
#include "utils/gamecheck/world_scan.h"

namespace {

double ms_of(const std::function<void()>& step) {
  auto start = std::chrono::steady_clock::now();
  step();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

void print(const char* what, const Figures& f) {
  std::printf("%-34s mean %7.3f ms   median %7.3f ms   95th %7.3f ms   max %7.3f ms\n", what,
              f.mean_ms, f.median_ms, f.p95_ms, f.max_ms);
}

// Fills the game in the working directory as a busy day leaves it: every slot
// in use, 300 lines in each daily log, the rankings bulletins, sysop.txt and
// the lock file.
void fill_game() {
  character_rec characters[kSlots];
  if (!load_characters(characters)) {
    std::fprintf(stderr, "charac.inf could not be read\n");
    std::exit(1);
  }
  for (int slot = 1; slot < kSlots; ++slot) {
    set_text(characters[slot].username, ("Caller " + std::to_string(slot)).c_str());
    characters[slot].inuse = 1;
  }
  save_characters(characters);
  save_sysop_name("Sysop");
  for (const DailyLog& log : daily_logs()) {
    std::string text = log.heading;
    for (int line = 0; line < 300; ++line) text += "Somebody beat somebody else in a joust\n";
    platform::replace_file(log.name, platform::to_dos_text(text));
  }
  for (const char* name : {"rankings.asc", "rankings.ans", "top.asc", "top.ans"}) {
    platform::replace_file(name, std::string(4000, 'x'));
  }
  GameLock lock(0);  // makes the lock file
}

double run_program_once(const std::string& program) {
  return ms_of([&] {
    pid_t pid = fork();
    if (pid == 0) {
      int null = open("/dev/null", O_WRONLY);
      dup2(null, STDOUT_FILENO);
      execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::fprintf(stderr, "gamecheck found the bench's game unsound (exit %d)\n",
                   WIFEXITED(status) ? WEXITSTATUS(status) : -1);
      std::exit(1);
    }
  });
}

}  // namespace

int main(int argc, char** argv) {
  int runs = argc > 1 ? std::atoi(argv[1]) : 200;
  bool own_dir = argc <= 2;
  std::string dir = own_dir ? make_game_dir() : argv[2];
  std::filesystem::current_path(dir);
  if (own_dir) fill_game();
  gamecheck::Scan first = gamecheck::scan_world();
  if (!first.findings.empty()) {
    std::fprintf(stderr, "the game in %s is not sound: %s\n", dir.c_str(),
                 finding_line(first.findings.front()).c_str());
    return 1;
  }
  std::printf("%d checks of the game in %s\n", runs, dir.c_str());
  std::fflush(stdout);  // a forked child must not print it again
  std::vector<double> in_process, program;
  const std::string gamecheck = built_program("utils/gamecheck");
  for (int i = 0; i < runs; ++i) {
    in_process.push_back(ms_of([] { gamecheck::scan_world(); }));
    program.push_back(run_program_once(gamecheck));
  }
  print("the check, in this process", figures(in_process));
  print("gamecheck, started as a program", figures(program));
  if (own_dir) std::filesystem::remove_all(dir);
  return 0;
}
