// What several nodes cost a save: the time of one save of charac.inf as a call
// makes it (the game directory's lock, a fresh read, the merge, the atomic
// replacement), alone, and while a second process saves in a loop as fast as it
// can, against a plain replacement of the file without lock or merge; and the
// cost of a deposit, charac.inf and bank.inf saved as one step, against one save.
//   lock_bench [saves] [game directory]
// The game directory defaults to a fresh one under /tmp; give one on the disk
// your BBS uses to measure that disk.
#include <signal.h>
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
#include "data/call_tables.h"
#include "data/gamefiles.h"
#include "data/gamelock.h"
#include "data/world.h"
#include "tests/support/door_process.h"

namespace {

double ms_of(const std::function<bool()>& step) {
  auto start = std::chrono::steady_clock::now();
  if (!step()) {
    std::fprintf(stderr, "a save failed\n");
    std::exit(1);
  }
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Appends to `ms` the times of `count` runs of `step`. Between two runs it
// pauses 1 to 3 ms, as a call saves now and then, so that each run meets the
// second process at some point of its own save rather than right after ours.
void time_runs(int count, const std::function<bool()>& step, std::vector<double>& ms) {
  for (int i = 0; i < count; ++i) {
    usleep(1000 + static_cast<useconds_t>(std::rand() % 2000));
    ms.push_back(ms_of(step));
  }
}

// A change of slot 3's gold, then `save`.
std::function<bool()> changed_then(FileStatus (*save)()) {
  return [save] {
    world.character[3].gold += 1;
    return static_cast<bool>(save());
  };
}

FileStatus plain_save() { return save_characters(world.character); }

// A deposit of slot 3: gold to the bank, both files as one step.
bool deposit() {
  world.character[3].gold -= 1;
  world.bankmoney[3] += 1;
  return static_cast<bool>(save_call_tables());
}

bool take_lock() { return GameLock().held(); }

// A second call that saves in a loop (its own slot's gold) until killed.
pid_t start_second_saver() {
  pid_t pid = fork();
  if (pid == 0) {
    world = World{};
    if (!load_call_characters()) _exit(1);
    for (;;) {
      world.character[4].gold += 1;
      save_call_characters();
    }
  }
  usleep(20 * 1000);  // let it get going
  return pid;
}

void stop(pid_t pid) {
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

void print(const char* what, const Figures& f) {
  std::printf("%-42s mean %7.3f ms   median %7.3f ms   95th %7.3f ms\n", what, f.mean_ms, f.median_ms,
              f.p95_ms);
}

}  // namespace

int main(int argc, char** argv) {
  int saves = argc > 1 ? std::atoi(argv[1]) : 300;
  bool own_dir = argc <= 2;
  std::string dir = own_dir ? make_game_dir() : argv[2];
  std::filesystem::current_path(dir);
  if (!load_call_characters() || !load_call_bank()) {
    std::fprintf(stderr, "charac.inf could not be read in %s\n", dir.c_str());
    return 1;
  }
  std::printf("%d saves of each kind of charac.inf in %s\n", saves, dir.c_str());

  // The kinds take turns in rounds of 20, so that a change in the disk's speed
  // during the run touches them alike.
  std::vector<double> plain, alone, contended, waits, deposits;
  for (int done = 0; done < saves; done += 20) {
    time_runs(20, changed_then(plain_save), plain);
    time_runs(20, changed_then(save_call_characters), alone);
    time_runs(20, deposit, deposits);
    pid_t second = start_second_saver();
    time_runs(20, changed_then(save_call_characters), contended);
    time_runs(20, take_lock, waits);
    stop(second);
  }
  Figures p = figures(plain), a = figures(alone), c = figures(contended), d = figures(deposits);
  print("plain replacement, no lock, no merge", p);
  print("a call's save, alone", a);
  print("a call's save, a second process saving", c);
  print("taking the lock, a second process saving", figures(waits));
  print("a deposit: both files as one step, alone", d);
  std::printf("lock and merge, alone:     %+.3f ms mean, %+.3f ms median\n", a.mean_ms - p.mean_ms,
              a.median_ms - p.median_ms);
  std::printf("with the second process:   %+.3f ms mean, %+.3f ms median\n", c.mean_ms - a.mean_ms,
              c.median_ms - a.median_ms);
  std::printf("a deposit against a call's save (its directory flushed when the call ends): "
              "%.2f times (median)\n", d.median_ms / a.median_ms);
  std::printf("a deposit against one save flushed whole, directory too: %.2f times (mean), "
              "%.2f times (median); goal under 2\n",
              d.mean_ms / p.mean_ms, d.median_ms / p.median_ms);
  if (own_dir) std::filesystem::remove_all(dir);
  return 0;
}
