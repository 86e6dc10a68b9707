// Runs ORVEK as a BBS would (its line on a socket pair that keeps each write as
// one packet) and walks the Corridor of Doom from 32000 to the end reward with a
// caller who answers every prompt at once: 221 monster fights. In the same run
// it measures the walk's floor: 221 bare saves in the game's own pattern (a
// temporary file of 7,640 bytes written, fsynced and renamed over the file), and
// the flush of the directory that the call's end does once. Prints the CPU the
// door spent on the walk, the floor's CPU and their ratio, min/median/max over
// the runs, with the machine's load. Also the floor of the walk's line (its
// 663 prompts, each answered, with no work between, and again paced as the
// walk was) and the ratio of the walk to both floors together, and how often
// the door waited or was preempted per fight. Arguments: the number of runs (default 7);
// optionally another build of ORVEK (say, of the previous version), which then
// walks too in every run, right after this build's walk, for a comparison under
// the same load.
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/figures.h"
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

// Nanoseconds process `pid` has run on a CPU, user and kernel together: finer
// than the clock ticks of cpu_seconds.
double cpu_ns(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
  double ns = 0;
  in >> ns;
  return ns;
}

// Times process `pid` has given up its CPU so far, waiting (voluntary) or
// taken off it (involuntary).
struct Switches {
  long waited = 0;
  long preempted = 0;
};

Switches context_switches(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  Switches s;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0) s.waited = std::atol(line.c_str() + 24);
    if (line.rfind("nonvoluntary_ctxt_switches:", 0) == 0) {
      s.preempted = std::atol(line.c_str() + 27);
    }
  }
  return s;
}

double monotonic_ms() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double thread_cpu_ms() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

constexpr int kWalkSaves = 221;
constexpr size_t kCharacterBytes = 7640;

// The floor of the walk's saves: `saves` bare saves of a 7,640-byte file in
// `dir` (create the temporary file, write, fsync, close, rename), then one flush
// of the directory when `directory_each_save` is false, else one after each
// save. Returns the CPU milliseconds this thread spent; `waits`, when given,
// gets the times it waited.
double floor_ms(const std::string& dir, int saves, bool directory_each_save,
                long* waits = nullptr) {
  const std::string target = dir + "/floor.inf";
  const std::string tmp = dir + "/.floor.inf.tmp." + std::to_string(getpid());
  const std::string bytes(kCharacterBytes, 'F');
  auto flush_directory = [&] {
    int d = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    fsync(d);
    close(d);
  };
  rusage before{};
  getrusage(RUSAGE_THREAD, &before);
  double start = thread_cpu_ms();
  for (int i = 0; i < saves; ++i) {
    int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
        fsync(fd) != 0 || close(fd) != 0 || rename(tmp.c_str(), target.c_str()) != 0) {
      std::perror("floor save");
      std::exit(1);
    }
    if (directory_each_save) flush_directory();
  }
  if (!directory_each_save) flush_directory();
  double spent = thread_cpu_ms() - start;
  rusage after{};
  getrusage(RUSAGE_THREAD, &after);
  if (waits != nullptr) *waits = after.ru_nvcsw - before.ru_nvcsw;
  return spent;
}

// What one fight of the walk sends the caller, prompt by prompt (bytes), each
// answered before the next: the floor of the walk's line.
constexpr size_t kFightPrompts[] = {216, 270, 123};

