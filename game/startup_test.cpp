/*
 * Runs game_main end to end, one caller per test. A QBBS drop file written into the harness
 * directory gives the caller's name, the colour choice and the minutes left, and scripted
 * keystrokes drive the login, the lottery offer and the town. The tests check what the caller and
 * the console were shown and the exit code: 0 for a normal or refused call, 1 when the game is
 * closed for repair. They also check what the game files hold afterwards, and that a refused call
 * writes nothing. A forked child process holds an in-play mark the way another node would.
 */
#include "game/startup.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <vector>

#include "data/gamefiles.h"
#include "data/gamelock.h"
#include "data/world.h"
#include "door/devices.h"
#include "door/session.h"
#include "tests/support/call_harness.h"

namespace {

// Builds the drop file's lines in order, each ended by CR LF. Only the port, the caller's first
// and last names, the graphics flag (1 gives colour escapes) and the minutes left vary between
// tests.
std::string dorinfo(const std::string& port, const std::string& first, const std::string& last,
                    const std::string& graphics, const std::string& minutes) {
  return "Test BBS\r\nJane\r\nSysop\r\n" + port + "\r\n2400 BAUD,N,8,1\r\n0\r\n" + first + "\r\n" +
         last + "\r\nAnytown\r\n" + graphics + "\r\n100\r\n" + minutes + "\r\n";
}

// args is taken by value so its strings stay alive and writable while game_main reads them through
// the pointers collected in argv.
int start(CallHarness& call, std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  return call.run([&] { game_main(static_cast<int>(argv.size()), argv.data()); });
}

// Starts a QBBS call on the drop file in the harness directory, with NO as the last argument.
int start_qbbs(CallHarness& call) {
  return start(call, {"ORVEK", "QBBS", call.dir() + "/DORINFO1.DEF", "NO"});
}

// Three and five arguments are both wrong counts. Each ends with code 0 before charac.inf is
// created or written.
TEST(Startup, WrongArgumentCountEndsWithCodeZeroWithoutTouchingFiles) {
  CallHarness call;
  EXPECT_EQ(start(call, {"ORVEK", "QBBS", "x"}), 0);
  EXPECT_EQ(start(call, {"ORVEK", "QBBS", "x", "NO", "extra"}), 0);
  EXPECT_EQ(call.file("charac.inf"), "");
}

// The door type and the last flag must be upper case, and PCBoard is no door type. Each of these
// command lines therefore shows the two console lines and ends with code 0.
TEST(Startup, MisconfigurationShowsTheTwoLines) {
  for (auto args : std::vector<std::vector<std::string>>{{"ORVEK", "pcb", "x", "NO"},
                                                          {"ORVEK", "QBBS", "x", "no"},
                                                          {"ORVEK", "PCBoard", "x", "YES"},
                                                          {"ORVEK", "door32", "x", "NO"}}) {
    CallHarness call;
    EXPECT_EQ(start(call, args), 0);
    EXPECT_EQ(devices.screen.text(1), "Sysop, You aren't Configured Right for Loading the Door");
    EXPECT_EQ(devices.screen.text(2), "Please Type ORVEK.EXE by itself to see how this is done");
  }
}

// A new caller without colour, with the whole output compared: the welcome, the name prompt, the
// login screen, the declined lottery and the quit at the first prompt.
TEST(Startup, NewCallerCreatesACharacterAndQuits) {
  CallHarness call;
  call.new_game();
  call.write_file("DORINFO1.DEF", dorinfo("COM1", "JOHN", "SMITH", "0", "45"));
  call.caller->type("Gandalf\r");
  call.caller->type("y\r");
  call.caller->type("n\r");
  call.caller->type("*\r");
  EXPECT_EQ(start_qbbs(call), 0);

  std::string out = call.output();
  // With graphics 0, every colour call sends its text without an escape sequence.
  EXPECT_EQ(out.find('\x1b'), std::string::npos) << "a caller without colour gets no escapes";
  const std::string expected =
      "                               W  E  L  C  O  M  E\n\r"
      "                                       T  O\n\r"
      "                            T  H  A  R  N  V  I  K  S"
      "\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r"
      "\n\r\n\r"
      "According to my Records, you are new on here..."
      "\n\r"
      "Please Enter in a unique character name...\n\r\n\r"
      "Character's Name --> Gandalf"
      "\n\r"
      "Your New Name Will Be:  Gandalf\n\r\n\r"
      "Is this Correct [Y/N]: y"
      "\n\r"
      "Days Until Re-Roll -> 60\n\r"
      "Last Character on  -> Nobody\n\r"
      "Time Limit         -> 30\n\r"
      "Games Left Today   -> 3\n\r"
      "Jousts Left Today  -> 3\n\r"
      "Fights Left Today  -> 20\n\r"
      "\n\r\n\r"
      "Do You Want To Play The Tharnviks Lottery (Y/[N]) : n\n\r"
      "\n\r"  // the menu: no screen file here; the title's pause took two seconds
      "\n\r[29] Cross Roads [H - Help ? - Menu] --> *\n\r";
  EXPECT_EQ(out, expected);

  character_rec saved[kSlots];
  ASSERT_TRUE(load_characters(saved));
  // The new character takes slot 1, the first free one, and its username is the first and last
  // names joined by a space.
  EXPECT_EQ(text_of(saved[1].name), "Gandalf");
  EXPECT_EQ(text_of(saved[1].username), "JOHN SMITH");
  EXPECT_EQ(saved[1].inuse, 1);
  // timestoday stays 0 because comparenames, which counts calls, found no slot for a new caller.
  // This is why the screen showed 3 games left.
  EXPECT_EQ(saved[1].timestoday, 0);
  EXPECT_EQ(saved[1].dead, 'N');
  config_rec config{};
  ASSERT_TRUE(load_config(config));
  // writeconfigfile stored the new character's name as the last character on.
  EXPECT_EQ(text_of(config.lastcharacter), "Gandalf");
  EXPECT_NE(call.file("userlog.asc").find("Gandalf\r\n"), std::string::npos);
}

// A returning caller in colour with negative current hit points. comparenames counts the call,
// game_main sets currenthp to hitpoints before the town, and the quit saves both.
TEST(Startup, ReturningCallerInColourIsCountedAndGetsFullHitPoints) {
  CallHarness call;
  call.new_game();
  set_text(world.character[4].username, "JOHN SMITH");
  set_text(world.character[4].name, "Merlin");
  world.character[4].inuse = 1;
  // Below zero, so a saved 40 can only come from the refill at start-up.
  world.character[4].currenthp = -3;
  world.character[4].hitpoints = 40;
  save_characters(world.character);
  call.write_file("DORINFO1.DEF", dorinfo("COM2", "JOHN", "SMITH", "1", "20"));
  call.caller->type("\r");
  call.caller->type("*\r");
  EXPECT_EQ(start_qbbs(call), 0);
  character_rec saved[kSlots];
  ASSERT_TRUE(load_characters(saved));
  EXPECT_EQ(saved[4].timestoday, 1);
  EXPECT_EQ(saved[4].timesplayed, 1);
  EXPECT_EQ(double(saved[4].currenthp), 40);
  EXPECT_EQ(session.timeleft, 19);
  std::string out = call.output();
  // In colour the label arrives after escape 32 and the value after escape 36.
  EXPECT_NE(out.find("\x1b[32mTime Limit         -> \x1b[36m20\n\r"), std::string::npos);
}

// Thirty-letter first and last names. The first call creates a character, and its game files are
// copied into a second harness, where the same names must find slot 1 again instead of making a
// second character.
TEST(Startup, CallerWithALongNameIsFoundAgain) {
  const std::string first(30, 'F'), last(30, 'L');
  const char* files[] = {"charac.inf", "bank.inf", "config.inf", "tharnvik.cfg"};
  std::map<std::string, std::string> game;
  {
    CallHarness call;
    call.new_game();
    call.write_file("DORINFO1.DEF", dorinfo("COM1", first, last, "0", "20"));
    for (const char* answer : {"Longname\r", "Y\r", "\r", "*\r"}) call.caller->type(answer);
    EXPECT_EQ(start_qbbs(call), 0);
    for (const char* name : files) game[name] = call.file(name);
  }
  CallHarness call;
  for (const char* name : files) call.write_file(name, game[name]);
  call.write_file("DORINFO1.DEF", dorinfo("COM1", first, last, "0", "20"));
  for (const char* answer : {"\r", "*\r"}) call.caller->type(answer);
  EXPECT_EQ(start_qbbs(call), 0);
  EXPECT_EQ(world.notexists, 0) << "found by the name as stored";
  EXPECT_EQ(world.location, 1);
  character_rec saved[kSlots];
  ASSERT_TRUE(load_characters(saved));
  // Slot 2 is still free, so the second call made no new character.
  EXPECT_EQ(saved[2].inuse, 0);
  EXPECT_EQ(saved[1].timestoday, 1);
}

// Three games already played today. comparenames makes it four, so the login screen shows -1 games
// left. games_limit then puts timestoday back to the limit of 3 before exitit, and that is what
// charac.inf holds.
TEST(Startup, GamesLimitRefusesTheFourthCall) {
  CallHarness call;
  call.new_game();
  set_text(world.character[2].username, "JOHN SMITH");
  world.character[2].inuse = 1;
  world.character[2].timestoday = 3;
  save_characters(world.character);
  call.write_file("DORINFO1.DEF", dorinfo("COM1", "JOHN", "SMITH", "0", "20"));
  EXPECT_EQ(start_qbbs(call), 0);
  std::string out = call.output();
  EXPECT_NE(out.find("Games Left Today   -> -1\n\r"), std::string::npos);
  EXPECT_NE(out.find("Sorry, you have used up all of your games today\n\r"
                     "Please wait until your sysop runs his events...!\n\r"),
            std::string::npos);
  character_rec saved[kSlots];
  ASSERT_TRUE(load_characters(saved));
  EXPECT_EQ(saved[2].timestoday, 3);
}

// Every slot from 1 up is in use, so getname refuses at once, before asking for a name.
TEST(Startup, NoRoomForANewCaller) {
  CallHarness call;
  call.new_game();
  for (int slot = 1; slot < kSlots; ++slot) world.character[slot].inuse = 1;
  save_characters(world.character);
  call.write_file("DORINFO1.DEF", dorinfo("COM1", "NEW", "PERSON", "0", "20"));
  EXPECT_EQ(start_qbbs(call), 0);
  EXPECT_NE(call.output().find("\n\r\n\rSorry, there is no room for you!\n\r"
                               "Try again at the next Re-roll!\n\r"),
            std::string::npos);
}

// A missing data file: the game's own notice, then the game is closed for repair
// (exit code 1) and no file is written. config.inf and tharnvik.cfg are read
// before the caller's line is open, when the caller is told on standard output
// (the end-to-end tests read it).
TEST(Startup, AMissingDataFileClosesTheGameWithoutWritingAnything) {
  struct Case {
    const char* file;
    const char* notice;  // to the caller, once the line is open
  } cases[] = {
      {"config.inf", nullptr},
      {"tharnvik.cfg", nullptr},
      {"charac.inf", "Notify Sysop --> Character File Is Missing\n\r"},
  };
  for (const Case& c : cases) {
    CallHarness call;
    call.new_game();
    // A relative path, because the game directory is the working directory.
    std::filesystem::remove(c.file);
    call.write_file("DORINFO1.DEF", dorinfo("COM1", "JOHN", "SMITH", "0", "20"));
    // A snapshot of every file's bytes, so any write, even one to a file the call creates, shows
    // up in the comparison.
    std::map<std::string, std::string> before;
    for (const auto& entry : std::filesystem::directory_iterator(call.dir())) {
      before[entry.path().filename()] = call.file(entry.path().filename());
    }
    // Code 1 is the closed-for-repair exit, unlike the 0 of an ordinary refusal.
    EXPECT_EQ(start_qbbs(call), 1) << c.file;
    EXPECT_TRUE(CallHarness::screen_shows("Sysop --> " + std::string(c.file) + ": missing"))
        << c.file;
    if (c.notice != nullptr) {
      EXPECT_EQ(plain(call.output()), std::string(c.notice) +
                                          "\n\rSorry, the game is closed for repair.  Please "
                                          "call again later!\n\r")
          << c.file;
    }
    std::map<std::string, std::string> after;
    for (const auto& entry : std::filesystem::directory_iterator(call.dir())) {
      after[entry.path().filename()] = call.file(entry.path().filename());
    }
    after.erase(kLockFile);  // the game directory's lock holds no data
    EXPECT_EQ(after, before) << c.file;
  }
}

// A caller whose own gold, balance, experience or hit points are no numbers is
// told the game is closed for repair and nothing is written; the sysop sees the
// field. Another caller plays on.
TEST(Startup, ACallersRecordHoldingNoNumberClosesTheGameForThatCaller) {
  struct Case {
    const char* field;
    // damage receives the slot's record and its bank balance, so a case can break either one.
    std::function<void(character_rec&, double&)> damage;
    const char* shown;
  } cases[] = {
      {"gold", [](character_rec& c, double&) { c.gold = std::nan(""); }, "gold is nan"},
      {"balance", [](character_rec&, double& b) { b = HUGE_VAL; }, "balance is inf"},
      {"experience", [](character_rec& c, double&) { c.experience = -HUGE_VAL; }, "experience is -inf"},
      {"hitpoints", [](character_rec& c, double&) { c.hitpoints = std::nan(""); }, "hitpoints is nan"},
      {"currenthp", [](character_rec& c, double&) { c.currenthp = HUGE_VAL; }, "currenthp is inf"},
  };
  for (const Case& c : cases) {
    std::map<std::string, std::string> files;
    {
      CallHarness call;
      call.new_game();
      set_text(world.character[2].username, "JOHN SMITH");
      world.character[2].inuse = 1;
      set_text(world.character[3].username, "ANN JONES");
      world.character[3].inuse = 1;
      // The balance lives in bank.inf, apart from the character record, so it is loaded, damaged
      // and saved separately.
      double bank[kSlots];
      ASSERT_TRUE(load_bank(bank));
      c.damage(world.character[2], bank[2]);
      save_characters(world.character);
      save_bank(bank);
      call.write_file("DORINFO1.DEF", dorinfo("COM1", "JOHN", "SMITH", "0", "20"));
      for (const auto& entry : std::filesystem::directory_iterator(call.dir())) {
        files[entry.path().filename()] = call.file(entry.path().filename());
      }
      EXPECT_EQ(start_qbbs(call), 1) << c.field;
      EXPECT_TRUE(CallHarness::screen_shows("holds values no play can produce: " +
                                            std::string(c.shown)))
          << c.field;
      // The console names the slot and its field; the caller is only told the game is closed.
      EXPECT_TRUE(CallHarness::screen_shows("Sysop --> slot 2 (")) << c.field;
      EXPECT_NE(call.output().find("Sorry, the game is closed for repair."), std::string::npos);
      std::map<std::string, std::string> after;
      for (const auto& entry : std::filesystem::directory_iterator(call.dir())) {
        if (entry.path().filename() == kLockFile) continue;  // holds no data
        after[entry.path().filename()] = call.file(entry.path().filename());
      }
      EXPECT_TRUE(after == files) << c.field << ": a file was written";
    }
    // A second caller starts on the same damaged files, plays and quits normally. Only the owner
    // of the damaged record is refused.
    CallHarness other;
    for (const auto& [name, bytes] : files) other.write_file(name, bytes);
    other.write_file("DORINFO1.DEF", dorinfo("COM1", "ANN", "JONES", "0", "20"));
    // The empty line declines the lottery and "*" quits at the first prompt.
    other.caller->type("\r*\r");
    EXPECT_EQ(start_qbbs(other), 0) << c.field;
    EXPECT_EQ(other.output().find("closed for repair"), std::string::npos) << c.field;
  }
}

// Without bank.inf the caller is told and the call goes on, as it always did.
TEST(Startup, AMissingBankIsToldAndTheCallGoesOn) {
  CallHarness call;
  call.new_game();
  set_text(world.character[2].username, "JOHN SMITH");
  world.character[2].inuse = 1;
  save_characters(world.character);
  std::filesystem::remove("bank.inf");
  call.write_file("DORINFO1.DEF", dorinfo("COM1", "JOHN", "SMITH", "0", "20"));
  call.caller->type("\r*\r");
  EXPECT_EQ(start_qbbs(call), 0);
  EXPECT_NE(call.output().find("Notify Sysop --> Bank File Is Missing\n\r"), std::string::npos);
}

// A missing PCBoard drop file closes the game with code 1, but a QBBS path that is not found ends
// with 0. Each shows its own console line.
TEST(Startup, MissingDropFiles) {
  CallHarness call;
  call.new_game();
  EXPECT_EQ(start(call, {"ORVEK", "PCB", call.dir() + "/PCBOARD.SYS", "NO"}), 1);
  EXPECT_NE(devices.screen.text(1).find("Sysop --> PCBoard.SYS file missing!!"), std::string::npos);
  CallHarness again;
  again.new_game();
  EXPECT_EQ(start(again, {"ORVEK", "QBBS", "nowhere/DORINFO1.DEF", "NO"}), 0);
  EXPECT_EQ(devices.screen.text(1), "Sysop....Your PATH (nowhere/DORINFO1.DEF) was not Found!");
}

// Zero minutes in the drop file: the refusal appears only on the console, and the caller is sent
// nothing.
TEST(Startup, NoMinutesLeftIsRefused) {
  CallHarness call;
  call.new_game();
  call.write_file("DORINFO1.DEF", dorinfo("COM1", "JOHN", "SMITH", "0", "0"));
  EXPECT_EQ(start_qbbs(call), 0);
  EXPECT_NE(devices.screen.text(1).find("Sorry, you have no more time left!!"), std::string::npos);
  EXPECT_EQ(call.output(), "");
}

// A returning caller answers the lottery offer, then nothing more is scripted, so the call ends as
// a hang-up at the town prompt. The saved record carries gremlin mark 1.
TEST(Startup, HangingUpAtTheTownPromptSavesTheGremlinMark) {
  CallHarness call;
  call.new_game();
  set_text(world.character[3].username, "JOHN SMITH");
  world.character[3].inuse = 1;
  world.character[3].gremlinmark = 0;
  save_characters(world.character);
  call.write_file("DORINFO1.DEF", dorinfo("COM1", "JOHN", "SMITH", "0", "20"));
  call.caller->type("\r");
  EXPECT_EQ(start_qbbs(call), 0);
  character_rec saved[kSlots];
  ASSERT_TRUE(load_characters(saved));
  EXPECT_EQ(saved[3].gremlinmark, 1);
  EXPECT_NE(call.output().find("Cross Roads"), std::string::npos);
}

TEST(Startup, HangingUpAtTheLotteryOfferMarksTheCharacterNewOrNot) {
  struct Case {
    bool new_caller;
    const char* typed;  // before the line drops at the lottery offer
  } cases[] = {{false, ""}, {true, "Gandalf\ry\r"}};
  // In both cases the mark lands on the caller's own slot: slot 3 for the existing character, slot
  // 1 for the one just created.
  for (const Case& c : cases) {
    CallHarness call;
    call.new_game();
    if (!c.new_caller) {
      set_text(world.character[3].username, "JOHN SMITH");
      world.character[3].inuse = 1;
      world.character[3].gremlinmark = 0;
      save_characters(world.character);
    }
    call.write_file("DORINFO1.DEF", dorinfo("COM1", "JOHN", "SMITH", "0", "20"));
    call.answer(c.typed);
    EXPECT_EQ(start_qbbs(call), 0);
    ASSERT_NE(call.output().find("The Tharnviks Lottery (Y/[N]) : "), std::string::npos) << call.output();
    const int slot = c.new_caller ? 1 : 3;
    character_rec saved[kSlots];
    ASSERT_TRUE(load_characters(saved));
    EXPECT_EQ(std::string(text_of(saved[slot].username)), "JOHN SMITH") << c.new_caller;
    EXPECT_EQ(saved[slot].gremlinmark, 1) << c.new_caller;
  }
}

// The line drops at the name prompt, before any slot is taken. Slot 1 belongs to another player
// and keeps both its mark of 0 and its name.
TEST(Startup, NewCallerHangingUpAtTheNamePromptMarksNobody) {
  CallHarness call;
  call.new_game();
  set_text(world.character[1].username, "ANN OWNER");
  set_text(world.character[1].name, "Ann");
  world.character[1].inuse = 1;
  world.character[1].gremlinmark = 0;
  save_characters(world.character);
  call.write_file("DORINFO1.DEF", dorinfo("COM1", "JOHN", "SMITH", "0", "20"));
  EXPECT_EQ(start_qbbs(call), 0);
  EXPECT_NE(call.output().find("Character's Name --> "), std::string::npos);
  character_rec saved[kSlots];
  ASSERT_TRUE(load_characters(saved));
  EXPECT_EQ(saved[1].gremlinmark, 0) << "the first slot is another player's";
  EXPECT_EQ(std::string(text_of(saved[1].name)), "Ann");
}

// Every mark starts at 0. A total of exactly one after the hang-up shows that the mark went only
// to the new character in slot 1.
TEST(Startup, NewCallerWhoMadeACharacterAndHangsUpInTheTownGetsTheGremlinMark) {
  CallHarness call;
  call.new_game();
  for (character_rec& c : world.character) c.gremlinmark = 0;
  save_characters(world.character);
  call.write_file("DORINFO1.DEF", dorinfo("COM1", "JOHN", "SMITH", "0", "20"));
  call.answer("Gandalf\ry\rn\r");
  EXPECT_EQ(start_qbbs(call), 0);
  EXPECT_NE(call.output().find("Cross Roads"), std::string::npos);
  character_rec saved[kSlots];
  ASSERT_TRUE(load_characters(saved));
  int marked = 0;
  for (const character_rec& c : saved) marked += c.gremlinmark;
  EXPECT_EQ(std::string(text_of(saved[1].name)), "Gandalf");
  EXPECT_EQ(saved[1].gremlinmark, 1);
  EXPECT_EQ(marked, 1) << "only the new character";
}

// Another node: a process that holds `username`'s in-play mark in the working
// directory until it is destroyed.
class OtherNode {
 public:
  // The child marks the name in play, reports through the pipe whether that worked, and then waits
  // in pause() while holding the mark. The parent blocks on that byte, so the test goes on only
  // once the mark is held.
  explicit OtherNode(const char* username) {
    int ready[2];
    EXPECT_EQ(pipe(ready), 0);
    pid_ = fork();
    if (pid_ == 0) {
      char ok = mark_in_play(username) == InPlay::marked ? 1 : 0;
      // _exit leaves the child without running the atexit handlers or flushing the stdio buffers
      // it shares with the parent.
      if (write(ready[1], &ok, 1) != 1) _exit(1);
      pause();
      _exit(0);
    }
    char ok = 0;
    EXPECT_EQ(read(ready[0], &ok, 1), 1);
    EXPECT_EQ(ok, 1);
    close(ready[0]);
    close(ready[1]);
  }
  // SIGKILL ends the child wherever it waits, and waitpid reaps it before the next harness starts.
  ~OtherNode() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }

