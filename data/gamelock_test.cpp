#include "data/gamelock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <memory>

#include "data/test_support.h"
#include "platform/files.h"
#include "tests/support/open_files.h"

namespace {

using test_support::GameDir;

// A child process of the test, in the same game directory. `body` runs in it
// and its result is the child's exit code; the child first tells the parent it
// has done what `ready` does, then waits until the parent lets it go on.
class Child {
 public:
  Child(const std::function<void()>& ready, const std::function<int()>& body = [] { return 0; }) {
    int up[2], down[2];
    EXPECT_EQ(pipe(up), 0);
    EXPECT_EQ(pipe(down), 0);
    pid_ = fork();
    if (pid_ == 0) {
      close(up[0]);
      close(down[1]);
      ready();
      char c = 1;
      if (write(up[1], &c, 1) != 1) _exit(100);
      if (read(down[0], &c, 1) < 0) _exit(101);
      _exit(body());
    }
    close(up[1]);
    close(down[0]);
    from_ = up[0];
    to_ = down[1];
    char c;
    EXPECT_EQ(read(from_, &c, 1), 1) << "the child is ready";
  }
  ~Child() {
    if (pid_ > 0) kill(pid_, SIGKILL), waitpid(pid_, nullptr, 0);
    close(from_);
    close(to_);
  }
  // Lets the child go on.
  void go() {
    if (gone_) return;
    char c = 1;
    EXPECT_EQ(write(to_, &c, 1), 1);
    gone_ = true;
  }
  // Lets the child go on and returns its exit code.
  int finish() {
    go();
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Kills the child as it stands.
  void kill_now() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int from_ = -1;
  int to_ = -1;
  bool gone_ = false;
};

// Returns the exit code of a child that runs `body` at once.
int in_child(const std::function<int()>& body) {
  Child child([] {}, body);
  return child.finish();
}

int try_lock() { return GameLock(0).held() ? 0 : 1; }

TEST(GameLock, OneProgramAtATimeAndNeverLeftHeldByAKilledOne) {
  GameDir dir;
  {
    GameLock holder(0);
    ASSERT_TRUE(holder.held());
    EXPECT_EQ(in_child(try_lock), 1) << "another program cannot take it";
  }
  EXPECT_EQ(in_child(try_lock), 0) << "released at the end of its holder";

  Child killed([] { new GameLock(0); });  // holds it until killed
  GameLock refused(0);
  EXPECT_FALSE(refused.held());
  EXPECT_EQ(refused.error(), ETIMEDOUT);
  EXPECT_EQ(lock_problem(refused.error()), "the game directory is locked by another program");
  killed.kill_now();
  EXPECT_TRUE(GameLock(0).held()) << "the system released the killed program's lock";
}

TEST(GameLock, WaitsForTheHolderUpToItsTimeOut) {
  GameDir dir;
  {
    // The child holds the lock until it ends, 100 ms after it is let go.
    Child holder([] { new GameLock(0); }, [] {
      usleep(100 * 1000);
      return 0;
    });
    holder.go();
    GameLock waited(kLockWaitMs);
    EXPECT_TRUE(waited.held());
    EXPECT_EQ(holder.finish(), 0);
  }
  Child stuck([] { new GameLock(0); });
  GameLock given_up(150);
  EXPECT_FALSE(given_up.held());
  EXPECT_EQ(given_up.error(), ETIMEDOUT);
}

TEST(GameLock, NestedHoldersShareOneLock) {
  GameDir dir;
  auto outer = std::make_unique<GameLock>(0);
  {
    GameLock inner(0);
    EXPECT_TRUE(inner.held());
  }
  EXPECT_EQ(in_child(try_lock), 1) << "the outer holder still has it";
  outer.reset();
  EXPECT_EQ(in_child(try_lock), 0);
}

// A version replaced under the lock is freed once the lock is released, not
// while it is held.
TEST(GameLock, AVersionReplacedUnderTheLockIsFreedAfterItIsReleased) {
  GameDir dir;
  test_support::write_raw("some.dat", "old");
  {
    GameLock lock(0);
    ASSERT_TRUE(lock.held());
    ASSERT_TRUE(platform::replace_file("some.dat", "new"));
    EXPECT_EQ(test_support::unnamed_versions_open(), 1u);
  }
  EXPECT_EQ(test_support::unnamed_versions_open(), 0u);
}

// A program keeps the lock file open between two holds; when the file was
// replaced meanwhile, the new one is the one it locks.
TEST(GameLock, ALockFileReplacedMeanwhileIsTheOneLocked) {
  GameDir dir;
  { ASSERT_TRUE(GameLock(0).held()); }
  ASSERT_EQ(unlink(kLockFile), 0);
  Child holder([] { new GameLock(0); });  // makes a new orvek.lck and holds it
  EXPECT_FALSE(GameLock(0).held()) << "the lock of the file now in the directory is taken";
  holder.kill_now();
  EXPECT_TRUE(GameLock(0).held());
}

TEST(InPlay, OneCallerOneNodeAndNeverLeftMarkedByAKilledCall) {
  GameDir dir;
  auto mark = [](const char* name) {
    return [name] { return static_cast<int>(mark_in_play(name)); };
  };
  const int kMarked = static_cast<int>(InPlay::marked);
  const int kElsewhere = static_cast<int>(InPlay::elsewhere);

  ASSERT_EQ(mark_in_play("John Smith"), InPlay::marked);
  EXPECT_EQ(in_child(mark("John Smith")), kElsewhere);
  EXPECT_EQ(in_child(mark("JOHN SMITH")), kMarked) << "names are compared exactly";
  EXPECT_EQ(in_child(try_lock), 0) << "a mark never holds the game directory's lock";
  EXPECT_EQ(mark_in_play("Ann"), InPlay::marked);
  EXPECT_EQ(in_child(mark("John Smith")), kMarked) << "marking another caller cleared it";
  clear_in_play();
  EXPECT_EQ(in_child(mark("Ann")), kMarked);

  Child killed([] { mark_in_play("Ann"); });
  EXPECT_EQ(mark_in_play("Ann"), InPlay::elsewhere);
  killed.kill_now();
  EXPECT_EQ(mark_in_play("Ann"), InPlay::marked);
  clear_in_play();
}

TEST(InPlay, SeenWithoutTakingTheMark) {
  GameDir dir;
  EXPECT_FALSE(in_play_now("Ann")) << "no lock file: nobody is marked";
  {
    Child playing([] { mark_in_play("Ann"); });
    EXPECT_TRUE(in_play_now("Ann"));
    EXPECT_FALSE(in_play_now("ann")) << "names are compared exactly";
    EXPECT_EQ(mark_in_play("Ann"), InPlay::elsewhere) << "looking did not take it";
    EXPECT_TRUE(GameLock(0).held()) << "nor the game directory's lock";
    playing.kill_now();
  }
  EXPECT_FALSE(in_play_now("Ann")) << "the killed call's mark is gone";
}

}  // namespace

namespace {

mode_t mode_of(const char* name) {
  struct stat st;
  return stat(name, &st) == 0 ? st.st_mode & 0777 : 07777;
}

// The lock file may be opened only by those who may change the game: for each
// class, read and write where it may write charac.inf, else nothing.
TEST(GameLockAccess, TheLockFileIsOpenOnlyToThoseWhoMayWriteTheGame) {
  const struct {
    mode_t game;
    mode_t lock;
  } cases[] = {{0644, 0600}, {0660, 0660}, {0640, 0600}, {0666, 0666}, {0600, 0600}};
  for (const auto& c : cases) {
    GameDir dir;
    test_support::write_raw("charac.inf", std::string(10, 'x'));
    chmod("charac.inf", c.game);
    { GameLock lock; ASSERT_TRUE(lock.held()); }
    EXPECT_EQ(mode_of(kLockFile), c.lock) << "charac.inf " << std::oct << c.game;
  }
}

TEST(GameLockAccess, ALockFileOpenToAllIsClosedByItsOwner) {
  GameDir dir;
  test_support::write_raw("charac.inf", std::string(10, 'x'));
  chmod("charac.inf", 0644);
  test_support::write_raw(kLockFile, "");
  chmod(kLockFile, 0666);
  { GameLock lock; ASSERT_TRUE(lock.held()); }
  EXPECT_EQ(mode_of(kLockFile), 0600u);
}

// A local user who may read the game but not change it can neither open the
// lock file nor so keep a call or a utility waiting.
TEST(GameLockAccess, AUserWhoCannotWriteTheGameCannotHoldItsLock) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run a part as another user";
  GameDir dir;
  chmod(".", 0755);
  test_support::write_raw("charac.inf", std::string(10, 'x'));
  chmod("charac.inf", 0644);
  { GameLock lock; ASSERT_TRUE(lock.held()); }
  std::string why;
  std::optional<int> opened = test_support::run_unprivileged(
      [] {
        int fd = open(kLockFile, O_RDONLY);
        return fd < 0 && errno == EACCES ? 0 : 1;
      },
      why);
  ASSERT_TRUE(opened.has_value()) << why;
  EXPECT_EQ(*opened, 0) << "the lock file could be opened by a user who cannot write the game";
  GameLock again(0);
  EXPECT_TRUE(again.held()) << "nobody else holds it";
}

}  // namespace
