// Whole calls recorded in memory, then replayed in a scratch directory.
#include "record/replay.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/gamelock.h"
#include "game/startup.h"
#include "record/recorder.h"
#include "tests/support/call_harness.h"

namespace record {
namespace {

namespace fs = std::filesystem;

// A DORINFO1.DEF of CR LF-ended lines; its seventh and eighth lines, JOHN and SMITH, match the
// name record_call hands to OtherNode.
std::string dorinfo() {
  return "Test BBS\r\nJane\r\nSysop\r\nCOM1\r\n2400 BAUD,N,8,1\r\n0\r\nJOHN\r\nSMITH\r\n"
         "Anytown\r\n1\r\n100\r\n45\r\n";
}

// Another node: a process that holds `username`'s in-play mark in the working
// directory while it lives.
class OtherNode {
 public:
  // The child marks the name in play, reports 1 or 0 down the pipe, then pauses until it is
  // killed, so the mark lasts as long as this object. The parent blocks on the read, so the mark
  // exists before the constructor returns.
  explicit OtherNode(const char* username) {
    int ready[2];
    EXPECT_EQ(pipe(ready), 0);
    pid_ = fork();
    if (pid_ == 0) {
      char ok = mark_in_play(username) == InPlay::marked ? 1 : 0;
      // If the report cannot be written, the child exits with 1 instead of pausing.
      if (write(ready[1], &ok, 1) != 1) _exit(1);
      pause();
      _exit(0);
    }
    char ok = 0;
    EXPECT_EQ(read(ready[0], &ok, 1), 1);
    EXPECT_EQ(ok, 1);
    // The parent closes both pipe ends; the child keeps its own copies.
    close(ready[0]);
    close(ready[1]);
  }
  // SIGKILL ends the child's pause, and waitpid reaps it so no exited child is left behind.
  ~OtherNode() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }

