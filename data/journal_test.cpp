/*
 * Tests the record format and how a step behaves on disk. A record reads back as written, and each
 * kind of broken record is refused without touching the output. replace_files leaves only the new
 * files in both Entries modes. The operation order seen through the platform hook has one
 * file-system flush before the record's rename, and the record's removal after every file's
 * rename. A kill at each operation leaves the step whole or absent. GameLock refuses a damaged
 * record and finishes a valid one.
 */
#include "data/journal.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "data/gamelock.h"
#include "data/test_support.h"

namespace {

using test_support::Crash;
using test_support::GameDir;
using test_support::read_raw;
using test_support::write_raw;

// Holds a NUL and a line end inside a file, and an empty file, so the record must work by byte
// counts rather than by text.
const std::vector<FileChange> kStep = {
    {"one.dat", std::string("new one\0\n", 9)},
    {"two.dat", "new two, a little longer"},
    {"three.dat", ""},
};

TEST(Journal, ARecordReadsBackAsWritten) {
  std::vector<FileChange> read;
  ASSERT_TRUE(parse_journal(journal_bytes(kStep), read));
  ASSERT_EQ(read.size(), kStep.size());
  for (size_t i = 0; i < read.size(); ++i) {
    EXPECT_EQ(read[i].name, kStep[i].name);
    EXPECT_EQ(read[i].bytes, kStep[i].bytes);
  }
}

TEST(Journal, ARecordThatIsNotWholeAndValidIsRefused) {
  const std::string good = journal_bytes(kStep);
  std::string flipped = good;
  // Flips the lowest bit of a content byte inside "new two". The length stays the same, so only
  // the checksum can catch it.
  flipped[good.find("new two") + 2] ^= 1;
  std::string wrong_count = good;
  // The byte after the magic line is the count digit, so this turns 3 into 2.
  wrong_count[good.find('\n') + 1] = '2';
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"cut short", good.substr(0, good.size() - 10)},
      {"without its last line end", good.substr(0, good.size() - 1)},
      {"a byte changed", flipped},
      {"another version", "ORVEK STEP 2" + good.substr(good.find('\n'))},
      {"a name with a directory", journal_bytes({{"../outside", "x"}, {"a", "b"}})},
      {"an empty name", journal_bytes({{"", "x"}, {"a", "b"}})},
  };
  for (const auto& c : cases) {
    // Filled in beforehand, so each case also checks that a refused record leaves the output
    // vector as it was.
    std::vector<FileChange> read = {{"kept", "as it was"}};
    EXPECT_FALSE(parse_journal(c.bytes, read)) << c.what;
    ASSERT_EQ(read.size(), 1u) << c.what;
    EXPECT_EQ(read[0].name, "kept") << c.what;
  }
  std::vector<FileChange> read;
  EXPECT_FALSE(parse_journal(wrong_count, read)) << "a count that does not match";
}

// A step leaves only its files; its directory is flushed before it returns, or
// left pending for the caller to flush once the lock is released.
TEST(Journal, AStepLeavesOnlyItsFiles) {
  for (Entries entries : {Entries::flushed, Entries::pending}) {
    SCOPED_TRACE(entries == Entries::flushed ? "flushed" : "pending");
    GameDir dir;
    write_raw("one.dat", "old one");
    {
      // The lock is scoped to this block, so it is released before the files are checked.
      GameLock lock;
      ASSERT_TRUE(replace_files(kStep, nullptr, entries));
    }
    for (const FileChange& change : kStep) EXPECT_EQ(read_raw(change.name), change.bytes);
    EXPECT_FALSE(test_support::file_exists(kJournalFile));
    EXPECT_TRUE(test_support::temporary_files().empty());
    // Only pending mode leaves the directory queued for a flush.
    EXPECT_EQ(platform::directory_pending(kJournalFile), entries == Entries::pending);
    // Empties the queue, so the next mode starts with nothing pending.
    platform::sync_pending_directories();
  }
}

