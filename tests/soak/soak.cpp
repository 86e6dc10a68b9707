// orvek-soak: the project's own soak caller. Runs rounds of calls until a time
// limit: in each round several real ORVEK processes (the build's own, with its
// sanitizers) are called at once on socket pairs, each by a caller typing random
// commands, answers, numbers and junk, who quits or hangs up at a random moment.
// Between rounds the nightly event (dailymaint) runs now and then. After every
// round the game files are checked (world_check.h) and every door's exit and
// standard error are looked at. Every call is recorded (ORVEK_RECORD); the
// recordings of a round that failed are kept and named with the round's seed,
// the others are removed.
//
//   orvek-soak --seconds N --dir DIR [--nodes K] [--seed S] [--keep yes]
// Exit status: 0 when no round failed, 1 when one did (the run stops there),
// 2 on wrong arguments or when the game directory cannot be made.
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "data/gamefiles.h"
#include "tests/soak/world_check.h"
#include "tests/support/door_process.h"

namespace fs = std::filesystem;

namespace {

const char* const kCallers[] = {"ANN SOAK", "BOB SOAK", "CAT SOAK", "DAN SOAK", "EVE SOAK",
                                "FAY SOAK"};
const std::string kTownPrompt = shown_text("Cross Roads [H - Help ? - Menu] --> ");

// What one call did, for the checks after the round.
struct CallOutcome {
  std::string caller;
  int exit_code = -1;
  bool hung_up_in_town = false;  // the caller hung up at the town's prompt
  std::string errors;             // the door's standard error
  pid_t pid = -1;
  int inputs = 0;
};

struct Options {
  int seconds = 60;
  int nodes = 3;
  std::string dir;
  uint64_t seed = 0;
  bool keep = false;  // keeps every call's recording, not only the failing ones'
};

// Random input of the kinds a caller types.
class Typist {
 public:
  explicit Typist(uint64_t seed) : random_(seed) {}

  // The next input, often one the door's last screen offers: a choice of its
  // menu ("1 -->", "(D)", "[Y/N]") or an amount where it asks how much.
  std::string next(const std::string& transcript) {
    std::string screen = plain_tail(transcript);
    if (last_line(screen).find("lottery number") != std::string::npos && pick(100) < 85) {
      std::string digits;
      for (int i = 0; i < 10; ++i) digits += static_cast<char>('0' + pick(10));
      return digits + end();
    }
    if (screen.ends_with("Menu] --> ") && pick(100) < 85) {
      return std::string(1, pick_of("CDGJLMPQSTVXYZ$$$#%?")) + end();
    }
    std::vector<std::string> offered = choices(screen);
    if (offered.size() >= 2 && pick(100) < 60) {
      return offered[pick(static_cast<int>(offered.size()))] + end();
    }
    const std::string last = last_line(screen);
    if ((last.find("much") != std::string::npos || last.find("ow many") != std::string::npos ||
         last.find("bet") != std::string::npos || last.find("Bet") != std::string::npos) &&
        pick(100) < 70) {
      return pick_of(kNumbers) + end();
    }
    return any();
  }

  std::string any() {
    int kind = pick(100);
    if (kind < 40) return std::string(1, pick_of("CDGHJLMPQSTVXYZ$#%?dgjlmpqstvxyz")) + end();
    if (kind < 62) return pick_of(kNumbers) + end();
    if (kind < 77) return std::string(1, pick_of("YNQRABCDEFGHIJKLMNOPSTUVWXZ123456789")) + end();
    if (kind < 82) return end();
    if (kind < 88) return junk();
    if (kind < 93) return pick_of(kKeys);
    if (kind < 96) return std::string(60 + pick(200), pick_of("xX9 ")) + end();
    if (kind < 98) return "R" + end();
    return std::string(1, pick_of("A*")) + end();
  }
  int pick(int n) { return static_cast<int>(random_() % static_cast<uint64_t>(n)); }

