// The built `gamelocked` in a temporary game directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "data/gamelock.h"
#include "data/test_support.h"
#include "tests/support/door_process.h"

namespace {

using test_support::GameDir;

// Runs the built gamelocked with the game directory as its working directory.
DoorProcess start(const GameDir& dir, const std::vector<std::string>& args) {
  return DoorProcess(built_program("utils/gamelocked"), args, dir.path().string(),
                     DoorProcess::Link::kSocket);
}

TEST(Gamelocked, HoldsTheLockWhileTheCommandRunsAndPassesOnItsExitCode) {
  GameDir dir;
  // The shell prints "running" and then waits for a line, so the lock is known to be held while it
  // waits. The line it reads becomes its exit code.
  DoorProcess locked = start(dir, {"sh", "-c", "echo running; read answer; exit $answer"});
  ASSERT_NE(locked.read_until("running"), "") << locked.errors();
  // A fresh GameLock(0) cannot be had while the command runs.
  EXPECT_FALSE(GameLock(0).held()) << "a save would wait now";
  locked.type("3\n");
  EXPECT_EQ(locked.wait(), 3);
  // Once the command has exited, a new lock can be had again.
  EXPECT_TRUE(GameLock(0).held()) << "released when the command ended";
}

TEST(Gamelocked, ACommandThatCannotBeStartedFails) {
  GameDir dir;
  DoorProcess locked = start(dir, {"no-such-command-here"});
  // posix_spawnp fails, so gamelocked reports the command and exits with 1.
  EXPECT_EQ(locked.wait(), 1);
  EXPECT_NE(locked.errors().find("gamelocked: no-such-command-here: "), std::string::npos)
      << locked.errors();
}

TEST(Gamelocked, ALockHeldByAnotherProgramForTheWholeWaitRunsNothing) {
  GameDir dir;
  GameLock other(0);
  ASSERT_TRUE(other.held());
  DoorProcess locked = start(dir, {"touch", "ran"});
  // The timeout is longer than gamelocked's own lock wait, so its full wait ends and it gives up
  // before the test stops waiting.
  EXPECT_EQ(locked.wait(kLockWaitMs + 10000), 1);
  EXPECT_EQ(locked.errors(),
            "gamelocked: the game directory is locked by another program; touch was not run\n");
  // The refused command must not have run, so "ran" was never created.
  EXPECT_FALSE(std::filesystem::exists("ran"));
}

TEST(Gamelocked, WithoutACommandItPrintsTheUsage) {
  GameDir dir;
  DoorProcess locked = start(dir, {});
  // Without a command, gamelocked exits with 2 and the usage text opens its error output.
  EXPECT_EQ(locked.wait(), 2);
  EXPECT_EQ(locked.errors().find("Usage: gamelocked COMMAND"), 0u) << locked.errors();
}

}  // namespace
