#include "data/save_chain.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "data/character_reset.h"
#include "data/gamefiles.h"
#include "data/gamelock.h"
#include "data/test_support.h"

namespace {

using test_support::ended_process;
using test_support::GameDir;

std::string this_boot() {
  std::ifstream in("/proc/sys/kernel/random/boot_id");
  std::string id;
  std::getline(in, id);
  return id;
}

character_rec table_with_gold(double gold) {
  character_rec c = new_game_character("Slot");
  c.gold = gold;
  return c;
}

// A save published by a program that ended before putting it in place: put in
// place by the next holder of the lock when it was published in this boot of
// the machine, never when in another (it may never have reached the disk).
TEST(SaveChain, ASavePublishedBeforeARestartIsNeverPutInPlace) {
  struct Case {
    const char* what;
    bool same_boot;
    double gold_after;
  };
  const Case cases[] = {{"published in this boot", true, 2000}, {"before a restart", false, 1000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameDir dir;
    character_rec table[kSlots];
    for (character_rec& r : table) r = new_game_character("Slot");
    table[5] = table_with_gold(1000);
    ASSERT_TRUE(save_characters(table));
    const std::string published = ".charac.inf.tmp." + std::to_string(ended_process());
    table[5] = table_with_gold(2000);
    test_support::write_raw(published,
                            std::string(reinterpret_cast<const char*>(table), sizeof table));
    std::string boot = this_boot();
    ASSERT_EQ(boot.size(), 36u);
    if (!c.same_boot) boot[0] = boot[0] == '0' ? '1' : '0';
    std::string count = "ORVEK SAVES 1 " + boot + " 0 1 1 " + published;
    count.resize(255, ' ');
    test_support::write_raw(kLockFile, count + "\n");
    pid_t next = fork();  // the next program started in the game directory
    if (next == 0) {
      GameLock lock;
      _exit(lock.held() && read_save_chain(held_lock_file()).settled() ? 0 : 1);
    }
    int status = 0;
    waitpid(next, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    character_rec now[kSlots];
    ASSERT_TRUE(load_characters(now));
    EXPECT_EQ(double(now[5].gold), c.gold_after);
    EXPECT_TRUE(test_support::temporary_files().empty()) << "the stale file is swept";
  }
}

// The count names a step on its way with its files; a count whose step is not
// one it could have published is read as a fresh count.
TEST(SaveChain, AStepOnItsWayIsCountedWithItsFiles) {
  GameDir dir;
  GameLock lock;
  ASSERT_TRUE(lock.held());
  const int fd = held_lock_file();
  SaveChain chain = read_save_chain(fd);
  ASSERT_TRUE(chain.usable);
  chain.in_place = 3;
  chain.latest = 5;
  chain.owner = 42;
  chain.file = ".charac.inf.tmp.43";
  chain.step = 4;
  chain.record = ".orvek.jnl.tmp.44";
  chain.characters = ".charac.inf.tmp.44";
  chain.bank = ".bank.inf.tmp.44";
  ASSERT_TRUE(write_save_chain(fd, chain));
  SaveChain read = read_save_chain(fd);
  EXPECT_EQ(read.in_place, 3u);
  EXPECT_EQ(read.latest, 5u);
  EXPECT_EQ(read.step, 4u);
  EXPECT_EQ(read.record, chain.record);
  EXPECT_EQ(read.characters, chain.characters);
  EXPECT_EQ(read.bank, chain.bank);

  const struct {
    const char* what;
    uint64_t step;
    std::string bank;
  } wrong[] = {
      {"a step already in place", 3, ".bank.inf.tmp.44"},
      {"a step never published", 6, ".bank.inf.tmp.44"},
      {"a file outside the game directory", 4, "../bank.inf"},
  };
  for (const auto& w : wrong) {
    SCOPED_TRACE(w.what);
    SaveChain bad = chain;
    bad.step = w.step;
    bad.bank = w.bank;
    ASSERT_TRUE(write_save_chain(fd, bad));
    SaveChain fresh = read_save_chain(fd);
    EXPECT_TRUE(fresh.settled());
    EXPECT_FALSE(fresh.step_pending());
  }
}

}  // namespace