 private:
  // The last lines the door sent, without escape sequences or carriage returns.
  static std::string plain_tail(const std::string& transcript) {
    std::string tail = transcript.substr(transcript.size() > 1200 ? transcript.size() - 1200 : 0);
    std::string out;
    for (size_t i = 0; i < tail.size(); ++i) {
      if (tail[i] == '\x1b' && i + 1 < tail.size() && tail[i + 1] == '[') {
        i += 2;
        while (i < tail.size() && !(tail[i] >= '@' && tail[i] <= '~')) ++i;
      } else if (tail[i] != '\r') {
        out += tail[i];
      }
    }
    size_t lines = 0, from = out.size();
    while (from > 0 && lines < 14) {
      if (out[--from] == '\n') ++lines;
    }
    return out.substr(from);
  }

  static std::string last_line(const std::string& screen) {
    size_t start = screen.rfind('\n');
    return screen.substr(start == std::string::npos ? 0 : start + 1);
  }

  // The keys a screen offers: "X -->" at a line's start, "(X)", "[X]", "Y/N".
  static std::vector<std::string> choices(const std::string& screen) {
    std::vector<std::string> found;
    auto add = [&](char c) {
      std::string key(1, c);
      if (std::isalnum(static_cast<unsigned char>(c)) &&
          std::find(found.begin(), found.end(), key) == found.end()) {
        found.push_back(key);
      }
    };
    for (size_t i = 0; i + 2 < screen.size(); ++i) {
      bool line_start = i == 0 || screen[i - 1] == '\n' || screen[i - 1] == ' ';
      if ((screen[i] == '(' || screen[i] == '[') && (screen[i + 2] == ')' || screen[i + 2] == ']' || screen[i + 2] == '/')) {
        add(screen[i + 1]);
      } else if (line_start && screen[i + 1] == ' ' && screen.compare(i + 2, 2, "--") == 0) {
        add(screen[i]);
      } else if (screen[i] == '/' && i > 0 && std::isalpha(static_cast<unsigned char>(screen[i + 1]))) {
        add(screen[i + 1]);
      }
    }
    return found;
  }

  static constexpr const char* kNumbers[] = {
      "0", "1", "2", "3", "4", "5", "9", "10", "100", "250", "-1", "-100", "32767", "32768",
      "65536", "70000", "1000000", "99999999999999", "1e308", "1e999", "-1e999", "nan", "inf",
      "0x10", "3.5", "-0", " 12", "1,000", "00000000000000000000001"};
  static constexpr const char* kKeys[] = {"\x1b[A", "\x1b[B", "\x1bOP", "\x1b[21~", "\x1b",
                                          "\x1bx", "\x7f\x7f\r", "\x08\x08\x08\r", "\x03",
                                          "\x1a\r", "\xf8", "\r\n", "\n"};

  char pick_of(const char* letters) { return letters[pick(static_cast<int>(std::strlen(letters)))]; }
  template <size_t N>
  std::string pick_of(const char* const (&texts)[N]) {
    return texts[pick(N)];
  }
  std::string end() {
    int kind = pick(20);
    return kind == 0 ? "\n" : kind == 1 ? "\r\n" : "\r";
  }
  std::string junk() {
    std::string bytes(1 + pick(30), '\0');
    for (char& c : bytes) c = static_cast<char>(pick(256));
    return bytes;
  }

