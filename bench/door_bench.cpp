// Runs ORVEK as a BBS would (its line on a socket pair, in a fresh game directory)
// and prints what a sysop cares about: the CPU a caller costs while sitting at the
// town prompt, how many writes carry a screen, how soon the first byte leaves
// (against its floor, a trivial C program writing the same bytes, started the
// same way in the same run), and the memory: peak RSS, and RSS and PSS at the
// town prompt alone and with a second node there too: PSS shares each page among
// every process mapping it (other programs' too), USS counts the pages no other
// process maps, what one more node costs at least; of it, the dirty pages (written,
// so never shared with the file they came from) are what one more node costs
// at most once its clean pages are in the page cache anyway. Min/median/max over
// the runs (argument: the number of runs, default 7), with the machine's load.
// Further arguments name other builds of ORVEK (say, linked another way),
// measured too in every run, each in turn.
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/figures.h"
#include "tests/support/door_process.h"

namespace {

// CPU seconds (user + system) used so far by process `pid`.
double cpu_seconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string skip;
  for (int i = 0; i < 11; ++i) fields >> skip;
  long utime = 0, stime = 0;
  fields >> utime >> stime;
  return static_cast<double>(utime + stime) / sysconf(_SC_CLK_TCK);
}

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Counts the packets (writes of the door) until `end` has arrived.
int writes_until(DoorProcess& door, const std::string& end) {
  std::string all, chunk;
  int writes = 0;
  while (all.find(end) == std::string::npos && door.read_chunk(chunk, 5000)) {
    all += chunk;
    ++writes;
  }
  return writes;
}

// The value in KiB of field `name` ("VmRSS:", "Pss:") of a /proc file of `pid`.
double proc_kib(pid_t pid, const char* file, const std::string& name) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
  std::string word;
  while (in >> word) {
    if (word == name) {
      double kib = 0;
      in >> kib;
      return kib;
    }
  }
  return 0;
}

void print_spread(const char* what, const std::vector<double>& values, const char* unit) {
  Spread s = spread(values);
  std::printf("%-36s %7.2f %7.2f %7.2f %s\n", what, s.min, s.median, s.max, unit);
}

void write_drop_file(const std::string& dir, const std::string& name, const char* first,
                     const char* last) {
  write_whole_file(dir + "/" + name, std::string("BBS\r\nJane\r\nSysop\r\nCOM1\r\n38400 BAUD,N,8,1\r\n0\r\n") +
                                         first + "\r\n" + last + "\r\nTown\r\n1\r\n50\r\n45\r\n");
}

// Answers a new caller's questions up to the town prompt.
void to_town(DoorProcess& door, const char* name) {
  door.read_until("Character's Name --> ");
  door.type(std::string(name) + "\r");
  door.read_until("[Y/N]: ");
  door.type("Y\r");
  door.read_until("(Y/[N]) : ");
  door.type("N\r");
  door.read_until("] --> ");
}

struct Run {
  double first_byte_ms = 0, floor_ms = 0;
  std::string first;
  int menu_writes = 0;
  double idle_cpu_percent = 0;
  double rss_kib = 0, pss_kib = 0, pss_two_kib = 0, uss_two_kib = 0, dirty_two_kib = 0, peak_kib = 0,
         floor_pss_kib = 0;
  int code = -1;
};

