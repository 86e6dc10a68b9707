// Runs ORVEK as a BBS would (its line on a socket pair, in a fresh game directory)
// and prints what a sysop cares about: the CPU a caller costs while sitting at the
// town prompt, how many writes carry a screen, how soon the first byte leaves, and
// the peak memory.
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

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

}  // namespace

int main() {
  std::string dir = make_game_dir();
  for (const char* screen : {"orvekm.ans", "orvekm.asc"}) {
    std::filesystem::copy_file(std::string(ORVEK_SOURCE_DIR) + "/assets/" + screen, dir + "/" + screen);
  }
  write_whole_file(dir + "/DORINFO1.DEF",
                   "BBS\r\nJane\r\nSysop\r\nCOM1\r\n38400 BAUD,N,8,1\r\n0\r\nBENCH\r\nCALLER\r\n"
                   "Town\r\n1\r\n50\r\n45\r\n");

  auto start = std::chrono::steady_clock::now();
  DoorProcess door(built_program("game/ORVEK"), {"QBBS", dir + "/DORINFO1.DEF", "NO"}, dir,
                   DoorProcess::Link::kPacket);
  std::string first;
  door.read_chunk(first, 10000);
  double first_byte_ms = seconds_since(start) * 1000;

  door.read_until("Character's Name --> ");
  door.type("Bench\r");
  door.read_until("[Y/N]: ");
  door.type("Y\r");
  door.read_until("(Y/[N]) : ");
  door.type("N\r");
  door.read_until("] --> ");

  door.type("?\r");
  int menu_writes = writes_until(door, "] --> ");

  double cpu_before = cpu_seconds(door.pid());
  sleep(3);
  double idle_cpu = cpu_seconds(door.pid()) - cpu_before;

  door.type("*\r");
  int code = door.wait();
  std::filesystem::remove_all(dir);

  std::printf("first byte on the line:          %.1f ms (goal: under 20 ms)\n", first_byte_ms);
  std::printf("writes for the town menu+prompt: %d (goal: a handful)\n", menu_writes);
  std::printf("CPU while idle 3 s at the prompt: %.2f %% of one core (goal: under 1 %%)\n",
              idle_cpu / 3 * 100);
  std::printf("peak memory:                     %.1f MB (goal: under 8 MB)\n", door.peak_kib() / 1024.0);
  std::printf("exit code:                       %d\n", code);
  return code == 0 ? 0 : 1;
}
