/*
 * Tests of the game-directory file functions. Each FilesTest case runs in its own empty temporary
 * working directory (TempDir, held by the fixture) and sets up files with plain streams, fork,
 * mkfifo and links rather than through the code under test. It then checks both what the calls
 * return and what the directory holds afterwards, so stray temporary files show up. Child
 * processes created with fork stand in for ended processes, for other programs and for programs
 * that exit, and the write-budget hook is reset after every test. The DosText cases need no
 * directory.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/open_files.h"
#include "tests/support/unprivileged.h"

namespace platform {
namespace {

// A fresh empty directory, the working directory while it lives.
class TempDir {
 public:
  // The old working directory is saved before anything changes. mkdtemp replaces the XXXXXX in
  // place, which is why it gets the string's own writable buffer; if it fails, the constructor
  // throws before the working directory is changed.
  TempDir() : old_(std::filesystem::current_path()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "files-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    std::filesystem::current_path(path_);
  }
  // The old working directory is restored before the tree is removed, so the process never sits in
  // a deleted directory. Each TempDir restores its own saved directory, which is what lets a
  // TempDir nested inside a test return to the fixture's directory.
  ~TempDir() {
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(path_);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path old_, path_;
};

// Writes exactly the name given, with no case-blind lookup and with binary bytes, so tests can
// place files that the code under test must find. Errors are not checked.
void write_raw(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary | std::ios::trunc) << bytes;
}

// Reads the whole file as binary bytes. A file that cannot be opened reads as an empty string.
std::string read_raw(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Entries of the working directory, so a test can see stray temporary files.
std::vector<std::string> entries() {
  // The directory iterator lists dot files too, so temporary files named ".<name>.tmp.<pid>"
  // appear. Sorting makes the comparisons independent of directory order.
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(".")) {
    names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

class FilesTest : public ::testing::Test {
 protected:
  // Turns the write budget off even when an assertion ended the test early, so that no later test
  // starts with failing writes.
  void TearDown() override { fail_writes_after_for_testing(-1); }
  // Built before each test body and destroyed after it, so every FilesTest starts in an empty
  // working directory.
  TempDir dir;
};

TEST_F(FilesTest, ResolveFindsAnExistingNameWhateverItsCase) {
  write_raw("CHARAC.INF", "x");
  EXPECT_EQ(resolve_path("charac.inf"), "CHARAC.INF");
  EXPECT_EQ(resolve_path("Charac.Inf"), "CHARAC.INF");
  // Only the last component is replaced by its real name; the "./" prefix stays as the caller gave
  // it.
  EXPECT_EQ(resolve_path("./charac.inf"), "./CHARAC.INF");
}

TEST_F(FilesTest, ResolveKeepsTheProgramsSpellingForANewFile) {
  EXPECT_EQ(resolve_path("charac.inf"), "charac.inf");
  EXPECT_EQ(resolve_path("missing/charac.inf"), "missing/charac.inf");
}

TEST_F(FilesTest, ResolvePrefersAnExactMatchThenTheFirstInByteOrder) {
  write_raw("Vote.rec", "1");
  write_raw("VOTE.REC", "2");
  EXPECT_EQ(resolve_path("Vote.rec"), "Vote.rec");
  // Both files match "vote.rec" when case is ignored. "VOTE.REC" is taken because 'O' (0x4F) sorts
  // before 'o' (0x6F) in byte order.
  EXPECT_EQ(resolve_path("vote.rec"), "VOTE.REC");
}

TEST_F(FilesTest, ResolveMatchesDirectoriesCaseBlind) {
  std::filesystem::create_directory("Bull");
  write_raw("Bull/RANK.ASC", "r");
  EXPECT_EQ(resolve_path("BULL/rank.asc"), "Bull/RANK.ASC");
  // A new file inside an existing directory gets the directory's real spelling and keeps its own
  // name as given.
  EXPECT_EQ(resolve_path("bull/new.asc"), "Bull/new.asc");
  std::string absolute = (dir.path() / "bull" / "rank.asc").string();
  EXPECT_EQ(resolve_path(absolute), (dir.path() / "Bull" / "RANK.ASC").string());
}

TEST_F(FilesTest, ReadFileFindsTheFileCaseBlind) {
  write_raw("BANK.INF", std::string("a\0b", 3));
  std::string out;
  // Three bytes with a NUL in the middle come back whole, so the read is binary and is not cut off
  // at the NUL.
  ASSERT_TRUE(read_file("bank.inf", out));
  EXPECT_EQ(out, std::string("a\0b", 3));
}

// What stands in place of a file, and what reading it reports at once (a FIFO
// without a writer would block an ordinary open for ever).
TEST_F(FilesTest, ReadFileReportsWhyAndKeepsOut) {
  struct Case {
    const char* what;
    std::function<void()> make;
    FileStatus::Kind kind;
  } cases[] = {
      {"nothing", [] {}, FileStatus::missing},
      {"a dangling link", [] { std::filesystem::create_symlink("gone", "f"); },
       FileStatus::missing},
      {"a directory", [] { std::filesystem::create_directory("f"); }, FileStatus::not_regular},
      {"a FIFO", [] { ASSERT_EQ(mkfifo("f", 0666), 0); }, FileStatus::not_regular},
      {"a link to /dev/zero", [] { std::filesystem::create_symlink("/dev/zero", "f"); },
       FileStatus::not_regular},
      {"a link to a directory", [] { std::filesystem::create_symlink("/", "f"); },
       FileStatus::not_regular},
  };
  // Clears whatever the previous case left under "f". read_file is given "F" so that the
  // case-blind lookup is exercised too, and out must survive both failing calls.
  for (const Case& c : cases) {
    std::filesystem::remove_all("f");
    c.make();
    std::string out = "unchanged";
    EXPECT_EQ(read_file("F", out).kind, c.kind) << c.what;
    EXPECT_EQ(read_file_range("f", 0, 10, out).kind, c.kind) << c.what;
    EXPECT_EQ(out, "unchanged") << c.what;
  }
}

TEST_F(FilesTest, AFileWithoutReadPermissionIsUnreadable) {
  write_raw("bank.inf", "secret");
  // With mode 0 the file cannot be opened by an unprivileged user. The directory is opened to
  // everyone so that only the file's own permission stands in the way.
  chmod("bank.inf", 0);
  chmod(dir.path().c_str(), 0777);
  std::string why;
  // The checks run inside the lambda, which returns 0 only when every one holds. An empty result
  // means the lambda could not be run, and the test is skipped rather than failed.
  std::optional<int> result = test_support::run_unprivileged(
      [] {
        std::string out = "unchanged";
        FileStatus status = read_file("bank.inf", out);
        bool right = status.kind == FileStatus::unreadable && status.error == EACCES &&
                     out == "unchanged" &&
                     describe(status) == "cannot be read (Permission denied)";
        return right ? 0 : 1;
      },
      why);
  if (!result) GTEST_SKIP() << "permissions cannot be tried: " << why;
  EXPECT_EQ(*result, 0);
}

TEST_F(FilesTest, ReadFileRangeStopsAtTheEndOfTheFile) {
  write_raw("f", "0123456789");
  struct Case {
    uint64_t offset;
    size_t count;
    std::string expected;
  } cases[] = {
      {0, 4, "0123"}, {8, 4, "89"}, {10, 4, ""}, {50, 4, ""}, {3, 0, ""},
  };
  // On the 10-byte file, offset 8 with count 4 yields "89". Offsets 10 and 50 yield nothing and
  // are still ok. Starting from "junk" shows that a successful read replaces out.
  for (const Case& c : cases) {
    std::string out = "junk";
    ASSERT_TRUE(read_file_range("F", c.offset, c.count, out)) << c.offset;
    EXPECT_EQ(out, c.expected) << c.offset << "," << c.count;
  }
}

TEST_F(FilesTest, ReplaceFileWritesTheBytesAndLeavesNoTemporaryFile) {
  write_raw("charac.inf", "old and longer contents");
  // The new contents are shorter than the old and end in a NUL. The single directory entry shows
  // that the temporary file was renamed away.
  ASSERT_TRUE(replace_file("charac.inf", std::string("new\0", 4)));
  EXPECT_EQ(read_raw("charac.inf"), std::string("new\0", 4));
  EXPECT_EQ(entries(), std::vector<std::string>{"charac.inf"});
}

TEST_F(FilesTest, ReplaceFileKeepsTheExistingSpellingAndMode) {
  write_raw("CHARAC.INF", "old");
  chmod("CHARAC.INF", 0640);
  ASSERT_TRUE(replace_file("charac.inf", "new"));
  EXPECT_EQ(entries(), std::vector<std::string>{"CHARAC.INF"});
  EXPECT_EQ(read_raw("CHARAC.INF"), "new");
  struct stat st;
  ASSERT_EQ(stat("CHARAC.INF", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// A game directory shared with the BBS's group: a save by root (the nightly
// event) must leave the file to the same owner and group.
TEST_F(FilesTest, ReplaceFileKeepsTheOwnerAndGroup) {
  // chown to another user is allowed only to root, so the test is skipped otherwise.
  if (geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
  write_raw("charac.inf", "old");
  ASSERT_EQ(chown("charac.inf", 65534, 65534), 0);
  chmod("charac.inf", 0660);
  ASSERT_TRUE(replace_file("charac.inf", "new"));
  struct stat st;
  ASSERT_EQ(stat("charac.inf", &st), 0);
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(st.st_gid, 65534u);
  // Masking with 07777 also compares the setuid, setgid and sticky bits, not only the permission
  // bits.
  EXPECT_EQ(st.st_mode & 07777, 0660u);
}

TEST_F(FilesTest, AllStaleTemporariesOfADirectoryAreRemovedAtOnce) {
  // The child exits at once and is reaped, so its pid names no running process.
  pid_t dead = fork();
  if (dead == 0) _exit(0);
  waitpid(dead, nullptr, 0);
  const std::string stale[] = {".charac.inf.tmp." + std::to_string(dead),
                               ".charac.inf.tmp." + std::to_string(dead) + ".1",
                               ".orvek.jnl.tmp." + std::to_string(dead)};
  // These must survive: the parent's pid is a running process, ".x.tmp." and "a.tmp.1" lack the
  // name or pid form, and the test expects the ".10" suffix to be left even for the dead pid.
  const std::string kept[] = {".bank.inf.tmp." + std::to_string(getppid()),
                              ".bank.inf.tmp." + std::to_string(getppid()) + ".1", ".x.tmp.",
                              "a.tmp.1", ".y.tmp." + std::to_string(dead) + ".10"};
  for (const std::string& name : stale) write_raw(name, "half a save");
  for (const std::string& name : kept) write_raw(name, "someone's");
  remove_stale_temporaries(".");
  std::vector<std::string> expected(std::begin(kept), std::end(kept));
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(entries(), expected);
}

TEST_F(FilesTest, AnUnflushedReplaceGivesTheFileTheModeAsked) {
  write_raw("index.html", "old");
  chmod("index.html", 0666);
  // The mode is compared exactly. With the common umask 022, a mode of 0664 would otherwise come
  // out as 0644; both the existing file and the newly created one are checked in each round.
  for (unsigned mode : {0644u, 0640u, 0664u}) {
    ASSERT_TRUE(replace_file_unflushed("index.html", "new", mode));
    ASSERT_TRUE(replace_file_unflushed("realm.json", "{}", mode));
    for (const char* name : {"index.html", "realm.json"}) {
      struct stat st;
      ASSERT_EQ(stat(name, &st), 0);
      EXPECT_EQ(st.st_mode & 0777, mode) << name;
    }
  }
  EXPECT_EQ(read_raw("index.html"), "new");
  EXPECT_EQ(entries(), (std::vector<std::string>{"index.html", "realm.json"}));
}

TEST_F(FilesTest, ReplaceFileCreatesANewFileWithTheGivenName) {
  ASSERT_TRUE(replace_file("vote.rec", std::string(10, '\0')));
  EXPECT_EQ(read_raw("vote.rec"), std::string(10, '\0'));
}

TEST_F(FilesTest, AFailedReplaceLeavesTheOldFileIntact) {
  const std::string old(7640, 'A');
  write_raw("charac.inf", old);
  // A budget of 0 fails the first write, and 7639 fails one byte short of the full 7640. After
  // every budget the old bytes and the lone entry must remain.
  for (long budget : {0L, 1L, 4096L, 7639L}) {
    fail_writes_after_for_testing(budget);
    EXPECT_FALSE(replace_file("charac.inf", std::string(7640, 'B'))) << budget;
    fail_writes_after_for_testing(-1);
    EXPECT_EQ(read_raw("charac.inf"), old) << budget;
    EXPECT_EQ(entries(), std::vector<std::string>{"charac.inf"}) << budget;
  }
}

TEST_F(FilesTest, TheWriteBudgetSpansSeveralWritesUntilTurnedOff) {
  fail_writes_after_for_testing(5);
  // The budget is shared across calls. "a" uses 3 of the 5 bytes, so "b" fails with 2 left, and it
  // is not created even partly.
  EXPECT_TRUE(replace_file("a", "abc"));
  EXPECT_FALSE(replace_file("b", "abc"));
  EXPECT_FALSE(std::filesystem::exists("b"));
  fail_writes_after_for_testing(-1);
  EXPECT_TRUE(replace_file("b", "abc"));
  EXPECT_EQ(read_raw("b"), "abc");
}

TEST_F(FilesTest, ReplaceFailsInAMissingDirectory) {
  FileStatus status = replace_file("nodir/rank.asc", "x");
  EXPECT_EQ(status.kind, FileStatus::unwritable);
  EXPECT_EQ(status.error, ENOENT);
  EXPECT_EQ(check_replaceable("nodir/rank.asc").kind, FileStatus::unwritable);
}

TEST_F(FilesTest, OnlyARegularFileIsReplacedOrAppendedTo) {
  // A directory with something inside it, a FIFO and a link to a device. Afterwards each must
  // still stand as it was, and in particular the link must not have been renamed over.
  std::filesystem::create_directories("dir.inf/inside");
  ASSERT_EQ(mkfifo("fifo.inf", 0666), 0);
  std::filesystem::create_symlink("/dev/null", "null.inf");
  for (const char* name : {"dir.inf", "fifo.inf", "null.inf"}) {
    EXPECT_EQ(replace_file(name, "x").kind, FileStatus::not_regular) << name;
    EXPECT_EQ(check_replaceable(name).kind, FileStatus::not_regular) << name;
    EXPECT_EQ(append_file(name, "x").kind, FileStatus::not_regular) << name;
  }
  EXPECT_TRUE(std::filesystem::is_fifo("fifo.inf"));
  EXPECT_TRUE(std::filesystem::is_symlink("null.inf"));
  EXPECT_TRUE(std::filesystem::exists("dir.inf/inside"));
  EXPECT_EQ(entries(), (std::vector<std::string>{"dir.inf", "fifo.inf", "null.inf"}));
  write_raw("plain.inf", "x");
  EXPECT_TRUE(check_replaceable("plain.inf"));
  EXPECT_TRUE(check_replaceable("new.inf"));
}

// Returns the pid of a child that has already been reaped, for naming the temporary files of a
// killed save.
pid_t ended_process() {
  pid_t dead = fork();
  if (dead == 0) _exit(0);
  waitpid(dead, nullptr, 0);
  return dead;
}

// The temporary files of saves that were killed part way: the first save of a
// process in the directory removes them all; one left after that waits for the
// next program, so a save never scans the directory again.
TEST_F(FilesTest, TheFirstSaveOfEachProgramRemovesWhatKilledSavesLeftBehind) {
  pid_t dead = ended_process();
  const std::string left = ".charac.inf.tmp." + std::to_string(dead);
  const std::string live = ".charac.inf.tmp." + std::to_string(getppid());  // still running
  const std::string other = ".bank.inf.tmp." + std::to_string(dead);        // another file's
  const std::string unlike = ".charac.inf.tmp.12x";                         // not one of ours
  for (const std::string& name : {left, live, other, unlike}) write_raw(name, "half a save");
  write_raw("charac.inf", "old");
  // This first save sweeps both "left" and "other", since any name's file from a dead pid goes. It
  // keeps the live one and the name that does not parse as a pid.
  ASSERT_TRUE(replace_file("charac.inf", "new"));
  EXPECT_EQ(read_raw("charac.inf"), "new");
  std::vector<std::string> expected{live, unlike, "charac.inf"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(entries(), expected);

  const std::string later = ".charac.inf.tmp." + std::to_string(ended_process());
  write_raw(later, "killed after the first save");
  // The directory was swept once already in this process, so the file of the later dead process
  // stays.
  ASSERT_TRUE(replace_file("charac.inf", "newer"));
  EXPECT_TRUE(std::filesystem::exists(later)) << "this process swept the directory already";

  pid_t next = fork();  // the next program
  // A forked child asks for the sweep afresh, so its first save, of a different file, removes
  // "later". The exit code reports whether that save succeeded.
  if (next == 0) _exit(replace_file("bank.inf", "x") ? 0 : 1);
  int status = 0;
  waitpid(next, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_FALSE(std::filesystem::exists(later));
}

// A file_only replacement leaves its directory to be flushed once, later; the
// other kinds leave nothing pending.
TEST_F(FilesTest, AFileOnlyReplaceLeavesItsDirectoryPendingUntilFlushed) {
  ASSERT_TRUE(replace_file("a", "1", Durability::with_directory));
  ASSERT_TRUE(replace_file("b", "1", Durability::none));
  EXPECT_FALSE(directory_pending("a"));
  // Called with 0, the hook turns crashing off and returns how many operations were counted since
  // the last call. Calling it here resets the count, so the next call measures only
  // sync_pending_directories.
  crash_at_operation_for_testing(0);
  sync_pending_directories();
  EXPECT_EQ(crash_at_operation_for_testing(0), 0) << "nothing to flush";

  ASSERT_TRUE(replace_file("a", "2", Durability::file_only));
  ASSERT_TRUE(replace_file("b", "2", Durability::file_only));
  EXPECT_TRUE(directory_pending("b"));
  crash_at_operation_for_testing(0);
  sync_pending_directories();
  // "a" and "b" share one directory, so two file_only saves cost a single directory flush.
  EXPECT_EQ(crash_at_operation_for_testing(0), 1) << "one flush of the one directory";
  EXPECT_FALSE(directory_pending("a"));
  sync_pending_directories();
  EXPECT_EQ(crash_at_operation_for_testing(0), 0);

  ASSERT_TRUE(replace_file("a", "3", Durability::file_only));
  // A direct directory flush also clears the pending mark, so a later sync_pending_directories has
  // nothing left to do.
  sync_directory("a");
  EXPECT_FALSE(directory_pending("a")) << "a flush of the directory covers it";
  EXPECT_EQ(read_raw("a"), "3");
}

// A program that exits normally flushes its pending directories: no call ends
// with its last saves' names only in memory. The child is set to be killed at
// its next operation that changes a file, so its exit shows whether it flushed.
TEST_F(FilesTest, AProgramExitingNormallyFlushesItsPendingDirectories) {
  for (Durability durability : {Durability::file_only, Durability::with_directory}) {
    pid_t child = fork();
    if (child == 0) {
      replace_file("a", "1", durability);
      crash_at_operation_for_testing(1);
      // std::exit runs the exit-time flush, unlike _exit. With file_only that flush is the armed
      // operation and the child dies of SIGKILL; with with_directory nothing is pending and the
      // child exits 0.
      std::exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    const bool flushed_at_exit = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    EXPECT_EQ(flushed_at_exit, durability == Durability::file_only);
  }
}

// A remembered file read again after another program changed it gives the
// change, however it was made; a read after this process's own replacement
// gives what that replacement wrote.
TEST_F(FilesTest, ARememberedFileIsReadAfreshOnceAnotherProgramChangedIt) {
  struct Case {
    const char* how;
    std::function<void()> change;  // makes rec.inf hold "NEW!" or go
    FileStatus::Kind kind;
  };
  const Case cases[] = {
      {"replaced by a rename",
       [] {
         write_raw(".other", "NEW!");
         ASSERT_EQ(rename(".other", "rec.inf"), 0);
       },
       FileStatus::ok},
      {"written in place, another size", [] { write_raw("rec.inf", "NEW!"); }, FileStatus::ok},
      {"written in place, same size, a later modification time",
       [] {
         write_raw("rec.inf", "NEW!");
         // UTIME_OMIT leaves the access time alone. Only the modification time is set, to a fixed
         // value, so that the file's version differs even though the size may not.
         struct timespec later[2] = {{0, UTIME_OMIT}, {2000000000, 0}};
         ASSERT_EQ(utimensat(AT_FDCWD, "rec.inf", later, 0), 0);
       },
       FileStatus::ok},
      {"removed", [] { ASSERT_EQ(unlink("rec.inf"), 0); }, FileStatus::missing},
  };
  remember_reads_of("rec.inf");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    // Each round first caches "old", then replaces it with "OLD!" and reads a range, which must
    // come from what this process's own replacement wrote. Only after that does the case change
    // the file behind its back.
    ASSERT_TRUE(replace_file("rec.inf", "old"));
    std::string out;
    ASSERT_TRUE(read_file("rec.inf", out));
    EXPECT_EQ(out, "old");
    ASSERT_TRUE(replace_file("rec.inf", "OLD!"));
    ASSERT_TRUE(read_file_range("rec.inf", 1, 2, out));
    EXPECT_EQ(out, "LD");
    c.change();
    out = "kept";
    // A removed file must report missing and leave out as it was, not return the remembered bytes.
    EXPECT_EQ(read_file("rec.inf", out).kind, c.kind);
    EXPECT_EQ(out, c.kind == FileStatus::ok ? "NEW!" : "kept");
  }
}

// A version that a replacement or removal leaves without a name is freed when
// the outermost ReleaseHold ends, and at once without one.
TEST_F(FilesTest, AVersionLeftWithoutANameIsFreedWhenTheLastHoldEnds) {
  struct Case {
    const char* what;
    const char* name;
    std::function<void()> leave_unnamed;  // leaves the version of `name` without a name
  };
  const Case cases[] = {
      {"replaced", "old.inf", [] { ASSERT_TRUE(replace_file("old.inf", "new")); }},
      {"replaced unflushed", "old.inf",
       [] { ASSERT_TRUE(replace_file_unflushed("old.inf", "new", 0644)); }},
      {"removed", "old.inf", [] { ASSERT_TRUE(remove_file("old.inf")); }},
      {"remembered for reads, read again after another program replaced it", "kept.inf",
       [] {
         std::string out;
         write_raw(".other", "theirs");
         ASSERT_EQ(rename(".other", "kept.inf"), 0);
         ASSERT_TRUE(read_file("kept.inf", out));
         EXPECT_EQ(out, "theirs");
       }},
  };
  // A remembered file is kept open by this process, so its replaced version stays allocated until
  // that copy is dropped as well.
  remember_reads_of("kept.inf");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (bool held : {false, true}) {
      write_raw(c.name, "old version");
      std::string out;
      // The read makes kept.inf remembered, which the last case needs.
      ASSERT_TRUE(read_file(c.name, out));
      std::optional<ReleaseHold> outer, inner;
      if (held) {
        outer.emplace();
        inner.emplace();
      }
      // With two nested holds, the version is expected to stay open after the inner hold ends and
      // to go only with the outer one. Without holds it goes at once.
      c.leave_unnamed();
      EXPECT_EQ(test_support::unnamed_versions_open(), held ? 1u : 0u);
      inner.reset();
      EXPECT_EQ(test_support::unnamed_versions_open(), held ? 1u : 0u);
      outer.reset();
      EXPECT_EQ(test_support::unnamed_versions_open(), 0u);
    }
  }
}

// The same name in another directory is another file.
TEST_F(FilesTest, ARememberedNameInAnotherDirectoryIsAnotherFile) {
  remember_reads_of("rec.inf");
  ASSERT_TRUE(replace_file("rec.inf", "here"));
  std::string out;
  ASSERT_TRUE(read_file("rec.inf", out));
  {
    // The nested directory becomes the working directory, so the same relative name leads to
    // another file. After it ends the first directory is current again, and its remembered bytes
    // still apply.
    TempDir other;
    write_raw("rec.inf", "there");
    ASSERT_TRUE(read_file("rec.inf", out));
    EXPECT_EQ(out, "there");
  }
  ASSERT_TRUE(read_file("rec.inf", out));
  EXPECT_EQ(out, "here");
}

TEST_F(FilesTest, ReadFileOfAFifoWithAWriterStillReturnsAtOnce) {
  ASSERT_EQ(mkfifo("drop.sys", 0666), 0);
  // Opening a FIFO for reading and writing without blocking gives it a writer that never writes.
  // read_file must still refuse at once rather than wait for data.
  int writer = open("drop.sys", O_RDWR | O_NONBLOCK);  // a writer that never writes
  ASSERT_GE(writer, 0);
  std::string out;
  EXPECT_EQ(read_file("drop.sys", out).kind, FileStatus::not_regular);
  close(writer);
}

TEST_F(FilesTest, AppendFileCreatesAndExtendsCaseBlind) {
  ASSERT_TRUE(append_file("userlog.asc", "one\r\n"));
  // The upper-case name reaches the file the first call created, so only one entry exists.
  ASSERT_TRUE(append_file("USERLOG.ASC", "two\r\n"));
  EXPECT_EQ(read_raw("userlog.asc"), "one\r\ntwo\r\n");
  EXPECT_EQ(entries(), std::vector<std::string>{"userlog.asc"});
}

TEST_F(FilesTest, AFailedAppendStopsAtTheBudget) {
  write_raw("log", "start ");
  fail_writes_after_for_testing(3);
  // Three bytes get through before the failure and stay in the file. Unlike a replacement, an
  // append is not undone.
  EXPECT_FALSE(append_file("log", "abcdef"));
  EXPECT_EQ(read_raw("log"), "start abc");
}

TEST(DosText, WritingTurnsEveryLineFeedIntoCrLf) {
  struct Case {
    std::string text, expected;
  } cases[] = {
      {"", ""},
      {"plain", "plain"},
      {"a\nb\n", "a\r\nb\r\n"},
      {"\n\n\n", "\r\n\r\n\r\n"},
      {"caller\n\r", "caller\r\n\r"},
      {"\x1b[31mhead\n", "\x1b[31mhead\r\n"},
  };
  // A CR that follows a line feed is not touched: "caller\n\r" only gains the CR before the LF.
  for (const Case& c : cases) EXPECT_EQ(to_dos_text(c.text), c.expected) << c.text;
}

TEST(DosText, ReadingDropsEveryCrAndStopsAtCtrlZ) {
  struct Case {
    std::string bytes, expected;
  } cases[] = {
      {"", ""},
      {"a\r\nb\r\n", "a\nb\n"},
      {"unix\nlines\n", "unix\nlines\n"},
      {"lone\rcr\r", "lonecr"},
      {"\r\r\n", "\n"},
      {"line\r\n\rnext\r\n\r\r\n\r", "line\nnext\n\n"},
      {"text\x1agarbage\r\n", "text"},
      {"\x1a", ""},
      {std::string("nul\0in\r\n", 8), std::string("nul\0in\n", 7)},
  };
  // Every CR is dropped, including lone ones, so "lone\rcr\r" becomes "lonecr". Nothing after a
  // Ctrl-Z is kept, while a NUL passes through, shortening the 8 bytes to 7 only by the CR
  // removed.
  for (const Case& c : cases) EXPECT_EQ(from_dos_text(c.bytes), c.expected) << c.bytes;
}

TEST(DosText, ReadingUndoesWriting) {
  // The round trip holds for text with no CR and no Ctrl-Z, since reading drops both of them.
  std::string text = "line one\nline two\n\nlast";
  EXPECT_EQ(from_dos_text(to_dos_text(text)), text);
}

}  // namespace
}  // namespace platform