  std::mt19937_64 random_;
};

// Reads what the door sends until it has been quiet for a moment (it waits for
// the caller), or `patience_ms` without a byte. Returns false when the door's
// end is closed.
bool read_until_quiet(DoorProcess& door, std::string& transcript, int patience_ms) {
  std::string chunk;
  if (!door.read_chunk(chunk, patience_ms)) return true;
  transcript += chunk;
  while (door.read_chunk(chunk, 60)) transcript += chunk;
  return true;
}

bool at_town_prompt(const std::string& transcript) {
  std::string tail = shown_text(transcript.substr(transcript.size() > 400 ? transcript.size() - 400 : 0));
  return tail.size() >= kTownPrompt.size() &&
         tail.compare(tail.size() - kTownPrompt.size(), kTownPrompt.size(), kTownPrompt) == 0;
}

std::string door32(const std::string& caller, int node) {
  return "0\n-1\n38400\nSoak BBS\n" + std::to_string(node) + "\n" + caller + "\n" + caller +
         "\n50\n30\n1\n" + std::to_string(node) + "\n";
}

std::string dorinfo(const std::string& caller, bool colour) {
  std::string first = caller.substr(0, caller.find(' '));
  std::string last = caller.substr(caller.find(' ') + 1);
  return "Soak BBS\r\nJane\r\nSysop\r\nCOM1\r\n38400 BAUD,N,8,1\r\n0\r\n" + first + "\r\n" + last +
         "\r\nTown\r\n" + (colour ? "1" : "0") + "\r\n50\r\n30\r\n";
}

// One call on node `node` by `caller`, typing from `seed`.
CallOutcome play_call(const Options& options, const std::string& game, int node,
                      const std::string& caller, uint64_t seed) {
  Typist typist(seed);
  std::string node_dir = options.dir + "/node" + std::to_string(node);
  fs::create_directories(node_dir);
  std::vector<std::string> args;
  if (typist.pick(2) == 0) {
    write_whole_file(node_dir + "/DOOR32.SYS", door32(caller, node));
    args = {"DOOR32", node_dir + "/DOOR32.SYS", "NO"};
  } else {
    write_whole_file(node_dir + "/DORINFO1.DEF", dorinfo(caller, typist.pick(2) == 0));
    args = {"QBBS", node_dir + "/DORINFO1.DEF", "NO"};
  }
  CallOutcome outcome;
  outcome.caller = caller;
  DoorProcess door(built_program("game/ORVEK"), args, game, DoorProcess::Link::kSocket,
                   {"ORVEK_RECORD=" + options.dir + "/recordings", "ORVEK_IDLE_MINUTES=2"});
  outcome.pid = door.pid();
  std::string transcript;
  int budget = 5 + typist.pick(60);
  bool hang_up_in_town = typist.pick(3) == 0;
  for (int step = 0; step < budget; ++step) {
    read_until_quiet(door, transcript, 1500);
    if (!door.type(typist.next(transcript))) break;
    ++outcome.inputs;
  }
  read_until_quiet(door, transcript, 1500);
  if (hang_up_in_town) {
    // Back to the town: most places leave on Q, an empty line or a No.
    for (int tries = 0; tries < 12 && !at_town_prompt(transcript); ++tries) {
      if (!door.type(tries % 3 == 0 ? "Q\r" : tries % 3 == 1 ? "\r" : "N\r")) break;
      read_until_quiet(door, transcript, 1500);
    }
    outcome.hung_up_in_town = at_town_prompt(transcript);
    door.hang_up();
  } else if (typist.pick(2) == 0) {
    door.hang_up();
  } else {
    for (int tries = 0; tries < 8 && door.type(tries % 2 ? "*\r" : "Q\r"); ++tries) {
      read_until_quiet(door, transcript, 2000);
    }
    door.hang_up();
  }
  outcome.exit_code = door.wait(30000);
  outcome.errors = door.errors();
  return outcome;
}

// The recordings of the calls of a round.
std::vector<std::string> recordings_of(const Options& options, const std::vector<CallOutcome>& calls) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(options.dir + "/recordings")) {
    std::string name = entry.path().filename().string();
    for (const CallOutcome& call : calls) {
      if (name.ends_with("-" + std::to_string(call.pid) + ".orvrec")) found.push_back(entry.path().string());
    }
  }
  return found;
}

bool run_nightly(const std::string& game, std::vector<std::string>& faults) {
  std::string command = "cd '" + game + "' && '" + built_program("utils/dailymaint") +
                        "' >/dev/null 2>nightly.err";
  if (std::system(command.c_str()) != 0) {
    faults.push_back("the nightly event (dailymaint) failed: see " + game + "/nightly.err");
    return false;
  }
  return true;
}

// Gives every caller enough games a day for the whole soak.
void allow_many_games(const std::string& game) {
  cfg_rec cfg{};
  fs::path old = fs::current_path();
  fs::current_path(game);
  if (load_cfg(cfg)) {
    cfg.gamesperday = 30000;
    save_cfg(cfg);
  }
  fs::current_path(old);
}