// A crash of the machine keeps the step whole on a file system that keeps
// renames in order, given this order: every byte of the record and the files
// on disk before the record takes its name, the record named before any file
// is replaced, and every file replaced before the record goes.
TEST(Journal, AStepFlushesAllBeforeTheRecordIsNamedAndRemovesTheRecordLast) {
  GameDir dir;
  write_raw("one.dat", "old one");
  std::vector<std::string> done;
  {
    GameLock lock;
    // Records the name of each platform operation while the step runs. The hook is removed before
    // the lock is released.
    platform::observe_operations_for_testing([&](const std::string& op) { done.push_back(op); });
    ASSERT_TRUE(replace_files(kStep));
    platform::observe_operations_for_testing(nullptr);
  }
  // Returns the index of the first occurrence. A missing operation fails the test and gives the
  // end position.
  auto at = [&](const std::string& op) {
    auto found = std::find(done.begin(), done.end(), op);
    EXPECT_NE(found, done.end()) << op;
    return found - done.begin();
  };
  // base() of the reverse match is one past the last write. With writes at 0 and 1 and syncfs at 2
  // it gives 2, and 2 < 3 holds. With no write at all it gives 0.
  auto last_write = std::find(done.rbegin(), done.rend(), "write").base() - done.begin();
  EXPECT_LT(last_write, at("syncfs") + 1);
  EXPECT_LT(at("syncfs"), at("rename orvek.jnl"));
  for (const FileChange& change : kStep) {
    EXPECT_LT(at("rename orvek.jnl"), at("rename " + change.name));
    EXPECT_LT(at("rename " + change.name), at("unlink orvek.jnl"));
  }
  EXPECT_EQ(std::count(done.begin(), done.begin() + at("syncfs"), "fsync"), 0)
      << "one flush for the record and every file";
}

// The whole point: killed at any operation, the next holder of the lock finds
// every file old or every file new, and nothing left over.
TEST(Journal, AKillAtAnyOperationLeavesTheWholeStepOrNoneOfIt) {
  GameDir dir;
  const std::vector<FileChange> old = {{"one.dat", "old one"}, {"two.dat", "old two"}, {"three.dat", "x"}};
  int old_seen = 0, new_seen = 0;
  // Three callbacks: one writes the old files, one runs the step under the lock, and one checks
  // the result with the operation number and how the run ended.
  int runs = test_support::crash_at_every_operation(
      [&] {
        for (const FileChange& f : old) write_raw(f.name, f.bytes);
      },
      [] {
        GameLock lock;
        replace_files(kStep);
      },
      [&](int n, Crash crash) {
        bool all_old = true, all_new = true;
        for (size_t i = 0; i < kStep.size(); ++i) {
          std::string now = read_raw(kStep[i].name);
          all_old = all_old && now == old[i].bytes;
          all_new = all_new && now == kStep[i].bytes;
        }
        EXPECT_TRUE(all_old || all_new) << "killed at operation " << n;
        // A run that was not killed must end with every file new.
        EXPECT_TRUE(crash == Crash::killed || all_new) << "completed at " << n;
        (all_new ? new_seen : old_seen)++;
        EXPECT_FALSE(test_support::file_exists(kJournalFile)) << "after operation " << n;
        EXPECT_TRUE(test_support::temporary_files().empty()) << "after operation " << n;
      });
  EXPECT_GT(runs, 8) << "a write, an fsync and a rename for the record and each file";
  EXPECT_GT(old_seen, 0);
  EXPECT_GT(new_seen, 1) << "kills after the record is on disk are finished by the next holder";
}

TEST(Journal, ADamagedRecordKeepsTheLockFromEveryone) {
  GameDir dir;
  write_raw("one.dat", "as it is");
  std::string record = journal_bytes(kStep);
  // Half a record fails its checksum, so it counts as damaged.
  write_raw(kJournalFile, record.substr(0, record.size() / 2));
  GameLock lock;
  // GameLock will not be held while the damaged record is there, and it reports the problem
  // instead.
  EXPECT_FALSE(lock.held());
  EXPECT_TRUE(lock.unfinished_step());
  EXPECT_EQ(lock.problem(), "orvek.jnl: damaged: a step left unfinished by a crash");
  EXPECT_EQ(read_raw("one.dat"), "as it is") << "nothing is written from a damaged record";
  UnfinishedStep step = read_unfinished_step();
  EXPECT_TRUE(step.present);
  EXPECT_TRUE(step.damaged);
}

TEST(Journal, AnUnfinishedStepIsReadWithoutBeingFinished) {
  GameDir dir;
  // Only the record is written, with no target files, so if one.dat appeared it would mean that
  // reading had replayed the record.
  write_raw(kJournalFile, journal_bytes(kStep));
  UnfinishedStep step = read_unfinished_step();
  ASSERT_TRUE(step.present);
  EXPECT_FALSE(step.damaged);
  ASSERT_EQ(step.changes.size(), kStep.size());
  EXPECT_FALSE(test_support::file_exists("one.dat"));
  {
    // Taking the lock is what replays the record.
    GameLock lock;
    ASSERT_TRUE(lock.held());
  }
  EXPECT_EQ(read_raw("two.dat"), kStep[1].bytes) << "the next holder of the lock finished it";
  EXPECT_FALSE(read_unfinished_step().present);
}

}  // namespace