 private:
  pid_t pid_;
};

// Records the call that answers `lines` (one per prompt) in `call`'s game
// directory, with the caller also in play on another node when `elsewhere`;
// returns the recording's path.
std::string record_call(CallHarness& call, const std::string& lines, bool elsewhere = false) {
  // The game, DORINFO1.DEF and the scripted answers are all in place before recording starts.
  call.new_game();
  call.write_file("DORINFO1.DEF", dorinfo());
  call.answer(lines);
  std::unique_ptr<OtherNode> other;
  // `other` lives until the function returns, so the mark is held for the whole recorded call.
  if (elsewhere) other = std::make_unique<OtherNode>("JOHN SMITH");
  std::string dir = call.dir() + "/recordings";
  fs::create_directory(dir);
  std::vector<std::string> args = {"ORVEK", "QBBS", call.dir() + "/DORINFO1.DEF", "NO"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  // start_recording comes before game_main and finish_recording after it, with the exit code, so
  // the recording covers the whole call.
  start_recording(dir.c_str(), static_cast<int>(argv.size()), argv.data());
  int code = call.run([&] { game_main(static_cast<int>(argv.size()), argv.data()); });
  finish_recording(code);
  // The recordings directory is new for this harness, so its first entry is taken as the
  // recording; an empty path means nothing was written.
  for (const auto& entry : fs::directory_iterator(dir)) return entry.path().string();
  return "";
}

// The file is read in binary so payload bytes such as CR and NUL stay as written. A parse failure
// fails the test with the error, and the events read before it are still returned.
std::vector<Event> events_of(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  std::vector<Event> events;
  std::string error;
  EXPECT_TRUE(read_tape(bytes.str(), events, error)) << error;
  return events;
}

// Replays `events` in a scratch directory of its own, then comes back.
ReplayResult replay_in_scratch(const std::vector<Event>& events, const std::string& scratch) {
  // replay_call runs in the process's current directory, so switching into `scratch` sends the
  // replayed call's files there; the old directory is restored afterwards.
  fs::path back = fs::current_path();
  fs::create_directory(scratch);
  fs::current_path(scratch);
  ReplayResult result = replay_call(events);
  fs::current_path(back);
  return result;
}

// A new caller making a character, the status screen and a list of players, then
// quitting; and one who hangs up at the town's prompt.
struct Scenario {
  const char* name;
  const char* lines;
  bool elsewhere;
};

// The third scenario runs with OtherNode holding the caller's mark, so its output is expected to
// carry the in-play message instead of "Cross Roads".
const Scenario kScenarios[] = {
    {"quits", "Gandalf\ry\rn\rs\r\rl\r\r%\r*\r", false},
    {"hangs up", "Gandalf\ry\rn\r", false},
    {"in play on another node", "Gandalf\r", true},
};

// After recording, the character file and DORINFO1.DEF are removed from the game directory, so a
// matching replay must take what the call read from the recording and not from the directory.
TEST(Replay, ARecordedCallReplaysByteForByteAfterTheGameDirectoryChanged) {
  for (const Scenario& s : kScenarios) {
    CallHarness call;
    std::string path = record_call(call, s.lines, s.elsewhere);
    ASSERT_FALSE(path.empty()) << s.name;
    std::string sent = call.output();
    ASSERT_NE(sent.find(s.elsewhere ? "in play on another node" : "Cross Roads"), std::string::npos)
        << s.name << sent;
    fs::remove(call.dir() + "/charac.inf");
    fs::remove(call.dir() + "/DORINFO1.DEF");

    ReplayResult result = replay_in_scratch(events_of(path), call.dir() + "/scratch");
    // An empty `diverged` means the replay followed the events to the end. `sent` is what the
    // replay produced, `recorded` is what the recording holds, and both must equal the live call's
    // output.
    EXPECT_EQ(result.diverged, "") << s.name;
    EXPECT_EQ(result.sent, sent) << s.name;
    EXPECT_EQ(result.recorded, sent) << s.name;
    EXPECT_EQ(result.code, result.recorded_code) << s.name;
    EXPECT_TRUE(same_call(result)) << s.name;
    // The replayed call writes its files into the scratch directory, as the
    // recorded one did into the game directory.
    EXPECT_EQ(fs::exists(call.dir() + "/scratch/userlog.asc"), !s.elsewhere) << s.name;
  }
}

// The mode is masked with 0777 to compare only the permission bits, and ".orvrec" is the last 7
// characters.
TEST(Replay, TheRecordingIsTheCallersOwnMode0600AndStartsWithItsVersion) {
  CallHarness call;
  std::string path = record_call(call, kScenarios[1].lines);
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600);
  EXPECT_EQ(path.substr(path.size() - 7), ".orvrec");
  std::ifstream in(path);
  std::string first;
  std::getline(in, first);
  EXPECT_EQ(first, "ORVEK-RECORDING 1");
}

// The loop adds up the bytes of flush and close events (the multiplier is 1 only for those tags)
// until it reaches the first flush containing "Gandalf", whose 'G' becomes 'X'. If earlier sends
// totalled 120 and 30 bytes and "Gandalf" sits at 5, the offset is 155.
TEST(Replay, ADifferentByteIsFoundWithItsOffsetAndContext) {
  CallHarness call;
  std::vector<Event> events = events_of(record_call(call, kScenarios[1].lines));
  size_t offset = 0;
  for (Event& e : events) {
    if (e.tag != tag::kFlush || e.bytes.find("Gandalf") == std::string::npos) {
      offset += e.bytes.size() * (e.tag == tag::kFlush || e.tag == tag::kClose);
      continue;
    }
    size_t at = e.bytes.find("Gandalf");
    e.bytes[at] = 'X';
    offset += at;
    break;
  }
  ReplayResult result = replay_in_scratch(events, call.dir() + "/scratch");
  // Only sent bytes were altered, not anything the call took in, so the replay still follows every
  // event yet its output differs.
  EXPECT_EQ(result.diverged, "");
  EXPECT_FALSE(same_call(result));
  std::string said = describe_difference(result.sent, result.recorded);
  EXPECT_NE(said.find("first differ at offset " + std::to_string(offset) + " "), std::string::npos)
      << said;
  EXPECT_NE(said.find(">>> Gandalf"), std::string::npos) << said;
  EXPECT_NE(said.find(">>> Xandalf"), std::string::npos) << said;
}

// The first replay gets the first half of the events and runs out. The second swaps the first
// "now" event with the following event of another tag, so the replay asks for one thing where the
// recording has another.
TEST(Replay, ARecordingCutShortOrOutOfOrderIsSaidNotFollowed) {
  CallHarness call;
  std::vector<Event> events = events_of(record_call(call, kScenarios[0].lines));
  std::vector<Event> cut(events.begin(), events.begin() + events.size() / 2);
  ReplayResult result = replay_in_scratch(cut, call.dir() + "/cut");
  EXPECT_NE(result.diverged.find("the recorded call ended there"), std::string::npos)
      << result.diverged;
  EXPECT_FALSE(same_call(result));

  std::vector<Event> swapped = events;
  for (size_t i = 0; i + 1 < swapped.size(); ++i) {
    if (swapped[i].tag == tag::kNow && swapped[i + 1].tag != tag::kNow) {
      std::swap(swapped[i], swapped[i + 1]);
      break;
    }
  }
  result = replay_in_scratch(swapped, call.dir() + "/swapped");
  EXPECT_NE(result.diverged.find("where the recording has"), std::string::npos) << result.diverged;
}

// The recording directory does not exist, yet the call must still run to exit code 0 and reach
// "Cross Roads".
TEST(Replay, ACallThatCannotBeRecordedPlaysOnAndSaysWhyOnce) {
  CallHarness call;
  call.new_game();
  call.write_file("DORINFO1.DEF", dorinfo());
  call.answer(kScenarios[0].lines);
  std::vector<std::string> args = {"ORVEK", "QBBS", call.dir() + "/DORINFO1.DEF", "NO"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  testing::internal::CaptureStderr();
  start_recording((call.dir() + "/no/such/dir").c_str(), 4, argv.data());
  int code = call.run([&] { game_main(4, argv.data()); });
  finish_recording(code);
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, 0);
  EXPECT_NE(call.output().find("Cross Roads"), std::string::npos);
  EXPECT_NE(said.find("ORVEK_RECORD: " + call.dir() + "/no/such/dir/"), std::string::npos) << said;
  EXPECT_NE(said.find("cannot be created"), std::string::npos) << said;
  // Searching again from position 1 finds nothing only when the one "ORVEK_RECORD" mention opens
  // the captured stderr.
  EXPECT_EQ(said.find("ORVEK_RECORD", 1), std::string::npos) << "said once";
}

}  // namespace
}  // namespace record
