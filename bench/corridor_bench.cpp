// Runs ORVEK as a BBS would (its line on a socket pair that keeps each write as
// one packet) and walks the Corridor of Doom from 32000 to the end reward with a
// caller who answers every prompt at once: 221 monster fights. Prints the CPU the
// door spent on the walk and the writes each fight round took.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "data/gamefiles.h"
#include "data/records.h"
#include "tests/support/door_process.h"

namespace {

struct Cpu {
  double user = 0;
  double system = 0;
};

// CPU seconds used so far by process `pid`, in user space and in the kernel.
Cpu cpu_seconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string skip;
  for (int i = 0; i < 11; ++i) fields >> skip;
  long utime = 0, stime = 0;
  fields >> utime >> stime;
  double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
  return {utime / tick, stime / tick};
}

bool ends_with(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Gives slot 1 to the bench's caller: a warrior no monster of the corridor's end
// can outlast.
void add_warrior(const std::string& dir) {
  character_rec table[kSlots];
  std::string bytes = read_whole_file(dir + "/charac.inf");
  std::memcpy(table, bytes.data(), std::min(bytes.size(), sizeof table));
  character_rec& me = table[1];
  set_text(me.username, "BENCH CALLER");
  set_text(me.name, "Bench");
  me.inuse = 1;
  me.level = 600;
  me.experience = 0;
  me.strength = 30000;
  me.agility = 30000;
  me.hitpoints = 1e15;
  me.weapondice = 200;
  me.weaponplus = 30000;
  me.weaponstrength = 0;
  me.weaponagility = 0;
  write_whole_file(dir + "/charac.inf", std::string(reinterpret_cast<const char*>(table), sizeof table));
}

struct Walk {
  int fights = 0;
  int rounds = 0;
  int round_writes = 0;
  int most_round_writes = 0;
  bool rewarded = false;
};

// Answers every prompt of the walk until the castle menu comes back.
Walk walk(DoorProcess& door) {
  Walk w;
  std::string since_answer, chunk;
  bool in_fight_round = false;
  int writes = 0;
  while (door.read_chunk(chunk, 10000)) {
    since_answer += chunk;
    ++writes;
    const char* answer = nullptr;
    if (ends_with(since_answer, "Make your move --> ")) {
      answer = "1\r";
    } else if (ends_with(since_answer, "-More-")) {
      answer = "\r";
    } else if (ends_with(since_answer, "(Y/N)? \n\r")) {
      answer = "N\r";
    } else if (ends_with(since_answer, "[Fights Left (0)] --> ")) {
      w.rewarded = since_answer.find("You made it to the end") != std::string::npos;
      return w;
    }
    if (answer == nullptr) continue;
    if (in_fight_round) {
      ++w.rounds;
      w.round_writes += writes;
      w.most_round_writes = std::max(w.most_round_writes, writes);
    }
    bool fight_menu = since_answer.find("1 --> Fight") != std::string::npos;
    if (since_answer.find("You are being attacked by a ") != std::string::npos) ++w.fights;
    in_fight_round = fight_menu;
    since_answer.clear();
    writes = 0;
    door.type(answer);
  }
  return w;
}

}  // namespace

int main() {
  std::string dir = make_game_dir();
  add_warrior(dir);
  write_whole_file(dir + "/DORINFO1.DEF",
                   "BBS\r\nJane\r\nSysop\r\nCOM1\r\n38400 BAUD,N,8,1\r\n0\r\nBENCH\r\nCALLER\r\n"
                   "Town\r\n1\r\n50\r\n45\r\n");

  DoorProcess door(built_program("game/ORVEK"), {"QBBS", dir + "/DORINFO1.DEF", "NO"}, dir,
                   DoorProcess::Link::kPacket);
  door.read_until("(Y/[N]) : ");
  door.type("N\r");
  door.read_until("] --> ");
  door.type("D\r");
  door.read_until("] --> ");
  door.type("1\r");
  door.read_until("(Y/N): ");
  door.type("Y\r");
  door.read_until("(1 - 32000) --> ");
  Cpu before = cpu_seconds(door.pid());
  door.type("32000\r");
  Walk w = walk(door);
  Cpu after = cpu_seconds(door.pid());
  double user_ms = (after.user - before.user) * 1000;
  double system_ms = (after.system - before.system) * 1000;
  door.type("6\r");
  door.read_until("] --> ");
  door.type("*\r");
  int code = door.wait();
  std::filesystem::remove_all(dir);

  std::printf("corridor walk from 32000:        %d fights, %s\n", w.fights,
              w.rewarded ? "end reward paid" : "NO END REWARD");
  std::printf("CPU for the whole walk:          %.0f ms (goal: under 50 ms): %.0f ms user, %.0f ms\n"
              "                                 kernel (mostly the save of charac.inf at each kill)\n",
              user_ms + system_ms, user_ms, system_ms);
  std::printf("writes per fight round:          %.2f on average, %d at most (goal: 1)\n",
              w.rounds ? static_cast<double>(w.round_writes) / w.rounds : 0.0, w.most_round_writes);
  std::printf("exit code:                       %d\n", code);
  return code == 0 && w.rewarded ? 0 : 1;
}
