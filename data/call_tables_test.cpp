#include "data/call_tables.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "data/character_reset.h"
#include "data/gamefiles.h"
#include "data/gamelock.h"
#include "data/journal.h"
#include "data/save_chain.h"
#include "data/test_support.h"
#include "data/world.h"

namespace {

using test_support::GameDir;

// A new game's files in the working directory, and a call that has loaded them.
void new_game_loaded() {
  character_rec table[kSlots];
  for (int i = 0; i < kSlots; ++i) table[i] = new_game_character("Slot");
  set_text(table[5].username, "Ann");
  table[5].inuse = 1;
  double bank[kSlots];
  for (double& b : bank) b = kStartingBankBalance;
  config_rec config{};
  config.rerolldays = 60;
  ASSERT_TRUE(save_characters(table));
  ASSERT_TRUE(save_bank(bank));
  ASSERT_TRUE(save_config(config));
  world = World{};
  ASSERT_TRUE(load_call_characters());
  ASSERT_TRUE(load_call_bank());
  ASSERT_TRUE(load_call_config());
}

struct OnDisk {
  character_rec character[kSlots];
  double bank[kSlots];
  config_rec config;
};

OnDisk on_disk() {
  OnDisk disk{};
  EXPECT_TRUE(load_characters(disk.character));
  EXPECT_TRUE(load_bank(disk.bank));
  EXPECT_TRUE(load_config(disk.config));
  return disk;
}

// Another program changes the files: `change` edits them as loaded, and they
// are written back.
void another_program(const std::function<void(OnDisk&)>& change) {
  OnDisk disk = on_disk();
  change(disk);
  ASSERT_TRUE(save_characters(disk.character));
  ASSERT_TRUE(save_bank(disk.bank));
  ASSERT_TRUE(save_config(disk.config));
}

bool same(const character_rec& a, const character_rec& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(CallTables, ASaveKeepsWhatAnotherProgramChangedMeanwhile) {
  GameDir dir;
  new_game_loaded();
  world.character[5].gold += 50;
  world.character[5].timestoday += 1;
  world.bankmoney[5] += 25;
  set_text(world.config.lastcharacter, "Gandalf");
  another_program([](OnDisk& d) {
    d.character[5].gold -= 100;  // a duel
    d.character[5].dead = 'Y';
    d.character[7].experience = 99;
    d.bank[5] += 1000;
    d.config.rerolldays = 59;
  });
  ASSERT_TRUE(save_call_characters());
  ASSERT_TRUE(save_call_tables());
  ASSERT_TRUE(save_call_config());
  OnDisk disk = on_disk();
  EXPECT_EQ(double(disk.character[5].gold), 250);
  EXPECT_EQ(disk.character[5].timestoday, 1);
  EXPECT_EQ(disk.character[5].dead, 'Y');
  EXPECT_EQ(double(disk.character[7].experience), 99);
  EXPECT_EQ(disk.bank[5], 1125);
  EXPECT_EQ(disk.config.rerolldays, 59);
  EXPECT_EQ(text_of(disk.config.lastcharacter), "Gandalf");
  for (int i = 0; i < kSlots; ++i) {
    EXPECT_TRUE(same(world.character[i], disk.character[i])) << "the call sees the file, slot " << i;
    EXPECT_EQ(world.bankmoney[i], disk.bank[i]);
  }
  EXPECT_EQ(world.config.rerolldays, 59);

  // A second save applies only what changed since the first.
  another_program([](OnDisk& d) { d.character[5].gold += 7; });
  world.character[5].gold += 1;
  ASSERT_TRUE(save_call_characters());
  EXPECT_EQ(double(on_disk().character[5].gold), 258);
}

TEST(CallTables, RefreshTakesTheOthersChangesAndKeepsTheCallsOwn) {
  GameDir dir;
  new_game_loaded();
  world.character[5].gold = 1000;
  world.bankmoney[5] = 50;
  another_program([](OnDisk& d) {
    d.character[5].gold = 200;  // the gremlins
    d.character[5].gremlinmark = 0;
    d.bank[6] = 7;
  });
  ASSERT_TRUE(refresh_call_tables());
  EXPECT_EQ(double(world.character[5].gold), 900);
  EXPECT_EQ(world.character[5].gremlinmark, 0);
  EXPECT_EQ(world.bankmoney[5], 50);
  EXPECT_EQ(world.bankmoney[6], 7);
  EXPECT_EQ(double(on_disk().character[5].gold), 200) << "a refresh writes nothing";
  ASSERT_TRUE(save_call_characters());
  ASSERT_TRUE(save_call_tables());
  EXPECT_EQ(double(on_disk().character[5].gold), 900) << "the call's 700 counted once";
  EXPECT_EQ(on_disk().bank[5], 50);
}

// A step killed between its two files leaves charac.inf new and bank.inf old:
// the town's prompt never shows that half, but the step finished.
TEST(CallTables, ARefreshNeverShowsAStepHalfDone) {
  GameDir dir;
  new_game_loaded();
  OnDisk step = on_disk();
  step.character[5].gold -= 100;
  step.bank[5] += 100;
  test_support::write_raw(kJournalFile,
                          journal_bytes({{kCharacterFile, std::string(reinterpret_cast<const char*>(
                                                                           step.character),
                                                                       sizeof step.character)},
                                         {kBankFile, std::string(reinterpret_cast<const char*>(
                                                                     step.bank),
                                                                 sizeof step.bank)}}));
  ASSERT_TRUE(save_characters(step.character));  // the step's first file only
  ASSERT_TRUE(refresh_call_tables());
  EXPECT_EQ(double(world.character[5].gold), 200);
  EXPECT_EQ(world.bankmoney[5], 200) << "the step was finished before the files were read";
  EXPECT_FALSE(std::filesystem::exists(kJournalFile));
}

// A call's save written ahead of the lock, while another program holds the
// lock and saves: the other program's change is kept.
TEST(CallTables, ASaveWrittenAheadKeepsWhatAnotherProgramSavedBeforeItsLock) {
  GameDir dir;
  new_game_loaded();
  world.character[5].gold += 1;
  ASSERT_TRUE(save_call_characters());  // nobody else has saved since: the next is written ahead
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const std::string ahead = ".charac.inf.tmp." + std::to_string(getpid());
  pid_t other = fork();
  if (other == 0) {
    GameLock lock(0);
    char c = lock.held() ? 1 : 0;
    if (write(ready[1], &c, 1) != 1 || c == 0) _exit(1);
    // Waits until the call has written its save ahead, then saves over it.
    for (int i = 0; i < 10000 && !std::filesystem::exists(ahead); ++i) usleep(1000);
    if (!std::filesystem::exists(ahead)) _exit(2);
    another_program([](OnDisk& d) {
      d.character[5].gold += 1000;
      d.character[7].experience = 5;
    });
    _exit(0);
  }
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 1) << "the other program holds the lock";
  world.character[5].gold += 10;
  EXPECT_TRUE(save_call_characters());
  int status = 0;
  waitpid(other, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the save was written ahead";
  OnDisk disk = on_disk();
  EXPECT_EQ(double(disk.character[5].gold), 1311);
  EXPECT_EQ(double(disk.character[7].experience), 5);
  EXPECT_EQ(double(world.character[5].gold), 1311);
  close(ready[0]);
  close(ready[1]);
}

TEST(CallTables, AReRolledSlotIsWrittenWhole) {
  GameDir dir;
  new_game_loaded();
  another_program([](OnDisk& d) {
    d.character[5].gold = 5000;
    d.character[5].level = 9;
    d.bank[5] = 9999;
  });
  ASSERT_TRUE(refresh_call_tables());
  reset_character_stats(world.character[5]);
  world.bankmoney[5] = kStartingBankBalance;
  rewrite_whole(5);
  another_program([](OnDisk& d) { d.character[5].gold = 4000; });
  ASSERT_TRUE(save_call_tables());
  ASSERT_TRUE(save_call_characters());
  OnDisk disk = on_disk();
  EXPECT_EQ(double(disk.character[5].gold), 300);
  EXPECT_EQ(disk.character[5].level, 1);
  EXPECT_EQ(disk.bank[5], 100);
  // Written once: later saves merge again.
  another_program([](OnDisk& d) { d.character[5].gold = 280; });
  world.character[5].experience = 5;
  ASSERT_TRUE(save_call_characters());
  EXPECT_EQ(double(on_disk().character[5].gold), 280);
}

TEST(CallTables, ADamagedFileIsNeverWrittenOverAndAMissingOneIsWrittenWhole) {
  GameDir dir;
  new_game_loaded();
  world.character[5].gold = 777;
  world.bankmoney[5] = 5;
  test_support::write_raw(kCharacterFile, std::string(381, 'x'));
  FileStatus status = save_call_characters();
  EXPECT_EQ(status.kind, FileStatus::too_short);
  EXPECT_EQ(test_support::read_raw(kCharacterFile), std::string(381, 'x'));
  EXPECT_EQ(double(world.character[5].gold), 777) << "nothing changes in memory";
  EXPECT_EQ(double(world.character_base[5].gold), 300);

  std::filesystem::remove(kCharacterFile);
  std::filesystem::create_directory(kCharacterFile);
  EXPECT_EQ(save_call_characters().kind, FileStatus::not_regular);
  EXPECT_EQ(refresh_call_tables().kind, FileStatus::not_regular);
  EXPECT_EQ(double(world.character[5].gold), 777);

  std::filesystem::remove(kCharacterFile);
  std::filesystem::remove(kBankFile);
  ASSERT_TRUE(save_call_tables());
  EXPECT_EQ(double(on_disk().character[5].gold), 777);
  double bank[kSlots];
  ASSERT_TRUE(load_bank(bank));
  EXPECT_EQ(bank[5], 5);
  EXPECT_EQ(bank[6], 100);
}

TEST(CallTables, TakingASlot) {
  GameDir dir;
  new_game_loaded();
  another_program([](OnDisk& d) {  // a caller on another node took slot 1
    set_text(d.character[1].username, "Bob");
    d.character[1].inuse = 1;
    d.character[2].timestoday = 2;
  });
  TakenSlot taken = take_slot("Carl", "Merlin");
  EXPECT_EQ(taken.slot, 2);
  EXPECT_TRUE(taken.made);
  EXPECT_TRUE(taken.status);
  OnDisk disk = on_disk();
  EXPECT_EQ(text_of(disk.character[1].username), "Bob");
  EXPECT_EQ(text_of(disk.character[2].username), "Carl");
  EXPECT_EQ(text_of(disk.character[2].name), "Merlin");
  EXPECT_EQ(disk.character[2].inuse, 1);
  EXPECT_EQ(double(disk.character[2].gold), 300);
  EXPECT_EQ(disk.character[2].timestoday, 2) << "kept from the slot";
  EXPECT_EQ(disk.bank[2], 100);

  TakenSlot again = take_slot("Bob", "Other");
  EXPECT_EQ(again.slot, 1) << "Bob already has a character";
  EXPECT_FALSE(again.made);
  EXPECT_EQ(text_of(on_disk().character[1].name), "Slot");

  another_program([](OnDisk& d) {
    for (character_rec& c : d.character) c.inuse = 1;
  });
  EXPECT_EQ(take_slot("Dora", "X").slot, -1);
}

TEST(CallTables, ASlotTakenByANewCharacterStartsAliveAndUnmarked) {
  GameDir dir;
  new_game_loaded();
  another_program([](OnDisk& d) {  // the slot's last owner was beaten and dropped the line
    d.character[1].dead = 'Y';
    d.character[1].gremlinmark = 1;
  });
  ASSERT_EQ(take_slot("Carl", "Merlin").slot, 1);
  for (const character_rec& c : {world.character[1], on_disk().character[1]}) {
    EXPECT_EQ(c.dead, 'N');
    EXPECT_EQ(c.gremlinmark, 0);
  }
}

// Starts `count` processes in the working directory, each running `body(k)` as
// a call of its own; returns their exit codes.
std::vector<int> race(int count, const std::function<int(int)>& body) {
  std::vector<pid_t> pids;
  for (int k = 0; k < count; ++k) {
    pid_t pid = fork();
    if (pid == 0) {
      world = World{};
      _exit(body(k));
    }
    pids.push_back(pid);
  }
  std::vector<int> codes;
  for (pid_t pid : pids) {
    int status = 0;
    waitpid(pid, &status, 0);
    codes.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  }
  return codes;
}

TEST(CallTables, CallsRacingForSlotsGetOneEach) {
  GameDir dir;
  new_game_loaded();
  std::vector<int> codes = race(8, [](int k) {
    if (!load_call_characters()) return 90;
    std::string name = "caller" + std::to_string(k);
    TakenSlot taken = take_slot(name, name);
    return taken.status && taken.made ? taken.slot : 91;
  });
  std::set<int> slots(codes.begin(), codes.end());
  EXPECT_EQ(slots.size(), 8u);
  OnDisk disk = on_disk();
  for (int k = 0; k < 8; ++k) {
    int slot = codes[k];
    ASSERT_TRUE(slot >= 1 && slot < kSlots) << slot;
    EXPECT_EQ(text_of(disk.character[slot].username), "caller" + std::to_string(k));
    EXPECT_EQ(disk.bank[slot], 100);
  }
  EXPECT_EQ(text_of(disk.character[5].username), "Ann") << "a slot in use is never taken";
}

TEST(CallTables, RacingSavesLoseNoUpdate) {
  GameDir dir;
  new_game_loaded();
  constexpr int kCalls = 4, kSaves = 15;
  race(kCalls, [](int k) {
    if (!load_call_characters() || !load_call_bank()) return 1;
    for (int i = 0; i < kSaves; ++i) {
      world.character[5].gold -= 1;
      world.character[5].timesplayed += 1;
      world.character[k + 10].experience += 2;
      world.bankmoney[5] += 2;
      if (!save_call_characters() || !save_call_tables()) return 2;
      if (i % 10 == 0 && !refresh_call_tables()) return 3;
    }
    return 0;
  });
  OnDisk disk = on_disk();
  EXPECT_EQ(double(disk.character[5].gold), 300 - kCalls * kSaves);
  EXPECT_EQ(disk.character[5].timesplayed, kCalls * kSaves);
  EXPECT_EQ(disk.bank[5], 100 + 2 * kCalls * kSaves);
  for (int k = 0; k < kCalls; ++k) EXPECT_EQ(double(disk.character[k + 10].experience), 2 * kSaves);
}

TEST(CallTables, RacingVotesAreAllCounted) {
  GameDir dir;
  ASSERT_TRUE(save_votes(vote_rec{{0, 0, 0, 0, 3}}));
  vote_rec full{};
  race(4, [](int k) {
    vote_rec votes{};
    for (int i = 0; i < 25; ++i) {
      if (!add_vote(k % 2 == 0 ? 1 : 5, votes)) return 1;
    }
    return 0;
  });
  vote_rec votes{};
  ASSERT_TRUE(load_votes(votes));
  EXPECT_EQ(votes.votes[0], 50);
  EXPECT_EQ(votes.votes[4], 53);
  ASSERT_TRUE(save_votes(vote_rec{{0, 0, INT16_MAX, 0, 0}}));
  ASSERT_TRUE(add_vote(3, full));
  EXPECT_EQ(full.votes[2], INT16_MAX) << "a count at the ceiling stays there";

  std::filesystem::remove(kVoteFile);
  vote_rec kept{{9, 9, 9, 9, 9}};
  EXPECT_EQ(add_vote(1, kept).kind, FileStatus::missing) << "a missing vote.rec is refused";
  EXPECT_EQ(kept.votes[0], 9);
  EXPECT_FALSE(std::filesystem::exists(kVoteFile));
}

}  // namespace

namespace {

// A call's save or step in a child process, stopped between the flush of its
// files and the lock that puts them in place: constructed once it is published
// and flushed. `action` runs in the child and returns whether it succeeded.
class OnItsWay {
 public:
  explicit OnItsWay(const std::function<bool()>& action) {
    int flushed[2];
    EXPECT_EQ(pipe(flushed), 0);
    EXPECT_EQ(pipe(go_), 0);
    call_ = fork();
    if (call_ == 0) {
      before_commit_for_testing([&] {
        char c = 1;
        if (write(flushed[1], &c, 1) != 1 || read(go_[0], &c, 1) != 1) _exit(3);
      });
      _exit(action() ? 0 : 1);
    }
    // The child's end only: a child that ends before it is flushed ends the read.
    close(flushed[1]);
    char byte = 0;
    EXPECT_EQ(read(flushed[0], &byte, 1), 1) << "published and flushed";
    close(flushed[0]);
  }
  ~OnItsWay() {
    if (call_ > 0) finish();
  }
  OnItsWay(const OnItsWay&) = delete;
  OnItsWay& operator=(const OnItsWay&) = delete;