// Spins until `us` microseconds have passed.
void spin_us(int us) {
  timespec start{}, now{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  do {
    clock_gettime(CLOCK_MONOTONIC, &now);
  } while ((now.tv_sec - start.tv_sec) * 1000000L + (now.tv_nsec - start.tv_nsec) / 1000 < us);
}

// The floor of the walk's line: a child process does the door's side of the
// walk's exchanges and nothing else (for each of `fights` fights, each prompt
// of kFightPrompts written as one packet, then a wait for the answer and its
// read) over a socket pair like the door's line, while this process answers
// at once. With `work_us`, the child spins that long after each answer before
// the next prompt, as the door works on the answer meanwhile, so that the
// answering side has gone idle when the prompt comes; the spinning is not
// counted. Returns the child's CPU milliseconds for the exchanges, which it
// sends back at the end.
double line_floor_ms(int fights, int work_us = 0) {
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fds) != 0) {
    std::perror("socketpair");
    std::exit(1);
  }
  pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    char answer[64];
    const std::string prompt(4096, 'x');
    double spent = 0;
    for (int i = 0; i < fights; ++i) {
      for (size_t bytes : kFightPrompts) {
        if (work_us > 0) spin_us(work_us);
        double start = thread_cpu_ms();
        pollfd wait{fds[1], POLLIN, 0};
        if (write(fds[1], prompt.data(), bytes) != static_cast<ssize_t>(bytes) ||
            poll(&wait, 1, -1) != 1 || read(fds[1], answer, sizeof answer) <= 0) {
          _exit(1);
        }
        spent += thread_cpu_ms() - start;
      }
    }
    _exit(write(fds[1], &spent, sizeof spent) == sizeof spent ? 0 : 1);
  }
  close(fds[1]);
  char prompt[4096];
  for (int i = 0; i < fights * 3; ++i) {
    if (read(fds[0], prompt, sizeof prompt) <= 0 || write(fds[0], "1\r", 2) != 2) break;
  }
  double spent = -1;
  if (read(fds[0], &spent, sizeof spent) != sizeof spent) spent = -1;
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (spent < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "line floor failed\n");
    std::exit(1);
  }
  return spent;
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

// One walk from 32000 in a fresh game directory, with the floor measured in
// the same directory right after it.
struct Run {
  Walk walk;
  double walk_ms = 0;  // the door's CPU for the walk
  double user_ms = 0, system_ms = 0;
  double floor_ms = 0;      // the saves as the walk must do them now
  double old_floor_ms = 0;  // with a flush of the directory after each save
  double line_floor_ms = 0;  // the walk's exchanges with the caller alone
  double walk_wall_ms = 0;
  double busy_line_floor_ms = 0;  // the same, paced as the walk was
  Switches walk_switches;    // the door's, during the walk
  long floor_waits = 0;      // the floor's
  int code = -1;
};

