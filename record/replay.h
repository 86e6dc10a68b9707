// Replaying a recorded call (record/tape.h) in this process: the door runs again
// on devices that give back, in order, what the recording says the door took in,
// while what the door sends the caller is kept. The game directory is a scratch
// directory holding the game files as the call first read them; the reads
// themselves are answered from the recording, also when the call read a file
// again after another node had changed it.
#pragma once

#include <string>
#include <vector>

#include "record/tape.h"

namespace record {

struct ReplayResult {
  std::string sent;       // the bytes the replayed call sent its caller
  std::string recorded;   // the bytes the recorded call sent its caller
  int code = -1;          // the replayed call's exit code; -1 when it did not end
  int recorded_code = -1;  // the recorded one; -1 when the recording has no end
  // Empty when the replayed call took in what the recording holds, in the same
  // order; otherwise where and how it left the recording.
  std::string diverged;
};

// REQUIRES: the working directory is an empty scratch directory.
// Writes the game files as the recording first read them into the working
// directory (the files named without a directory), then runs the call.
ReplayResult replay_call(const std::vector<Event>& events);

// True when the replayed call sent what the recorded one did, ended the same
// way and took its input as recorded.
bool same_call(const ReplayResult& result);

// Says where the replayed bytes first differ from the recorded ones: the offset
// and up to `context` bytes on both sides of each, escaped to be readable.
std::string describe_difference(const std::string& sent, const std::string& recorded,
                                size_t context = 40);

}  // namespace record
