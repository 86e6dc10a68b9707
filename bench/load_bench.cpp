// N callers in one game directory, each a real ORVEK process on its own line
// with its own drop file, for a given time, two ways: with no think time
// (throughput) and with a caller's think time (0.3 to 2 s between keys, at
// random). Two scripts:
//  - "play": a caller's round of the game, over and over: the town's prompt,
//    the Evil Grounds for five monster fights (each a save of charac.inf), back
//    to town, the bank's teller for a deposit of one gold piece and its
//    withdrawal (each a step saving charac.inf and bank.inf together);
//  - "bank": the teller only, deposit and withdrawal over and over: every
//    action a step of two files, the heaviest load the game can get.
// Prints the time from a key to the next prompt (p50, p99, max), the saves per
// second (a fight's save or a step), how much of the time the game directory's
// lock was held (sampled), and the lost updates: each caller's gold and
// balance as its own last screen showed them against charac.inf and bank.inf
// after the calls, and every teller's screen against what the caller's own
// steps made (must be 0).
//   load_bench [seconds per measurement, default 10] [play|bank|both, default both] [N ...]
//              [--runs=K] [--other=ORVEK]
// N defaults to 1 10 19 and is at most 19: slots 1-19 (slot 0 is the sysop's).
// With --other, that build of ORVEK (say, of the previous version) is measured
// too, each of its lines right after the same line of this build. With
// --runs, every line is measured K times (the builds in turn) and min, median
// and max over the runs follow.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/figures.h"
#include "data/gamefiles.h"
#include "data/records.h"
#include "tests/support/door_process.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kStartGold = 1000;
constexpr double kStartBalance = 1000;

std::string username(int slot) { return "CALLER N" + std::to_string(slot); }

// Gives slots 1..n to the bench's callers, each with kStartGold on hand and
// kStartBalance in the bank, and writes their drop files.
void add_callers(const std::string& dir, int n) {
  character_rec table[kSlots];
  std::string bytes = read_whole_file(dir + "/charac.inf");
  std::memcpy(table, bytes.data(), std::min(bytes.size(), sizeof table));
  double bank[kSlots] = {};
  for (int slot = 1; slot <= n; ++slot) {
    character_rec& me = table[slot];
    set_text(me.username, username(slot).c_str());
    set_text(me.name, ("Caller" + std::to_string(slot)).c_str());
    me.inuse = 1;
    me.gold = kStartGold;
    // Strong enough to win every fight of the Evil Grounds' first level.
    me.level = 600;
    me.strength = 30000;
    me.agility = 30000;
    me.hitpoints = 1e15;
    me.currenthp = 1e15;
    me.weapondice = 200;
    me.weaponplus = 30000;
    bank[slot] = kStartBalance;
    write_whole_file(dir + "/DORINFO" + std::to_string(slot) + ".DEF",
                     "BBS\r\nJane\r\nSysop\r\nCOM1\r\n38400 BAUD,N,8,1\r\n0\r\nCALLER\r\nN" +
                         std::to_string(slot) + "\r\nTown\r\n1\r\n50\r\n45\r\n");
  }
  write_whole_file(dir + "/charac.inf", std::string(reinterpret_cast<const char*>(table), sizeof table));
  write_whole_file(dir + "/bank.inf", std::string(reinterpret_cast<const char*>(bank), sizeof bank));
  // Fights enough for any measurement.
  cfg_rec cfg{};
  std::string settings = read_whole_file(dir + "/" + kCfgFile);
  std::memcpy(&cfg, settings.data(), std::min(settings.size(), sizeof cfg));
  cfg.fightspercall = INT16_MAX;
  write_whole_file(dir + "/" + kCfgFile, std::string(reinterpret_cast<const char*>(&cfg), sizeof cfg));
}

// The number after `label` in `shown` (digits and commas), or -1.
double number_after(const std::string& shown, const std::string& label) {
  size_t at = shown.rfind(label);
  if (at == std::string::npos) return -1;
  std::string digits;
  for (size_t i = at + label.size(); i < shown.size(); ++i) {
    if (shown[i] >= '0' && shown[i] <= '9') {
      digits += shown[i];
    } else if (shown[i] != ',') {
      break;
    }
  }
  return digits.empty() ? -1 : std::atof(digits.c_str());
}

