// orvek-replay's work on an arbitrary file: the recording is read (a damaged
// one must be refused cleanly) and, when it reads, the call is replayed from it,
// so the door meets whatever the events say: file bytes, keys, clock readings.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <vector>

#include "record/replay.h"
#include "record/tape.h"

namespace {

std::filesystem::path scratch;

// The replayed calls write their game files into a scratch directory, emptied
// before each call and removed when the fuzzer ends; in memory (/dev/shm) where
// there is one.
void enter_scratch_directory() {
  if (scratch.empty()) {
    std::filesystem::path base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string pattern = (base / "orvek-fuzz-replay-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    scratch = pattern;
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(scratch, ignored);
    });
  }
  std::filesystem::current_path("/");
  std::filesystem::remove_all(scratch);
  std::filesystem::create_directory(scratch);
  std::filesystem::current_path(scratch);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<record::Event> events;
  std::string error;
  if (!record::read_tape(std::string_view(reinterpret_cast<const char*>(data), size), events,
                         error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  enter_scratch_directory();
  record::ReplayResult result = record::replay_call(events);
  record::describe_difference(result.sent, result.recorded);
  return 0;
}