Run run_once(const std::string& program) {
  Run run;
  std::string dir = make_game_dir();
  add_warrior(dir);
  write_whole_file(dir + "/DORINFO1.DEF",
                   "BBS\r\nJane\r\nSysop\r\nCOM1\r\n38400 BAUD,N,8,1\r\n0\r\nBENCH\r\nCALLER\r\n"
                   "Town\r\n1\r\n50\r\n45\r\n");
  {
    DoorProcess door(program, {"QBBS", dir + "/DORINFO1.DEF", "NO"}, dir,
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
    double before_ns = cpu_ns(door.pid());
    const double started_ms = monotonic_ms();
    Switches switched = context_switches(door.pid());
    door.type("32000\r");
    run.walk = walk(door);
    double after_ns = cpu_ns(door.pid());
    Cpu after = cpu_seconds(door.pid());
    Switches now = context_switches(door.pid());
    run.walk_switches = {now.waited - switched.waited, now.preempted - switched.preempted};
    run.walk_ms = (after_ns - before_ns) / 1e6;
    run.walk_wall_ms = monotonic_ms() - started_ms;
    run.user_ms = (after.user - before.user) * 1000;
    run.system_ms = (after.system - before.system) * 1000;
    door.type("6\r");
    door.read_until("] --> ");
    door.type("*\r");
    run.code = door.wait();
  }
  run.floor_ms = floor_ms(dir, kWalkSaves, false, &run.floor_waits);
  run.old_floor_ms = floor_ms(dir, kWalkSaves, true);
  run.line_floor_ms = line_floor_ms(kWalkSaves);
  const int prompts = kWalkSaves * static_cast<int>(std::size(kFightPrompts));
  run.busy_line_floor_ms =
      line_floor_ms(kWalkSaves, static_cast<int>(run.walk_wall_ms * 1000 / prompts));
  std::filesystem::remove_all(dir);
  return run;
}

void print_spread(const char* what, const std::vector<double>& values, const char* unit) {
  Spread s = spread(values);
  std::printf("%-34s %7.2f %7.2f %7.2f %s\n", what, s.min, s.median, s.max, unit);
}

struct Series {
  std::vector<double> walk, floor, ratio, old_floor, old_ratio, line_floor, whole_ratio, user,
      system, writes, busy_line_floor, busy_whole_ratio, walk_waits, walk_preempted, floor_waits;
  Walk first;
  bool all_ok = true;

  void add(const Run& r) {
    if (walk.empty()) first = r.walk;
    all_ok = all_ok && r.code == 0 && r.walk.rewarded && r.walk.fights == kWalkSaves;
    walk.push_back(r.walk_ms);
    floor.push_back(r.floor_ms);
    old_floor.push_back(r.old_floor_ms);
    ratio.push_back(r.walk_ms / r.floor_ms);
    old_ratio.push_back(r.walk_ms / r.old_floor_ms);
    line_floor.push_back(r.line_floor_ms);
    whole_ratio.push_back(r.walk_ms / (r.floor_ms + r.line_floor_ms));
    busy_line_floor.push_back(r.busy_line_floor_ms);
    busy_whole_ratio.push_back(r.walk_ms / (r.floor_ms + r.busy_line_floor_ms));
    user.push_back(r.user_ms);
    system.push_back(r.system_ms);
    walk_waits.push_back(static_cast<double>(r.walk_switches.waited) / kWalkSaves);
    walk_preempted.push_back(static_cast<double>(r.walk_switches.preempted) / kWalkSaves);
    floor_waits.push_back(static_cast<double>(r.floor_waits) / kWalkSaves);
    writes.push_back(r.walk.rounds ? static_cast<double>(r.walk.round_writes) / r.walk.rounds : 0);
  }

  void print(const std::string& program) const {
    std::printf("%s: %d fights, %s\n", program.c_str(), first.fights,
                first.rewarded ? "end reward paid" : "NO END REWARD");
    std::printf("%-34s %7s %7s %7s\n", "", "min", "median", "max");
    print_spread("walk: door CPU", walk, "ms");
    print_spread("  user (clock ticks)", user, "ms");
    print_spread("  kernel (clock ticks)", system, "ms");
    print_spread("floor: 221 saves, 1 dir flush", floor, "ms");
    print_spread("ratio walk / floor (goal <= 1.3)", ratio, "");
    print_spread("old floor: dir flush each save", old_floor, "ms");
    print_spread("ratio walk / old floor", old_ratio, "");
    print_spread("line floor: 663 prompts answered", line_floor, "ms");
    print_spread("ratio walk / (floor + line floor)", whole_ratio, "");
    print_spread("line floor, paced as the walk", busy_line_floor, "ms");
    print_spread("ratio walk / (floor + that)", busy_whole_ratio, "");
    print_spread("writes per fight round (goal 1)", writes, "");
    print_spread("walk: waits per fight", walk_waits, "");
    print_spread("walk: preempted per fight", walk_preempted, "");
    print_spread("floor: waits per save", floor_waits, "");
    std::printf("every run ended well:               %s\n", all_ok ? "yes" : "NO");
  }
};

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  const std::string program = built_program("game/ORVEK");
  const std::string other = argc > 2 ? argv[2] : "";
  const std::string load_before = load_average();
  Series mine, theirs;
  for (int i = 0; i < runs; ++i) {
    mine.add(run_once(program));
    if (!other.empty()) theirs.add(run_once(other));
  }
  std::printf("corridor walk from 32000, %d runs, each walk followed by its floor in the same "
              "directory\n", runs);
  std::printf("load average (1, 5, 15 min):        %s before, %s after\n", load_before.c_str(),
              load_average().c_str());
  mine.print(program);
  if (!other.empty()) theirs.print(other);
  return mine.all_ok && (other.empty() || theirs.all_ok) ? 0 : 1;
}