Run run_once(const std::string& program, bool idle) {
  Run run;
  std::string dir = make_game_dir();
  for (const char* screen : {"orvekm.ans", "orvekm.asc"}) {
    std::filesystem::copy_file(std::string(ORVEK_SOURCE_DIR) + "/assets/" + screen, dir + "/" + screen);
  }
  write_drop_file(dir, "DORINFO1.DEF", "BENCH", "CALLER");
  write_drop_file(dir, "DORINFO2.DEF", "OTHER", "NODE");
  {
    auto start = std::chrono::steady_clock::now();
    DoorProcess door(program, {"QBBS", dir + "/DORINFO1.DEF", "NO"}, dir,
                     DoorProcess::Link::kPacket);
    door.read_chunk(run.first, 10000);
    run.first_byte_ms = seconds_since(start) * 1000;
    to_town(door, "Bench");
    door.type("?\r");
    run.menu_writes = writes_until(door, "] --> ");
    run.rss_kib = proc_kib(door.pid(), "status", "VmRSS:");
    run.pss_kib = proc_kib(door.pid(), "smaps_rollup", "Pss:");
    {
      DoorProcess second(program, {"QBBS", dir + "/DORINFO2.DEF", "NO"}, dir,
                         DoorProcess::Link::kPacket);
      to_town(second, "Other");
      run.pss_two_kib = proc_kib(door.pid(), "smaps_rollup", "Pss:");
      run.dirty_two_kib = proc_kib(door.pid(), "smaps_rollup", "Private_Dirty:");
      run.uss_two_kib = proc_kib(door.pid(), "smaps_rollup", "Private_Clean:") + run.dirty_two_kib;
      second.type("*\r");
      second.wait();
    }
    if (idle) {
      double cpu_before = cpu_seconds(door.pid());
      sleep(3);
      run.idle_cpu_percent = (cpu_seconds(door.pid()) - cpu_before) / 3 * 100;
    }
    door.type("*\r");
    run.code = door.wait();
    run.peak_kib = door.peak_kib();
  }
  {
    auto start = std::chrono::steady_clock::now();
    DoorProcess floor(built_program("bench/first_byte_floor"), {run.first}, dir,
                      DoorProcess::Link::kPacket);
    std::string first;
    floor.read_chunk(first, 10000);
    run.floor_ms = seconds_since(start) * 1000;
    run.floor_pss_kib = proc_kib(floor.pid(), "smaps_rollup", "Pss:");
  }
  std::filesystem::remove_all(dir);
  return run;
}

struct Series {
  std::vector<double> first, floor, ratio, rss, pss, pss_two, uss_two, dirty_two, peak, floor_pss;
  Run one;
  bool all_ok = true;

  void add(const Run& r) {
    if (first.empty()) one = r;
    all_ok = all_ok && r.code == 0;
    first.push_back(r.first_byte_ms);
    floor.push_back(r.floor_ms);
    ratio.push_back(r.first_byte_ms / r.floor_ms);
    rss.push_back(r.rss_kib / 1024);
    pss.push_back(r.pss_kib / 1024);
    pss_two.push_back(r.pss_two_kib / 1024);
    uss_two.push_back(r.uss_two_kib / 1024);
    dirty_two.push_back(r.dirty_two_kib / 1024);
    peak.push_back(r.peak_kib / 1024);
    floor_pss.push_back(r.floor_pss_kib / 1024);
  }

  void print(const std::string& program) const {
    std::printf("%s\n", program.c_str());
    std::printf("%-36s %7s %7s %7s\n", "", "min", "median", "max");
    print_spread("first byte: door", first, "ms");
    print_spread("first byte: floor", floor, "ms");
    print_spread("ratio door / floor (goal <= 1.5)", ratio, "");
    print_spread("peak RSS (goal < 3 MB)", peak, "MB");
    print_spread("RSS at the town prompt", rss, "MB");
    print_spread("PSS at the town prompt, one node", pss, "MB");
    print_spread("PSS at the town prompt, two nodes", pss_two, "MB");
    print_spread("USS (private) with two nodes", uss_two, "MB");
    print_spread("  of it dirty (written) pages", dirty_two, "MB");
    print_spread("PSS of the floor", floor_pss, "MB");
    std::printf("writes for the town menu+prompt:      %d (goal: a handful)\n", one.menu_writes);
    std::printf("CPU while idle 3 s at the prompt:     %.2f %% of one core (goal: under 1 %%)\n",
                one.idle_cpu_percent);
    std::printf("every run ended well:                 %s\n", all_ok ? "yes" : "NO");
  }
};

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  std::vector<std::string> programs = {built_program("game/ORVEK")};
  for (int i = 2; i < argc; ++i) programs.push_back(argv[i]);
  const std::string load_before = load_average();
  std::vector<Series> series(programs.size());
  for (int i = 0; i < runs; ++i) {
    for (size_t p = 0; p < programs.size(); ++p) series[p].add(run_once(programs[p], i == 0));
  }
  std::printf("door_bench: %d runs, each the door then its floor (a trivial C program)\n", runs);
  std::printf("load average (1, 5, 15 min):         %s before, %s after\n", load_before.c_str(),
              load_average().c_str());
  bool all_ok = true;
  for (size_t p = 0; p < programs.size(); ++p) {
    series[p].print(programs[p]);
    all_ok = all_ok && series[p].all_ok;
  }
  return all_ok ? 0 : 1;
}
