// A call of the real ORVEK recorded under ORVEK_RECORD, played again by the real
// orvek-replay after the game directory has gone.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/door_process.h"

namespace {

namespace fs = std::filesystem;

// Paths of the built door and of the replay program, used by both tests below.
const std::string kDoor = built_program("game/ORVEK");
const std::string kReplay = built_program("record/orvek-replay");

// One replay run: its exit status, and what it wrote to standard output and standard error, read
// back from files in the working directory.
struct Replayed {
  int code = -1;
  std::string out;
  std::string err;
};

// Runs orvek-replay with `args` in `dir` under the time zone `tz`.
Replayed replay(const std::string& args, const std::string& dir, const std::string& tz) {
  // The shell first changes into `dir`, so relative arguments such as "changed.orvrec" or "--world
  // world" resolve there, and sets TZ only for the replay process. Each path is wrapped in single
  // quotes, so `dir` and kReplay must not contain a quote themselves.
  std::string command = "cd '" + dir + "' && TZ=" + tz + " '" + kReplay + "' " + args +
                        " >replayed.out 2>replayed.err";
  int status = std::system(command.c_str());
  Replayed result;
  // A run ended by a signal reports -1, which cannot be confused with the exit codes 0, 1 and 2
  // the tests expect.
  result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = read_whole_file(dir + "/replayed.out");
  result.err = read_whole_file(dir + "/replayed.err");
  return result;
}

class ReplayEndToEnd : public testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/orvek-replay-e2e-XXXXXX";
    work_ = mkdtemp(tmpl);
    game_ = make_game_dir();
    // The door writes its recording here under ORVEK_RECORD, and record_call returns the first
    // entry it finds, so this directory has to start empty.
    fs::create_directory(work_ + "/calls");
  }
  void TearDown() override {
    fs::remove_all(work_);
    fs::remove_all(game_);
  }

  // Records a new caller who makes a character and quits; returns the
  // recording's path and, in `sent`, what the caller received.
  std::string record_call(std::string& sent) {
    write_whole_file(game_ + "/DORINFO1.DEF",
                     "Test BBS\r\nJane\r\nSysop\r\nCOM1\r\n38400 BAUD,N,8,1\r\n0\r\nJOHN\r\n"
                     "SMITH\r\nTown\r\n1\r\n50\r\n45\r\n");
    DoorProcess door(kDoor, {"QBBS", game_ + "/DORINFO1.DEF", "NO"}, game_,
                     DoorProcess::Link::kSocket, {"ORVEK_RECORD=" + work_ + "/calls"});
    // Each read_until returns "" when its prompt never comes. The typed answers follow the door's
    // prompts in this exact order, so any change to those questions means changing this script.
    EXPECT_NE(door.read_until("Character's Name --> "), "");
    door.type("Gandalf\r");
    EXPECT_NE(door.read_until("[Y/N]: "), "");
    door.type("Y\r");
    EXPECT_NE(door.read_until("(Y/[N]) : "), "");
    door.type("N\r");
    EXPECT_NE(door.read_until("--> "), "");
    door.type("Y\r");
    EXPECT_NE(door.read_until("-More-"), "");
    door.type("\r");
    EXPECT_NE(door.read_until("--> "), "");
    door.type("*\r");
    // The "*" typed above must end the door with status 0; the transcript is taken only after
    // wait, so it holds everything that was sent.
    EXPECT_EQ(door.wait(), 0);
    sent = door.transcript();
    // Each test makes one call, so one recording is expected; "" means none was written, which the
    // tests assert against.
    for (const auto& entry : fs::directory_iterator(work_ + "/calls")) return entry.path().string();
    return "";
  }

  std::string work_, game_;
};

TEST_F(ReplayEndToEnd, ReplaysTheCallByteForByteWithoutItsGameDirectoryInAnotherTimeZone) {
  std::string sent;
  std::string recording = record_call(sent);
  ASSERT_FALSE(recording.empty());
  struct stat st {};
  ASSERT_EQ(stat(recording.c_str(), &st), 0);
  // Only the owner may read or write the recording.
  EXPECT_EQ(st.st_mode & 0777, 0600);
  // Read before the game directory is deleted, so the world rebuilt by the replay can be compared
  // byte for byte.
  std::string charac = read_whole_file(game_ + "/charac.inf");
  fs::remove_all(game_);

  // The game directory is gone and the time zone differs from the recording's. "--world world"
  // names where the replay writes the game files, and they are read back below.
  Replayed result = replay("'" + recording + "' --world world", work_, "Pacific/Kiritimati");
  EXPECT_EQ(result.code, 0) << result.err;
  EXPECT_EQ(result.out, sent);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(read_whole_file(work_ + "/world/charac.inf"), charac);
}

TEST_F(ReplayEndToEnd, ADifferenceIsNamedAndAnotherVersionRefused) {
  std::string sent;
  std::string recording = record_call(sent);
  ASSERT_FALSE(recording.empty());
  std::string bytes = read_whole_file(recording);
  // One byte of the recorded output is changed. The replay must fail with 1 and name the offset of
  // "Will Be:" in the transcript: if it starts at byte 500 of `sent`, the error must say "offset
  // 500".
  size_t at = bytes.find("Will Be:");
  ASSERT_NE(at, std::string::npos);
  bytes[at] = 'X';
  write_whole_file(work_ + "/changed.orvrec", bytes);
  Replayed changed = replay("changed.orvrec", work_, "UTC");
  EXPECT_EQ(changed.code, 1);
  EXPECT_NE(changed.err.find("first differ at offset " + std::to_string(sent.find("Will Be:"))),
            std::string::npos)
      << changed.err;

  // Only the first line, the format header, is replaced with version 2; the replay must refuse
  // with 2 and write nothing to standard output.
  write_whole_file(work_ + "/newer.orvrec", "ORVEK-RECORDING 2\n" + bytes.substr(bytes.find('\n') + 1));
  Replayed newer = replay("newer.orvrec", work_, "UTC");
  EXPECT_EQ(newer.code, 2);
  EXPECT_NE(newer.err.find("recording format version 2; this program reads version 1 only"),
            std::string::npos)
      << newer.err;
  EXPECT_EQ(newer.out, "");
}

}  // namespace
