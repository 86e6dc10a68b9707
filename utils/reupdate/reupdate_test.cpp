#include "utils/reupdate/reupdate.h"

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
  for (size_t i = 0; i < file.size(); ++i) file[i] = static_cast<char>((i * 37 + 11) & 0xff);
  for (int slot = 0; slot < kSlots; ++slot) file[382 * slot + 72] = slot % 2 ? 'Y' : 'N';
  return file;
}

// `file` with byte 72 of every record set to 'N'.
std::string with_nobody_dead(std::string file) {
  for (int slot = 0; slot < kSlots; ++slot) file[382 * slot + 72] = 'N';
  return file;
}

TEST(Reupdate, ClearsOnlyTheDeadMarkOfEveryRecord) {
  GameDir dir;
  write_raw(kCharacterFile, fixture());
  std::ostringstream out;
  EXPECT_EQ(run_reupdate(out), 0);
  EXPECT_EQ(out.str(), kDone);
  EXPECT_EQ(read_raw(kCharacterFile), with_nobody_dead(fixture()));
}

TEST(Reupdate, AMissingCharacterFileStopsWithTheMessage) {
  GameDir dir;
  std::ostringstream out;
  EXPECT_EQ(run_reupdate(out), 0);
  EXPECT_EQ(out.str(), "Notify Sysop --> Character file missing");
  EXPECT_FALSE(test_support::file_exists(kCharacterFile));
}

TEST(Reupdate, AFailedSaveStopsSilentlyAndLeavesTheFileAsItWas) {
  GameDir dir;
  write_raw(kCharacterFile, fixture());
  platform::fail_writes_after_for_testing(1000);
  std::ostringstream out;
  EXPECT_EQ(run_reupdate(out), 0);
  platform::fail_writes_after_for_testing(-1);
  EXPECT_EQ(out.str(), "Updating Characters Information (AGAIN) for the Day!!\n\n");
  EXPECT_EQ(read_raw(kCharacterFile), fixture());
}

TEST(Reupdate, AShortFileIsCompletedWithEmptyRecords) {
  GameDir dir;
  write_raw(kCharacterFile, fixture().substr(0, 382 + 100));
  std::ostringstream out;
  EXPECT_EQ(run_reupdate(out), 0);
  std::string expected = fixture().substr(0, 482) + std::string(7640 - 482, '\0');
  EXPECT_EQ(read_raw(kCharacterFile), with_nobody_dead(expected));
}

TEST(ReupdateProgram, ChangesOnlyByte72AndRunningTwiceEqualsOnce) {
  GameDir dir;
  write_raw("CHARAC.INF", fixture());
  auto first = test_support::run_program(kProgram, dir.path().string());
  EXPECT_EQ(first.exit_code, 0);
  EXPECT_EQ(first.output, kDone);
  const std::string once = read_raw("CHARAC.INF");
  ASSERT_EQ(once.size(), 7640u);
  const std::string before = fixture();
  for (size_t i = 0; i < once.size(); ++i) {
    if (i % 382 == 72) {
      EXPECT_EQ(once[i], 'N') << i;
    } else {
      ASSERT_EQ(once[i], before[i]) << "byte " << i;
    }
  }
  auto second = test_support::run_program(kProgram, dir.path().string());
  EXPECT_EQ(second.exit_code, 0);
  EXPECT_EQ(read_raw("CHARAC.INF"), once);
}

TEST(ReupdateProgram, MissingFileExitsZeroWithTheMessage) {
  GameDir dir;
  auto result = test_support::run_program(kProgram, dir.path().string());
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.output, "Notify Sysop --> Character file missing");
}

}  // namespace