bool parse(int argc, char** argv, Options& options) {
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string name = argv[i];
    std::string value = argv[i + 1];
    if (name == "--seconds") {
      options.seconds = std::atoi(value.c_str());
    } else if (name == "--nodes") {
      options.nodes = std::clamp(std::atoi(value.c_str()), 1, 8);
    } else if (name == "--dir") {
      options.dir = fs::absolute(value).string();
    } else if (name == "--keep") {
      options.keep = value == "yes";
    } else if (name == "--seed") {
      options.seed = std::strtoull(value.c_str(), nullptr, 10);
    } else {
      return false;
    }
  }
  return argc % 2 == 1 && !options.dir.empty() && options.seconds > 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parse(argc, argv, options)) {
    std::cerr << "usage: orvek-soak --seconds N --dir DIR [--nodes K] [--seed S] [--keep yes]\n";
    return 2;
  }
  if (options.seed == 0) options.seed = static_cast<uint64_t>(std::random_device{}()) | 1;
  fs::create_directories(options.dir + "/recordings");
  std::string game;
  try {
    game = make_game_dir();
  } catch (const std::exception& e) {
    std::cerr << "orvek-soak: cannot make a game directory: " << e.what() << "\n";
    return 2;
  }
  allow_many_games(game);
  for (const char* screen : {"orvekm.ans", "orvekm.asc", "tharnvik.doc"}) {
    std::error_code ignored;
    fs::copy_file(std::string(ORVEK_SOURCE_DIR) + "/assets/" + screen, game + "/" + screen, ignored);
  }
  std::cout << "orvek-soak: seed " << options.seed << ", " << options.nodes << " nodes, "
            << options.seconds << " s, game directory " << game << std::endl;

  std::mt19937_64 random(options.seed);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.seconds);
  int calls = 0, rounds = 0, inputs = 0, nightly = 0, hangups_checked = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    uint64_t round_seed = random();
    std::mt19937_64 round_random(round_seed);
    std::vector<std::string> faults;
    if (rounds > 0 && round_random() % 4 == 0) {
      if (run_nightly(game, faults)) ++nightly;
    }
    fs::current_path(game);
    Money before;
    read_money(before);
    std::vector<CallOutcome> outcomes(options.nodes);
    std::vector<std::thread> nodes;
    for (int node = 0; node < options.nodes; ++node) {
      std::string caller = kCallers[round_random() % std::size(kCallers)];
      uint64_t call_seed = round_random();
      nodes.emplace_back([&, node, caller, call_seed] {
        outcomes[node] = play_call(options, game, node + 1, caller, call_seed);
      });
    }
    for (std::thread& t : nodes) t.join();
    ++rounds;

    fs::current_path(game);
    std::vector<std::string> callers;
    for (const CallOutcome& call : outcomes) {
      callers.push_back(call.caller);
      calls += 1;
      inputs += call.inputs;
      std::string who = call.caller + " (door " + std::to_string(call.pid) + ")";
      if (call.exit_code != 0) faults.push_back(who + " ended with exit code " + std::to_string(call.exit_code));
      if (call.errors.find("Sanitizer") != std::string::npos ||
          call.errors.find("runtime error") != std::string::npos) {
        faults.push_back(who + " was stopped by a sanitizer:\n" + call.errors);
      }
    }
    for (std::string& fault : record_faults()) faults.push_back(fault);
    Money after;
    if (read_money(after)) {
      for (std::string& fault : gold_faults(before, after, callers)) faults.push_back(fault);
      for (const CallOutcome& call : outcomes) {
        if (!call.hung_up_in_town) continue;
        ++hangups_checked;
        for (const character_rec& c : after.characters) {
          if (text_of(c.username) == call.caller && c.inuse != 0 && c.gremlinmark != 1) {
            faults.push_back(call.caller + " hung up in the town and has no gremlin mark");
          }
        }
      }
    }
    std::vector<std::string> recordings = recordings_of(options, outcomes);
    if (!faults.empty()) {
      std::cout << "orvek-soak: round " << rounds << " (seed " << round_seed << ") FAILED:\n";
      for (const std::string& fault : faults) std::cout << "  " << fault << "\n";
      std::cout << "its calls are recorded (replay each with orvek-replay):\n";
      for (const std::string& path : recordings) std::cout << "  " << path << "\n";
      std::cout << "the game directory is kept: " << game << std::endl;
      return 1;
    }
    if (!options.keep) {
      for (const std::string& path : recordings) fs::remove(path);
    }
  }
  std::cout << "orvek-soak: " << calls << " calls in " << rounds << " rounds, " << inputs
            << " inputs typed, " << nightly << " nightly events, " << hangups_checked
            << " hang-ups in the town checked for the gremlin mark; no faults" << std::endl;
  fs::current_path(options.dir);
  fs::remove_all(game);
  return 0;
}
