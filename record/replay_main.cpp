// orvek-replay: runs a recorded call again (ORVEK_RECORD, record/recorder.h).
//   orvek-replay FILE [--world DIR]
// The call runs in a scratch directory, never in a game directory, on the
// recorded clock and input. Standard output gets exactly the bytes the replayed
// call sent its caller. Exit status: 0 when they equal the recorded bytes (and
// the call ended as recorded), 1 when they differ (standard error says at which
// offset, with context), 2 when FILE cannot be replayed (missing, damaged, of
// another format version) or the arguments are wrong. --world DIR writes the
// game files as the replayed call left them into DIR.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "record/replay.h"
#include "record/tape.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kUsage = "usage: orvek-replay FILE [--world DIR]\n";

bool read_whole(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  bytes = all.str();
  return !in.bad();
}

// Copies the regular files of `from` (not the lock file) into `to`.
bool copy_world(const fs::path& from, const fs::path& to, std::string& error) {
  std::error_code ec;
  fs::create_directories(to, ec);
  if (ec) {
    error = to.string() + ": " + ec.message();
    return false;
  }
  for (const fs::directory_entry& entry : fs::directory_iterator(from, ec)) {
    if (!entry.is_regular_file() || entry.path().filename() == "orvek.lck") continue;
    fs::copy_file(entry.path(), to / entry.path().filename(),
                  fs::copy_options::overwrite_existing, ec);
    if (ec) {
      error = (to / entry.path().filename()).string() + ": " + ec.message();
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string file, world;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--world" && i + 1 < argc) {
      world = argv[++i];
    } else if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (file.empty() && !arg.empty() && arg[0] != '-') {
      file = arg;
    } else {
      std::cerr << kUsage;
      return 2;
    }
  }
  if (file.empty()) {
    std::cerr << kUsage;
    return 2;
  }
  std::string bytes, error;
  std::vector<record::Event> events;
  if (!read_whole(file, bytes)) {
    std::cerr << "orvek-replay: " << file << ": cannot be read\n";
    return 2;
  }
  if (!record::read_tape(bytes, events, error)) {
    std::cerr << "orvek-replay: " << file << ": " << error << "\n";
    return 2;
  }
  if (!world.empty()) world = fs::absolute(world).string();

  std::error_code ec;
  fs::path scratch = fs::temp_directory_path(ec) / ("orvek-replay-" + std::to_string(getpid()));
  fs::create_directory(scratch, ec);
  fs::path old_cwd = fs::current_path();
  if (ec || chdir(scratch.c_str()) != 0) {
    std::cerr << "orvek-replay: cannot make a scratch directory " << scratch << "\n";
    return 2;
  }
  // Whatever the door prints to standard output outside the caller's line stays
  // out of the replayed bytes.
  int out = dup(STDOUT_FILENO);
  if (std::freopen("/dev/null", "w", stdout) == nullptr) return 2;
  record::ReplayResult result = record::replay_call(events);
  FILE* replayed = fdopen(out, "w");
  std::fwrite(result.sent.data(), 1, result.sent.size(), replayed);
  std::fflush(replayed);

  int status = record::same_call(result) ? 0 : 1;
  if (!result.diverged.empty()) {
    std::cerr << "orvek-replay: the replayed call left the recording: " << result.diverged << "\n";
  }
  std::cerr << record::describe_difference(result.sent, result.recorded);
  if (result.code != result.recorded_code) {
    std::cerr << "orvek-replay: the replayed call ended with " << result.code
              << ", the recorded one with " << result.recorded_code << "\n";
  }
  if (!world.empty() && !copy_world(scratch, world, error)) {
    std::cerr << "orvek-replay: --world: " << error << "\n";
    status = status == 0 ? 2 : status;
  }
  chdir(old_cwd.c_str());
  fs::remove_all(scratch, ec);
  return status;
}