// One caller: the prompts' waits, the steps saved, and what its screens showed last.
struct Caller {
  int slot = 0;
  std::vector<double> waits_ms;
  int steps = 0;
  int fights = 0;
  double gold = kStartGold, balance = kStartBalance;  // as its last screen showed
  bool screens_agree = true;  // every screen showed what its own steps made
  bool ended_well = false;
};

class Script {
 public:
  Script(DoorProcess& door, Caller& caller, bool think, unsigned seed)
      : door_(door), caller_(caller), think_(think), random_(seed) {}

  // Sends `keys` (after the think time) and waits for `prompt`; returns what came.
  std::string answer(const std::string& keys, const std::string& prompt) {
    if (think_) {
      std::uniform_int_distribution<int> ms(300, 2000);
      std::this_thread::sleep_for(std::chrono::milliseconds(ms(random_)));
    }
    auto start = Clock::now();
    door_.type(keys);
    std::string got = door_.read_until(prompt, 30000);
    caller_.waits_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    return got;
  }

  // Sends `keys` (after the think time) and waits for whichever of `prompts`
  // ends what came first; returns what came.
  std::string answer_any(const std::string& keys, const std::vector<std::string>& prompts) {
    if (think_) {
      std::uniform_int_distribution<int> ms(300, 2000);
      std::this_thread::sleep_for(std::chrono::milliseconds(ms(random_)));
    }
    auto start = Clock::now();
    door_.type(keys);
    std::string got, chunk;
    while (door_.read_chunk(chunk, 30000)) {
      got += chunk;
      bool prompted = false;
      for (const std::string& p : prompts) prompted = prompted || ends_with(got, p);
      if (prompted) break;
    }
    caller_.waits_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    return got;
  }

  static bool ends_with(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
  }

  // Reads the teller's greeting: the balance and the gold on hand.
  void note_greeting(const std::string& got, double gold, double balance) {
    std::string shown = shown_text(got);
    double seen_balance = number_after(shown, "YouHave$");
    double seen_gold = shown.find("AndAreHoldingNoGold") != std::string::npos
                           ? 0
                           : number_after(shown, "YouAreHolding$");
    if (seen_balance != balance || seen_gold != gold) caller_.screens_agree = false;
    caller_.balance = seen_balance;
    caller_.gold = seen_gold;
  }

  // A deposit of one gold piece and its withdrawal, from the teller's prompt.
  void deposit_and_withdraw() {
    answer("1\r", "-> ");
    answer("n\r", "deposit --> ");
    note_greeting(answer("1\r", "Transaction Please --> "), caller_.gold - 1, caller_.balance + 1);
    ++caller_.steps;
    answer("2\r", "-> ");
    answer("n\r", "withdraw --> ");
    note_greeting(answer("1\r", "Transaction Please --> "), caller_.gold + 1, caller_.balance - 1);
    ++caller_.steps;
  }

  // From the town's prompt to the teller: the greeting shows what fights left.
  void to_the_teller() {
    answer("S\r", "decision --> ");
    std::string got = answer("Q\r", "Transaction Please --> ");
    std::string shown = shown_text(got);
    // Only the caller's own steps change its balance; fights change its gold.
    if (number_after(shown, "YouHave$") != caller_.balance) caller_.screens_agree = false;
    caller_.balance = number_after(shown, "YouHave$");
    caller_.gold = shown.find("AndAreHoldingNoGold") != std::string::npos
                       ? 0
                       : number_after(shown, "YouAreHolding$");
  }

  void back_to_town() {
    answer("3\r", "decision --> ");
    answer("\r", "] --> ");
  }

  // From the town's prompt, `count` fights of the Evil Grounds' first level and back.
  void fight(int count) {
    answer("D\r", "] --> ");
    answer("3\r", "[0 exits]--> ");
    for (int i = 0; i < count; ++i) {
      std::string keys = "1\r";
      for (;;) {
        std::string got = answer_any(keys, {"Make your move --> ", "-More-", "(Y/N)? ", "[0 exits]--> "});
        if (ends_with(got, "[0 exits]--> ")) break;
        keys = ends_with(got, "-More-") ? "\r" : ends_with(got, "(Y/N)? ") ? "N\r" : "1\r";
      }
      ++caller_.fights;
    }
    answer("0\r", "] --> ");
    answer("6\r", "] --> ");
  }

  void run(Clock::time_point until, bool play) {
    door_.read_until("(Y/[N]) : ", 30000);
    answer("N\r", "] --> ");
    if (!play) to_the_teller();
    while (Clock::now() < until) {
      if (play) {
        fight(5);
        to_the_teller();
      }
      deposit_and_withdraw();
      if (play) back_to_town();
    }
    if (!play) back_to_town();
    door_.type("*\r");
    caller_.ended_well = door_.wait(30000) == 0;
  }

