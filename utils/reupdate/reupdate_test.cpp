/*
 * Tests reupdate on a fixture charac.inf of 20 records with varied bytes. It checks that only the
 * dead byte, offset 72 of each record, becomes 'N'. Damaged, unreadable or unsaveable files must
 * stay as they were, with the cause on err, and any argument must exit 2.
 */
#include "utils/reupdate/reupdate.h"

#include <sys/stat.h>

#include <sstream>

#include <gtest/gtest.h>

#include "data/gamefiles.h"
#include "data/test_support.h"
#include "platform/files.h"

namespace {

using test_support::GameDir;
using test_support::read_raw;
using test_support::write_raw;

const std::string kProgram = ORVEK_BINARY_DIR "/utils/reupdate";
const std::string kDone =
    "Updating Characters Information (AGAIN) for the Day!!\n\n"
    "Information has been successfully updated (AGAIN)!!\n\n";

// A charac.inf of 20 records of varied bytes, half of them dead.
std::string fixture() {
  std::string file(7640, '\0');
  // A repeating but varied pattern, so any change outside byte 72 shows up.
  for (size_t i = 0; i < file.size(); ++i) file[i] = static_cast<char>((i * 37 + 11) & 0xff);
  // Odd slots are marked 'Y' and even slots 'N', so both values reach the clearing.
  for (int slot = 0; slot < kSlots; ++slot) file[382 * slot + 72] = slot % 2 ? 'Y' : 'N';
  return file;
}

// `file` with byte 72 of every record set to 'N'.
std::string with_nobody_dead(std::string file) {
  for (int slot = 0; slot < kSlots; ++slot) file[382 * slot + 72] = 'N';
  return file;
}

// Runs reupdate in the working directory with no arguments; returns its exit code.
int run(std::ostringstream& out, std::ostringstream& err) {
  return run_reupdate({}, out, err);
}

TEST(Reupdate, ClearsOnlyTheDeadMarkOfEveryRecord) {
  GameDir dir;
  write_raw(kCharacterFile, fixture());
  std::ostringstream out, err;
  EXPECT_EQ(run(out, err), 0);
  EXPECT_EQ(out.str(), kDone);
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(read_raw(kCharacterFile), with_nobody_dead(fixture()));
}

TEST(Reupdate, ADamagedCharacterFileIsReportedAndLeftAsItWas) {
  // Each damage sets up the file in its own way. The first line on err must name its cause and the
  // last must be the refusal.
  for (const test_support::Damage& damage : test_support::damages()) {
    GameDir dir;
    write_raw(kCharacterFile, fixture());
    damage.make(kCharacterFile);
    auto before = test_support::snapshot();
    std::ostringstream out, err;
    EXPECT_EQ(run(out, err), 1) << damage.what;
    bool missing = std::string(damage.what) == "missing";
    // Only a missing file brings the notice on out.
    EXPECT_EQ(out.str(), missing ? "Notify Sysop --> Character file missing\n" : "") << damage.what;
    EXPECT_EQ(err.str().find("reupdate: charac.inf: " + std::string(damage.cause)), 0u)
        << err.str();
    EXPECT_TRUE(err.str().ends_with("\nreupdate: nothing was changed\n")) << err.str();
    EXPECT_EQ(test_support::snapshot(), before) << damage.what;
  }
}

TEST(Reupdate, AFailedSaveIsReportedAndLeavesTheFileAsItWas) {
  GameDir dir;
  write_raw(kCharacterFile, fixture());
  // 1000 bytes is less than the 7640-byte file, so the save cannot complete; the file must still
  // hold the fixture afterwards.
  platform::fail_writes_after_for_testing(1000);
  std::ostringstream out, err;
  EXPECT_EQ(run(out, err), 1);
  platform::fail_writes_after_for_testing(-1);
  EXPECT_EQ(out.str(), "Updating Characters Information (AGAIN) for the Day!!\n\n");
  EXPECT_EQ(err.str(),
            "reupdate: charac.inf: cannot be written (No space left on device)\n"
            "reupdate: nothing was changed\n");
  EXPECT_EQ(read_raw(kCharacterFile), fixture());
}

TEST(ReupdateProgram, ChangesOnlyByte72AndRunningTwiceEqualsOnce) {
  GameDir dir;
  // Written in upper case and read back under the same name.
  write_raw("CHARAC.INF", fixture());
  auto first = test_support::run_program(kProgram, dir.path().string());
  EXPECT_EQ(first.exit_code, 0);
  EXPECT_EQ(first.output, kDone);
  const std::string once = read_raw("CHARAC.INF");
  ASSERT_EQ(once.size(), 7640u);
  const std::string before = fixture();
  for (size_t i = 0; i < once.size(); ++i) {
    // 382-byte records with the dead byte at offset 72.
    if (i % 382 == 72) {
      EXPECT_EQ(once[i], 'N') << i;
    } else {
      ASSERT_EQ(once[i], before[i]) << "byte " << i;
    }
  }
  auto second = test_support::run_program(kProgram, dir.path().string());
  EXPECT_EQ(second.exit_code, 0);
  // A second run finds nobody dead and writes the same bytes.
  EXPECT_EQ(read_raw("CHARAC.INF"), once);
}

TEST(ReupdateProgram, HelpAndUnknownArgumentsChangeNothing) {
  GameDir dir;
  write_raw(kCharacterFile, fixture());
  // --yes is unknown here, since reupdate accepts no options.
  for (const char* arg : {"--help", "--yes", "x"}) {
    auto result = test_support::run_program(kProgram, dir.path().string(),
                                            test_support::RunOptions{"", {arg}});
    EXPECT_EQ(result.exit_code, 2) << arg;
    bool help = std::string(arg) == "--help";
    EXPECT_EQ((help ? result.output : result.errors)
                  .find(help ? "Usage: reupdate\n"
                             : "reupdate: unknown argument \"" + std::string(arg) + "\"\nUsage:"),
              0u)
        << arg;
    EXPECT_EQ(read_raw(kCharacterFile), fixture()) << arg;
  }
}

TEST(ReupdateProgram, AnUnreadableFileFailsWithTheCause) {
  GameDir dir;
  write_raw(kCharacterFile, fixture());
  // Mode 0, with the program started as user nobody as the skip message below states; when that
  // cannot be done the test is skipped.
  chmod(kCharacterFile, 0);
  test_support::open_to_everyone(dir.path());
  auto result = test_support::run_program(kProgram, dir.path().string(),
                                          test_support::RunOptions{"", {}, true});
  if (result.exit_code == test_support::kProgramNotStarted) {
    GTEST_SKIP() << "permissions cannot be tried: the tests cannot switch to user nobody";
  }
  // A file that exists but cannot be read gets no notice on out.
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.output, "");
  EXPECT_EQ(result.errors,
            "reupdate: charac.inf: cannot be read (Permission denied)\n"
            "reupdate: nothing was changed\n");
  EXPECT_EQ(read_raw(kCharacterFile), fixture());
}

}  // namespace