 private:
  pid_t pid_;
};

// With the mark held elsewhere, the call ends right after the message. charac.inf, bank.inf and
// config.inf keep their bytes, and no user log is written.
TEST(Startup, TheSameCallerOnAnotherNodeIsTurnedAwayWithoutAWrite) {
  CallHarness call;
  call.new_game();
  call.write_file("DORINFO1.DEF", dorinfo("COM1", "JOHN", "SMITH", "0", "20"));
  std::string files[] = {"charac.inf", "bank.inf", "config.inf"};
  std::map<std::string, std::string> before;
  for (const std::string& f : files) before[f] = call.file(f);
  {
    OtherNode other("JOHN SMITH");
    EXPECT_EQ(start_qbbs(call), 0);
    EXPECT_EQ(call.output(),
              "\n\rYour character is in play on another node right now!\n\r"
              "Come back when that call has ended.\n\r\n\r");
    for (const std::string& f : files) EXPECT_EQ(call.file(f), before[f]) << f;
    EXPECT_EQ(call.file("userlog.asc"), "");
  }
  CallHarness after_it;  // the other node has ended: its mark went with it
  after_it.new_game();
  after_it.write_file("DORINFO1.DEF", dorinfo("COM1", "JOHN", "SMITH", "0", "20"));
  // Once the other node is gone, the same caller gets through, creates a character and reaches the
  // town.
  after_it.caller->type("Gandalf\r");
  after_it.caller->type("y\r");
  after_it.caller->type("n\r");
  after_it.caller->type("*\r");
  EXPECT_EQ(start_qbbs(after_it), 0);
  EXPECT_NE(after_it.output().find("Cross Roads"), std::string::npos);
}

}  // namespace