  // Lets it go on, without waiting for it.
  void let_go() {
    char byte = 1;
    EXPECT_EQ(write(go_[1], &byte, 1), 1);
  }
  // Waits for it to end; true when it succeeded.
  bool wait() {
    int status = 0;
    waitpid(call_, &status, 0);
    call_ = -1;
    close(go_[0]);
    close(go_[1]);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  bool finish() {
    let_go();
    return wait();
  }
  // Kills it where it stopped.
  void kill() {
    ::kill(call_, SIGKILL);
    wait();
  }

 private:
  pid_t call_ = -1;
  int go_[2] = {-1, -1};
};

// A call's save of its change to charac.inf, on its way.
class SaveOnItsWay : public OnItsWay {
 public:
  explicit SaveOnItsWay(const std::function<void()>& change)
      : OnItsWay([change] {
          change();
          return static_cast<bool>(save_call_characters());
        }) {}
};

double gold_and_balance(const OnDisk& disk, int slot) {
  return double(disk.character[slot].gold) + disk.bank[slot];
}

double world_gold(const OnDisk& disk) {
  double total = 0;
  for (int slot = 0; slot < kSlots; ++slot) total += gold_and_balance(disk, slot);
  return total;
}

// Ann (slot 5) holds 1000 gold and 100 in the bank; Bob (slot 6) 400 and 100.
void ann_and_bob() {
  new_game_loaded();
  another_program([](OnDisk& d) {
    d.character[5].gold = 1000;
    set_text(d.character[6].username, "Bob");
    d.character[6].inuse = 1;
    d.character[6].gold = 400;
  });
  world = World{};
  ASSERT_TRUE(load_call_characters());
  ASSERT_TRUE(load_call_bank());
  world.location = 5;
}

// Ann's deposit of all her 1000 gold.
StepOutcome ann_deposits() {
  return run_step([] {
    player().gold -= 1000;
    world.bankmoney[5] += 1000;
    return true;
  });
}

bool ann_deposited_none(const OnDisk& disk) {
  return double(disk.character[5].gold) == 1000 && disk.bank[5] == 100;
}
bool ann_deposited_all(const OnDisk& disk) {
  return double(disk.character[5].gold) == 0 && disk.bank[5] == 1100;
}

// A deposit killed at any operation: once the next program has taken the lock,
// the files hold all of it or none, and nothing of it is left behind.
TEST(CallTables, ADepositKilledAtAnyOperationMovesAllOfItOrNone) {
  GameDir dir;
  double total = 0;
  test_support::crash_at_every_operation(
      [&] {
        ann_and_bob();
        total = world_gold(on_disk());
      },
      [] { ann_deposits(); },
      [&](int n, test_support::Crash) {
        OnDisk disk = on_disk();
        EXPECT_TRUE(ann_deposited_none(disk) || ann_deposited_all(disk))
            << "killed at operation " << n << ": gold " << double(disk.character[5].gold)
            << ", balance " << disk.bank[5];
        EXPECT_EQ(world_gold(disk), total) << "killed at operation " << n;
        {
          GameLock next;
          ASSERT_TRUE(next.held()) << "killed at operation " << n;
          const SaveChain chain = read_save_chain(held_lock_file());
          EXPECT_TRUE(chain.settled() && !chain.step_pending()) << "killed at operation " << n;
        }
        OnDisk after = on_disk();
        EXPECT_TRUE(ann_deposited_none(after) || ann_deposited_all(after)) << "operation " << n;
        EXPECT_EQ(world_gold(after), total) << "killed at operation " << n;
        EXPECT_TRUE(test_support::temporary_files().empty()) << "killed at operation " << n;
      });
}

// A deposit on its way (published and flushed, not yet in place) while other
// programs go on: a reader of the latest version sees all of it, a utility
// waits for it, and a save merged onto it is put in place only after it,
// whether the deposit goes on or is killed and finished by the next holder.
TEST(CallTables, ASaveMergedOntoAStepOnItsWayWaitsForIt) {
  for (bool killed : {false, true}) {
    SCOPED_TRACE(killed ? "the deposit killed" : "the deposit goes on");
    GameDir dir;
    ann_and_bob();  // another program saved last: the saves are not written ahead
    const double total = world_gold(on_disk());
    OnItsWay deposit([] { return ann_deposits().saved; });
    {
      GameLock reader(kLockWaitMs, GameLock::Unfinished::finish, GameLock::Published::latest);
      ASSERT_TRUE(reader.held());
      character_rec characters[kSlots];
      double bank[kSlots];
      ASSERT_TRUE(read_latest_characters(held_lock_file(), characters));
      ASSERT_TRUE(read_latest_bank(held_lock_file(), bank));
      EXPECT_EQ(double(characters[5].gold), 0) << "the latest version holds the whole deposit";
      EXPECT_EQ(bank[5], 1100);
    }
    EXPECT_EQ(GameLock(200).error(), ETIMEDOUT) << "a utility waits for the deposit";
    SaveOnItsWay save([] { world.character[6].gold += 5; });  // merged onto the deposit
    save.let_go();
    // Were the save put in place now, charac.inf would hold half the deposit.
    usleep(300 * 1000);
    EXPECT_TRUE(ann_deposited_none(on_disk())) << "nothing of the deposit is in place yet";
    if (killed) {
      deposit.kill();
    } else {
      EXPECT_TRUE(deposit.finish());
    }
    EXPECT_TRUE(save.wait()) << "the save succeeded";
    {
      GameLock next;
      ASSERT_TRUE(next.held());
      EXPECT_TRUE(read_save_chain(held_lock_file()).settled());
    }
    OnDisk disk = on_disk();
    EXPECT_TRUE(ann_deposited_all(disk));
    EXPECT_EQ(double(disk.character[6].gold), 405);
    EXPECT_EQ(world_gold(disk), total + 5);
    EXPECT_TRUE(test_support::temporary_files().empty());
  }
}

// Makes this process kill itself as it is about to do the n-th operation after
// its first operation `after`.
void killed_at_nth_after(const std::string& after, int n) {
  auto seen = std::make_shared<int>(-1);
  platform::observe_operations_for_testing([after, n, seen](const std::string& operation) {
    if (*seen < 0) {
      if (operation == after) *seen = 0;
    } else if (++*seen == n) {
      raise(SIGKILL);
    }
  });
}

// A deposit and a save merged onto it, both published and flushed, go on to
// put their files in place, one of them killed at any operation from there:
// the deposit is made whole (it was published), the save is kept, the next
// program finds everything in place, and nothing is left behind.
TEST(CallTables, AStepAndASaveMergedOntoItKilledAtAnyOperationOfTheirSecondHold) {
  enum class Killed { deposit, save };
  const struct {
    const char* what;
    Killed killed;
    bool save_waits;  // the save is let go first, and waits for the deposit
  } cases[] = {
      {"the deposit killed, then the save", Killed::deposit, false},
      {"the deposit killed while the save waits for it", Killed::deposit, true},
      {"the save killed after the deposit", Killed::save, false},
  };
  for (const auto& c : cases) {
    bool completed = false;
    for (int n = 1; n < 60 && !completed; ++n) {
      SCOPED_TRACE(std::string(c.what) + ", at operation " + std::to_string(n));
      GameDir dir;
      ann_and_bob();  // another program saved last: the save is not written ahead
      const double total = world_gold(on_disk());
      const bool kill_deposit = c.killed == Killed::deposit;
      OnItsWay deposit([n, kill_deposit] {
        if (kill_deposit) killed_at_nth_after("syncfs", n);
        return ann_deposits().saved;
      });
      OnItsWay save([n, kill_deposit] {
        if (!kill_deposit) killed_at_nth_after("fsync", n);
        world.character[6].gold += 5;
        return static_cast<bool>(save_call_characters());
      });
      bool deposit_done = false, save_done = false;
      if (c.save_waits) {
        save.let_go();
        usleep(50 * 1000);  // mostly long enough to reach its wait; else as the case before
        deposit_done = deposit.finish();
        save_done = save.wait();
      } else {
        deposit_done = deposit.finish();
        save_done = save.finish();
      }
      completed = kill_deposit ? deposit_done : save_done;
      if (kill_deposit) {
        EXPECT_TRUE(save_done) << "the save, after the deposit was killed";
      }
      {
        GameLock next;
        ASSERT_TRUE(next.held()) << next.problem();
        const SaveChain chain = read_save_chain(held_lock_file());
        EXPECT_TRUE(chain.settled() && !chain.step_pending());
      }
      OnDisk disk = on_disk();
      EXPECT_TRUE(ann_deposited_all(disk)) << "gold " << double(disk.character[5].gold)
                                           << ", balance " << disk.bank[5];
      EXPECT_EQ(double(disk.character[6].gold), 405);
      EXPECT_EQ(world_gold(disk), total + 5);
      EXPECT_TRUE(test_support::temporary_files().empty());
      EXPECT_FALSE(step_record_present());
    }
    EXPECT_TRUE(completed) << c.what << ": never ran to its end";
  }
}

// A call's save written ahead of the lock, killed at any operation: charac.inf
// is the old file or the new one, whole, and nothing of it is left behind.
TEST(CallTables, ASaveWrittenAheadKilledAtAnyOperationIsWholeOrNotMade) {
  GameDir dir;
  test_support::crash_at_every_operation(
      [] {
        ann_and_bob();
        world.character[5].gold += 1;
        ASSERT_TRUE(save_call_characters());  // the next save is written ahead
      },
      [] {
        world.character[5].gold += 10;
        world.character[5].experience += 5;
        save_call_characters();
      },
      [](int n, test_support::Crash) {
        OnDisk disk = on_disk();
        const bool none = double(disk.character[5].gold) == 1001;
        const bool all = double(disk.character[5].gold) == 1011 &&
                         double(disk.character[5].experience) == double(world.character[5].experience) + 5;
        EXPECT_TRUE(none || all) << "killed at operation " << n << ": gold "
                                 << double(disk.character[5].gold);
        EXPECT_TRUE(test_support::temporary_files().empty()) << "killed at operation " << n;
      });
}

// A deposit killed at any operation while another call's save is on its way
// (published and flushed, not yet in place): the next program finds the whole
// deposit or none of it, and the other call's save is kept either way.
TEST(CallTables, ADepositKilledWhileASaveIsOnItsWayKeepsBoth) {
  GameDir dir;
  double total = 0;
  std::unique_ptr<SaveOnItsWay> save;
  test_support::crash_at_every_operation(
      [&] {
        ann_and_bob();  // another program saved last: the save is not written ahead
        total = world_gold(on_disk());
        save = std::make_unique<SaveOnItsWay>([] { world.character[6].gold += 5; });
      },
      [] { ann_deposits(); },
      [&](int n, test_support::Crash) {
        EXPECT_TRUE(save->finish()) << "operation " << n;
        save.reset();
        OnDisk disk = on_disk();
        EXPECT_TRUE(ann_deposited_none(disk) || ann_deposited_all(disk))
            << "killed at operation " << n << ": gold " << double(disk.character[5].gold)
            << ", balance " << disk.bank[5];
        EXPECT_EQ(double(disk.character[6].gold), 405) << "killed at operation " << n;
        EXPECT_EQ(world_gold(disk), total + 5) << "killed at operation " << n;
      });
}

// Runs Ann's deposit in a child killed at the first operation `at` after the
// operation `after` (from the start when empty).
void deposit_killed_at(const std::string& after, const std::string& at) {
  pid_t pid = fork();
  if (pid == 0) {
    bool seen = after.empty();
    platform::observe_operations_for_testing([&](const std::string& operation) {
      if (operation == after) {
        seen = true;
      } else if (seen && operation == at) {
        raise(SIGKILL);
      }
    });
    ann_deposits();
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "killed at " << at;
}

// A process that runs until the test ends it: one that took the id of a dead
// program.
class Sleeper {
 public:
  Sleeper() : pid_(fork()) {
    if (pid_ == 0) {
      pause();
      _exit(0);
    }
  }
  ~Sleeper() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  Sleeper(const Sleeper&) = delete;
  Sleeper& operator=(const Sleeper&) = delete;
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_;
};

// The count names `pid` as the program of the step published (and of the
// latest version, which is the step's): the id of the step's dead program
// taken again by a process that runs.
void step_owner_taken_by(pid_t pid) {
  GameLock lock(kLockWaitMs, GameLock::Unfinished::leave);
  ASSERT_TRUE(lock.held());
  SaveChain chain = read_save_chain(held_lock_file());
  ASSERT_TRUE(chain.step_pending());
  chain.owner = pid;
  chain.step_owner = pid;
  ASSERT_TRUE(write_save_chain(held_lock_file(), chain));
}

// A deposit killed after it was published, found first by a call while
// another program holds the step lock (a step waiting for the game directory's
// lock), its process id free or taken again since by a process that runs:
// wherever its second hold stopped, the call finishes it or merges onto it
// rather than take it for one on its way, the deposit is made once, the call's
// own save is kept, and the game stays open.
TEST(CallTables, ADeadStepIsFinishedWhileAnotherHoldsTheStepLock) {
  const struct {
    const char* what;
    std::string after, at;
  } kills[] = {
      {"killed before its renames", "syncfs", "rename orvek.jnl"},
      {"killed after its record's rename", "rename orvek.jnl", "rename charac.inf"},
      {"killed after charac.inf's rename", "rename charac.inf", "rename bank.inf"},
      {"killed after its renames, before its count", "unlink orvek.jnl", "count"},
  };
  for (const auto& k : kills) {
    for (bool id_taken : {false, true}) {
      SCOPED_TRACE(std::string(k.what) + (id_taken ? ", its id taken again" : ""));
      GameDir dir;
      ann_and_bob();
      const double total = world_gold(on_disk());
      deposit_killed_at(k.after, k.at);
      std::optional<Sleeper> other;
      if (id_taken) step_owner_taken_by(other.emplace().pid());
      auto waiting = std::make_unique<StepLock>(StepLock::Mode::exclusive);
      ASSERT_TRUE(waiting->held());
      SaveOnItsWay save([] { world.character[6].gold += 5; });  // a new call's first save
      waiting.reset();
      EXPECT_TRUE(save.finish()) << "the call's save";
      {
        GameLock next;
        EXPECT_TRUE(next.held()) << next.problem();
      }
      OnDisk disk = on_disk();
      EXPECT_TRUE(ann_deposited_all(disk));
      EXPECT_EQ(double(disk.character[6].gold), 405);
      EXPECT_EQ(world_gold(disk), total + 5);
      EXPECT_TRUE(test_support::temporary_files().empty());
    }
  }
}

// A withdrawal published whose second hold cannot have the lock: it is
// reported failed, finished by the next holder, and the call's save at its end
// does not make it a second time.
TEST(CallTables, AStepReportedFailedIsNotMadeTwice) {
  GameDir dir;
  ann_and_bob();
  const double total = world_gold(on_disk());
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t holder = -1;
  before_commit_for_testing([&] {
    holder = fork();
    if (holder == 0) {  // another program keeps the lock longer than a wait
      GameLock other(kLockWaitMs, GameLock::Unfinished::finish, GameLock::Published::latest);
      char held = other.held();
      if (write(ready[1], &held, 1) != 1) _exit(1);
      usleep((kLockWaitMs + 1000) * 1000);
      _exit(0);
    }
    char held = 0;
    EXPECT_EQ(read(ready[0], &held, 1), 1);
    EXPECT_TRUE(held);
  });
  StepOutcome outcome = run_step([] {
    player().gold += 100;
    world.bankmoney[5] -= 100;
    return true;
  });
  before_commit_for_testing(nullptr);
  waitpid(holder, nullptr, 0);
  close(ready[0]);
  close(ready[1]);
  EXPECT_FALSE(outcome.saved);
  EXPECT_TRUE(save_call_characters()) << "the call's save at its end";
  OnDisk disk = on_disk();
  EXPECT_EQ(double(disk.character[5].gold), 1100);
  EXPECT_EQ(disk.bank[5], 0);
  EXPECT_EQ(world_gold(disk), total) << "no gold made";
}

template <typename T, size_t N>
std::string bytes_of(const T (&table)[N]) {
  return std::string(reinterpret_cast<const char*>(table), sizeof table);
}

// A step of one hold (a new character's, a utility's) killed once its record
// was in place, finished by a call whose own save is on its way meanwhile: the
// call writes the step's files beside its own published one, and both are kept.
TEST(CallTables, AStepLeftByACrashIsFinishedByACallWithASaveOnItsWay) {
  GameDir dir;
  ann_and_bob();  // another program saved last: the save is not written ahead
  const double total = world_gold(on_disk());
  SaveOnItsWay save([] { world.character[6].gold += 5; });
  {
    // The killed step: Ann's deposit, merged onto the latest version.
    GameLock lock(kLockWaitMs, GameLock::Unfinished::finish, GameLock::Published::latest);
    ASSERT_TRUE(lock.held());
    character_rec characters[kSlots];
    double bank[kSlots];
    ASSERT_TRUE(read_latest_characters(held_lock_file(), characters));
    ASSERT_TRUE(read_latest_bank(held_lock_file(), bank));
    characters[5].gold -= 1000;
    bank[5] += 1000;
    test_support::write_raw(kJournalFile, journal_bytes({{kCharacterFile, bytes_of(characters)},
                                                         {kBankFile, bytes_of(bank)}}));
  }
  EXPECT_TRUE(save.finish()) << "the call finished the step and saved";
  OnDisk disk = on_disk();
  EXPECT_TRUE(ann_deposited_all(disk));
  EXPECT_EQ(double(disk.character[6].gold), 405);
  EXPECT_EQ(world_gold(disk), total + 5);
  EXPECT_FALSE(step_record_present());
  EXPECT_TRUE(test_support::temporary_files().empty());
}

TEST(CallTables, ATransferPaysOnlyWhatTheGiverHoldsOnDiskNow) {
  GameDir dir;
  ann_and_bob();
  const double total = world_gold(on_disk());
  // Bob, on another node, puts all his gold in the bank after this call read him.
  another_program([](OnDisk& d) {
    d.bank[6] += d.character[6].gold;
    d.character[6].gold = 0;
  });
  double paid = -1;
  StepOutcome step = run_step([&paid] {
    character_rec& bob = world.character[6];
    paid = bob.gold;
    player().gold += bob.gold;
    bob.gold = 0;
    return true;
  });
  ASSERT_TRUE(step.status);
  EXPECT_TRUE(step.saved);
  EXPECT_FALSE(platform::directory_pending(kCharacterFile))
      << "a step is on disk, its names too, when it returns";
  EXPECT_EQ(paid, 0) << "the step sees Bob as he is on disk";
  OnDisk disk = on_disk();
  EXPECT_EQ(double(disk.character[5].gold), 1000);
  EXPECT_EQ(disk.bank[6], 500);
  EXPECT_EQ(world_gold(disk), total) << "no gold made";
}

TEST(CallTables, AStepThatChangesNothingSavesNothing) {
  GameDir dir;
  ann_and_bob();
  const std::string before = test_support::read_raw(kCharacterFile);
  world.character[5].gold += 5;  // an unsaved change of the call stays unsaved
  StepOutcome step = run_step([] { return false; });
  EXPECT_TRUE(step.status);
  EXPECT_FALSE(step.saved);
  EXPECT_EQ(test_support::read_raw(kCharacterFile), before);
}

TEST(CallTables, ACallerBeatenByAnotherProgramIsNoticedAndItsStepNotRun) {
  GameDir dir;
  ann_and_bob();
  world.playing = true;
  ASSERT_TRUE(refresh_call_tables());
  EXPECT_FALSE(world.beaten);
  another_program([](OnDisk& d) {
    d.character[6].gold += d.character[5].gold;  // Bob won a duel against Ann's duplicate
    d.character[5].gold = 0;
    d.character[5].dead = 'Y';
  });
  bool ran = false;
  StepOutcome step = run_step([&ran] {
    ran = true;
    player().gold -= 1000;
    world.bankmoney[5] += 1000;
    return true;
  });
  EXPECT_TRUE(world.beaten);
  EXPECT_FALSE(ran) << "a beaten caller deposits nothing";
  EXPECT_FALSE(step.saved);
  EXPECT_EQ(on_disk().bank[5], 100);
  EXPECT_EQ(double(world.character[5].gold), 0) << "the call took the others' changes";
}

TEST(CallTables, ANewCallersSlotKilledAtAnyOperationIsMadeWholeOrNotAtAll) {
  GameDir dir;
  test_support::crash_at_every_operation(
      [] {
        new_game_loaded();
        another_program([](OnDisk& d) { d.bank[1] = 777; });  // slot 1 is free, its balance old
      },
      [] {
        world = World{};
        load_call_characters();
        take_slot("Newcomer", "Nick");
      },
      [](int n, test_support::Crash) {
        OnDisk disk = on_disk();
        const bool made = disk.character[1].inuse == 1 && disk.bank[1] == kStartingBankBalance;
        const bool not_made = disk.character[1].inuse == 0 && disk.bank[1] == 777;
        EXPECT_TRUE(made || not_made) << "killed at operation " << n;
      });
}

// A busy save (merged and published under the lock, flushed without it, put in
// place under the lock again) killed at any operation: the next program finds
// charac.inf the old file or the new one, whole, and nothing left behind. One
// killed between its flush and its second hold is put in place by the next.
TEST(CallTables, ABusySaveKilledAtAnyOperationIsWholeOrNotMade) {
  GameDir dir;
  bool put_in_place_by_the_next = false;
  test_support::crash_at_every_operation(
      [] { ann_and_bob(); },  // another program saved last: the save is not written ahead
      [] {
        world.character[5].gold += 10;
        save_call_characters();
      },
      [&](int n, test_support::Crash how) {
        OnDisk disk = on_disk();
        const double gold = double(disk.character[5].gold);
        EXPECT_TRUE(gold == 1000 || gold == 1010) << "killed at operation " << n << ": gold " << gold;
        EXPECT_EQ(text_of(disk.character[6].username), "Bob") << "killed at operation " << n;
        EXPECT_TRUE(test_support::temporary_files().empty()) << "killed at operation " << n;
        GameLock lock;
        EXPECT_TRUE(read_save_chain(held_lock_file()).settled()) << "killed at operation " << n;
        if (how == test_support::Crash::killed && gold == 1010) put_in_place_by_the_next = true;
      });
  EXPECT_TRUE(put_in_place_by_the_next);
}

// A call's busy save on its way (published and flushed, not yet in place) while
// another program goes on: whatever that program does, the save's change is
// kept, and the save does not put its file over a newer one.
TEST(CallTables, ASaveOnItsWayIsKeptWhateverAnotherProgramDoesMeanwhile) {
  struct Case {
    const char* what;
    std::function<void()> meanwhile;
    double bob_gold, bob_balance;
  };
  const Case cases[] = {
      {"a call's save",
       [] {
         world.character[6].gold += 5;
         EXPECT_TRUE(save_call_characters());
       },
       405, 100},
      {"a call's step",
       [] {
         StepOutcome step = run_step([] {
           world.character[6].gold -= 100;
           world.bankmoney[6] += 100;
           return true;
         });
         EXPECT_TRUE(step.saved);
       },
       300, 200},
      {"a utility's lock",
       [] {
         GameLock lock;  // settles: charac.inf is then the latest version
         character_rec table[kSlots];
         ASSERT_TRUE(load_characters(table));
         EXPECT_EQ(double(table[5].gold), 1010);
       },
       400, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameDir dir;
    ann_and_bob();  // another program saved last: the saves are not written ahead
    SaveOnItsWay save([] { world.character[5].gold += 10; });
    c.meanwhile();
    EXPECT_TRUE(save.finish()) << "the call's save succeeded";
    OnDisk disk = on_disk();
    EXPECT_EQ(double(disk.character[5].gold), 1010);
    EXPECT_EQ(double(disk.character[6].gold), c.bob_gold);
    EXPECT_EQ(disk.bank[6], c.bob_balance);
    EXPECT_TRUE(test_support::temporary_files().empty());
  }
}

}  // namespace