 private:
  DoorProcess& door_;
  Caller& caller_;
  bool think_;
  std::mt19937 random_;
};

// Samples the game directory's lock every 200 microseconds until `stop`.
struct LockSampler {
  std::atomic<bool> stop{false};
  long samples = 0, held = 0;

  void run(const std::string& dir) {
    int fd = -1;
    while (!stop && fd < 0) {
      fd = open((dir + "/orvek.lck").c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    while (!stop) {
      struct flock lock {};
      lock.l_type = F_WRLCK;
      lock.l_whence = SEEK_SET;
      lock.l_start = 0;
      lock.l_len = 1;
      if (fcntl(fd, F_OFD_GETLK, &lock) == 0) {
        ++samples;
        if (lock.l_type != F_UNLCK) ++held;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    if (fd >= 0) close(fd);
  }
};

double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  size_t at = static_cast<size_t>(p * (values.size() - 1) + 0.5);
  return values[std::min(at, values.size() - 1)];
}

// Runs n callers for `seconds` and prints one line of figures.
// The figures of one measurement.
struct Line {
  size_t prompts = 0;
  double p50 = 0, p99 = 0, max = 0;  // ms from a key to the next prompt
  double saves = 0, steps = 0;       // per second
  double lock_held = 0;              // per cent of the samples
  int lost = 0;
  bool ended_well = true;
  std::string load;
};

// Runs n callers for `seconds` and returns the figures.
Line measure(const std::string& program, int n, bool think, int seconds, bool play) {
  std::string dir = make_game_dir();
  add_callers(dir, n);
  std::vector<Caller> callers(n);
  std::vector<std::unique_ptr<DoorProcess>> doors;
  for (int i = 0; i < n; ++i) {
    callers[i].slot = i + 1;
    doors.push_back(std::make_unique<DoorProcess>(
        program,
        std::vector<std::string>{"QBBS", dir + "/DORINFO" + std::to_string(i + 1) + ".DEF", "NO"},
        dir, DoorProcess::Link::kPacket));
  }
  const std::string load_before = load_average();
  LockSampler sampler;
  std::thread sampling([&] { sampler.run(dir); });
  auto start = Clock::now();
  auto until = start + std::chrono::seconds(seconds);
  std::vector<std::thread> threads;
  for (int i = 0; i < n; ++i) {
    threads.emplace_back([&, i] { Script(*doors[i], callers[i], think, 1000 + i).run(until, play); });
  }
  for (std::thread& t : threads) t.join();
  double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  sampler.stop = true;
  sampling.join();
  doors.clear();

  character_rec table[kSlots];
  double bank[kSlots] = {};
  std::string characters = read_whole_file(dir + "/charac.inf");
  std::string balances = read_whole_file(dir + "/bank.inf");
  std::memcpy(table, characters.data(), std::min(characters.size(), sizeof table));
  std::memcpy(bank, balances.data(), std::min(balances.size(), sizeof bank));
  std::filesystem::remove_all(dir);

  std::vector<double> waits;
  int steps = 0, fights = 0, lost = 0;
  bool ended_well = true;
  for (const Caller& c : callers) {
    waits.insert(waits.end(), c.waits_ms.begin(), c.waits_ms.end());
    steps += c.steps;
    fights += c.fights;
    ended_well = ended_well && c.ended_well;
    // Without fights, every gold piece deposited came back.
    // A screen shows whole gold pieces; fights may leave a fraction.
    bool agrees = c.screens_agree && std::fabs(double(table[c.slot].gold) - c.gold) < 1 &&
                  bank[c.slot] == c.balance &&
                  (play || c.gold + c.balance == kStartGold + kStartBalance);
    if (!agrees) {
      ++lost;
      std::fprintf(stderr, "caller %d: screens %s; last screen gold %.0f balance %.0f; files gold %.2f balance %.2f\n",
                   c.slot, c.screens_agree ? "agreed" : "DISAGREED", c.gold, c.balance,
                   double(table[c.slot].gold), bank[c.slot]);
    }
  }
  Line line;
  line.prompts = waits.size();
  line.p50 = percentile(waits, 0.5);
  line.p99 = percentile(waits, 0.99);
  line.max = percentile(waits, 1.0);
  line.saves = (steps + fights) / elapsed;
  line.steps = steps / elapsed;
  line.lock_held = sampler.samples ? 100.0 * sampler.held / sampler.samples : 0.0;
  line.lost = lost;
  line.ended_well = ended_well;
  line.load = load_before;
  return line;
}

void print_line(const char* label, const Line& l) {
  std::printf("%s %6zu prompts  p50 %6.2f  p99 %7.2f  max %8.2f ms  %6.1f saves/s (%5.1f steps/s)"
              "  lock held %5.1f %%  lost updates %d%s  load %s\n",
              label, l.prompts, l.p50, l.p99, l.max, l.saves, l.steps, l.lock_held, l.lost,
              l.ended_well ? "" : " (a call did not end well)", l.load.c_str());
}

void print_spread(const char* label, const char* what, const std::vector<double>& values) {
  Spread s = spread(values);
  std::printf("%s   %-18s %8.2f %8.2f %8.2f\n", label, what, s.min, s.median, s.max);
}

// Prints min, median and max over the runs of one measurement.
void print_summary(const char* label, const std::vector<Line>& runs) {
  std::vector<double> p50, p99, max, saves, steps, held;
  int lost = 0;
  for (const Line& l : runs) {
    p50.push_back(l.p50);
    p99.push_back(l.p99);
    max.push_back(l.max);
    saves.push_back(l.saves);
    steps.push_back(l.steps);
    held.push_back(l.lock_held);
    lost += l.lost;
  }
  std::printf("%s   over %zu runs:          min   median      max   (lost updates in all: %d)\n",
              label, runs.size(), lost);
  print_spread(label, "prompt p50 ms", p50);
  print_spread(label, "prompt p99 ms", p99);
  print_spread(label, "prompt max ms", max);
  print_spread(label, "saves/s", saves);
  print_spread(label, "steps/s", steps);
  print_spread(label, "lock held %", held);
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  std::vector<std::string> args, programs = {built_program("game/ORVEK")};
  int runs = 1;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg.rfind("--other=", 0) == 0) {
      programs.push_back(arg.substr(8));
    } else if (arg.rfind("--runs=", 0) == 0) {
      runs = std::max(1, std::atoi(arg.c_str() + 7));
    } else {
      args.push_back(arg);
    }
  }
  const int seconds = args.size() > 0 ? std::max(1, std::atoi(args[0].c_str())) : 10;
  const std::string scripts = args.size() > 1 ? args[1] : "both";
  std::vector<int> counts;
  for (size_t i = 2; i < args.size(); ++i) {
    counts.push_back(std::clamp(std::atoi(args[i].c_str()), 1, kSlots - 1));
  }
  if (counts.empty()) counts = {1, 10, kSlots - 1};
  std::printf("load_bench: %d s per measurement, %d runs; a save is a fight's save of charac.inf "
              "or a step (a deposit or withdrawal: charac.inf and bank.inf saved together)\n",
              seconds, runs);
  std::printf("load average (1, 5, 15 min) at the start: %s\n", load_average().c_str());
  for (size_t p = 0; p < programs.size(); ++p) std::printf("build %zu: %s\n", p + 1, programs[p].c_str());
  bool ok = true;
  for (bool play : {true, false}) {
    if (scripts != "both" && scripts != (play ? "play" : "bank")) continue;
    for (bool think : {false, true}) {
      for (int n : counts) {
        std::vector<std::vector<Line>> lines(programs.size());
        std::vector<std::string> labels;
        for (size_t p = 0; p < programs.size(); ++p) {
          char label[64];
          std::snprintf(label, sizeof label, "%s%s %-8s N=%-3d", programs.size() > 1 ? std::to_string(p + 1).append(" ").c_str() : "",
                        play ? "play" : "bank", think ? "think" : "no think", n);
          labels.push_back(label);
        }
        for (int r = 0; r < runs; ++r) {
          for (size_t p = 0; p < programs.size(); ++p) {
            Line line = measure(programs[p], n, think, seconds, play);
            print_line(labels[p].c_str(), line);
            ok = ok && line.lost == 0 && line.ended_well;
            lines[p].push_back(line);
          }
        }
        if (runs > 1) {
          for (size_t p = 0; p < programs.size(); ++p) print_summary(labels[p].c_str(), lines[p]);
        }
      }
    }
  }
  std::printf("load average (1, 5, 15 min) at the end: %s\n", load_average().c_str());
  return ok ? 0 : 1;
}
