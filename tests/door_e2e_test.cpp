// The real ORVEK, started as a BBS starts a door: its line on a socket pair or on
// a cooked pty, in a game directory made by newgame and monsters.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "data/gamefiles.h"
#include "tests/support/door_process.h"

namespace {

using Link = DoorProcess::Link;

const std::string kDoor = built_program("game/ORVEK");

// Twelve CRLF lines with `graphics` as the tenth. The tests pass "0" for a caller without colour
// and "1" for one with colour, whose screens then contain sequences like ESC [36m.
std::string dorinfo(const std::string& graphics) {
  return "Test BBS\r\nJane\r\nSysop\r\nCOM1\r\n38400 BAUD,N,8,1\r\n0\r\nJOHN\r\nSMITH\r\nTown\r\n" +
         graphics + "\r\n50\r\n45\r\n";
}

std::string pcboard(const std::string& name, char graphics) {
  // A fixed 128-byte record of spaces. The graphics letter, two speed fields, a time, the name and
  // three raw bytes go at fixed offsets, and every other byte stays a space.
  std::string bytes(128, ' ');
  bytes[11] = graphics;
  bytes.replace(13, 5, "38400");
  bytes.replace(18, 5, "38400");
  bytes.replace(56, 5, "20:15");
  // Precondition: the name has at most 25 characters, or it would run into the raw bytes written
  // next.
  bytes.replace(84, name.size(), name);
  bytes[109] = 45;
  bytes[110] = 0;
  bytes[111] = 1;
  bytes[125] = '1';
  return bytes;
}

struct Game {
  Game() : dir(make_game_dir()) {}
  ~Game() { std::filesystem::remove_all(dir); }

  // Loads charac.inf.
  void characters(character_rec (&table)[kSlots]) const {
    std::string bytes = read_whole_file(dir + "/charac.inf");
    // A size mismatch stops the test before the raw copy into the table.
    ASSERT_EQ(bytes.size(), sizeof table);
    std::memcpy(table, bytes.data(), sizeof table);
  }
  void save(const character_rec (&table)[kSlots]) const {
    write_whole_file(dir + "/charac.inf",
                     std::string(reinterpret_cast<const char*>(table), sizeof table));
  }
  // Gives `slot` to the caller `username`; every gremlin mark is cleared when
  // `clear_marks` is set.
  void add_caller(int slot, const char* username, bool clear_marks = false) const {
    // Reads, changes and writes back the whole table. Clearing every mark matters because a new
    // game leaves free slots marked, and the hang-up tests compare one slot's mark against a
    // neighbour's.
    character_rec table[kSlots];
    characters(table);
    set_text(table[slot].username, username);
    table[slot].inuse = 1;
    if (clear_marks) {
      for (character_rec& c : table) c.gremlinmark = 0;
    }
    save(table);
  }
  std::string dir;
};

// Labels failure messages with the link in use.
const char* name(Link link) { return link == Link::kSocket ? "socket" : "pty"; }

TEST(DoorEndToEnd, UsageTextOnAWrongArgumentCount) {
  Game game;
  // With only two arguments, the door prints its usage text on the line and exits with 0.
  DoorProcess door(kDoor, {"QBBS", "x"}, game.dir, Link::kSocket);
  EXPECT_EQ(door.wait(), 0);
  std::string out = door.received();
  // 77 characters: the complaint's two lines, ending in "\n\r" as the door writes every line end.
  EXPECT_EQ(out.substr(0, 77),
            "Either you enter too many paramters, or not enough to load\n\rTharnviks Door!\n\r");
  EXPECT_NE(out.find("Usage is: C:>ORVEK BBSTYPE PATH/NAME MULTITASK[NO or YES]\rExample:  C:>ORVEK "
                     "PCB C:\\PCB\\PCBOARD.SYS NO\n\r"),
            std::string::npos);
  EXPECT_NE(out.find("Example:  ORVEK DOOR32 /bbs/node1/DOOR32.SYS NO  [DOOR32.SYS of today's "
                     "BBSes]\n\r"),
            std::string::npos);
  EXPECT_EQ(out.substr(out.size() - 52), "NOTE:  Multitasking was tried only under DoubleDos\n\r");
}

TEST(DoorEndToEnd, MisconfigurationLinesAndNothingTouched) {
  for (Link link : {Link::kSocket, Link::kPty}) {
    Game game;
    std::string before = read_whole_file(game.dir + "/charac.inf");
    // With a lowercase type and no drop file written, both links report on standard error and exit
    // 0, and charac.inf stays byte for byte as it was.
    DoorProcess door(kDoor, {"qbbs", game.dir + "/DORINFO1.DEF", "NO"}, game.dir, link);
    EXPECT_EQ(door.wait(), 0) << name(link);
    std::string shown = door.errors();
    EXPECT_NE(shown.find("Sysop, You aren't Configured Right for Loading the Door\n"),
              std::string::npos)
        << name(link);
    EXPECT_NE(shown.find("Please Type ORVEK.EXE by itself to see how this is done\n"),
              std::string::npos);
    EXPECT_EQ(read_whole_file(game.dir + "/charac.inf"), before);
  }
}

TEST(DoorEndToEnd, NewCallerCreatesACharacterAndQuits) {
  for (Link link : {Link::kSocket, Link::kPty}) {
    Game game;
    write_whole_file(game.dir + "/DORINFO1.DEF", dorinfo("0"));
    termios cooked{};
    DoorProcess door(kDoor, {"QBBS", game.dir + "/DORINFO1.DEF", "NO"}, game.dir, link);
    // On the pty, the terminal settings read here are compared at the end to show the door puts
    // the line back as it found it.
    if (link == Link::kPty) tcgetattr(door.slave_fd(), &cooked);

    std::string out = door.read_until("Character's Name --> ");
    EXPECT_EQ(out,
              "                               W  E  L  C  O  M  E\n\r"
              "                                       T  O\n\r"
              "                            T  H  A  R  N  V  I  K  S"
              "\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r"
              "\n\r\n\r"
              "According to my Records, you are new on here...\n\r"
              "Please Enter in a unique character name...\n\r\n\r"
              "Character's Name --> ")
        << name(link);
    door.type("Gandalf\r");
    EXPECT_EQ(door.read_until("[Y/N]: "),
              "Gandalf\n\rYour New Name Will Be:  Gandalf\n\r\n\rIs this Correct [Y/N]: ");
    door.type("Y\r");
    EXPECT_EQ(door.read_until("(Y/[N]) : "),
              "Y\n\r"
              "Days Until Re-Roll -> 60\n\r"
              "Last Character on  -> Nobody\n\r"
              "Time Limit         -> 30\n\r"
              "Games Left Today   -> 3\n\r"
              "Jousts Left Today  -> 3\n\r"
              "Fights Left Today  -> 20\n\r"
              "\n\r\n\r"
              "Do You Want To Play The Tharnviks Lottery (Y/[N]) : ");
    door.type("N\r");
    EXPECT_EQ(door.read_until("--> "), "N\n\r\n\r\n\r[29] Cross Roads [H - Help ? - Menu] --> ");
    door.type("*\r");
    EXPECT_EQ(door.wait(), 0) << name(link);
    // Only the echo of '*' is left that no read_until consumed, so the door prints nothing more on
    // quitting.
    EXPECT_EQ(door.received(), "*\n\r");

    character_rec table[kSlots];
    game.characters(table);
    EXPECT_EQ(text_of(table[1].name), "Gandalf");
    EXPECT_EQ(text_of(table[1].username), "JOHN SMITH");
    EXPECT_EQ(table[1].inuse, 1);
    EXPECT_EQ(table[0].inuse, 89);
    std::string config = read_whole_file(game.dir + "/config.inf");
    // config.inf is 37 bytes, with the new character's name as a zero-padded field starting at
    // offset 2.
    ASSERT_EQ(config.size(), 37u);
    EXPECT_EQ(config.substr(2, 8), std::string("Gandalf\0", 8));
    // The bank file is 160 bytes; the mall test reads it as one double balance per slot.
    EXPECT_EQ(read_whole_file(game.dir + "/bank.inf").size(), 160u);
    EXPECT_NE(read_whole_file(game.dir + "/userlog.asc").find("Gandalf\r\n"), std::string::npos);

    if (link == Link::kPty) {
      termios after{};
      tcgetattr(door.slave_fd(), &after);
      EXPECT_EQ(after.c_lflag, cooked.c_lflag) << "the pty's settings are restored";
      EXPECT_EQ(after.c_iflag, cooked.c_iflag);
      EXPECT_EQ(after.c_oflag, cooked.c_oflag);
    }
  }
}

TEST(DoorEndToEnd, ReturningCallerWithoutColourReceivesNoEscapeByte) {
  Game game;
  game.add_caller(6, "JOHN SMITH");
  write_whole_file(game.dir + "/PCBOARD.SYS", pcboard("JOHN SMITH", 'N'));
  // The drop file sets graphics to 'N'. Nothing sent during the login, the "p" screen or the quit
  // may contain an ESC byte.
  DoorProcess door(kDoor, {"PCB", game.dir + "/PCBOARD.SYS", "NO"}, game.dir, Link::kSocket);
  std::string all = door.read_until("(Y/[N]) : ");
  // A bare Return takes the lottery's default answer, No.
  door.type("\r");
  all += door.read_until("--> ");
  door.type("p\r");
  all += door.read_until("-More-");
  door.type("\r");
  all += door.read_until("Cross Roads [H - Help ? - Menu] --> ");
  door.type("*\r");
  EXPECT_EQ(door.wait(), 0);
  all += door.received();
  EXPECT_NE(all.find("Spell #24 --> 0"), std::string::npos);
  EXPECT_EQ(all.find('\x1b'), std::string::npos);
  character_rec table[kSlots];
  game.characters(table);
  // One finished call adds 1 to both the daily and the total play counts.
  EXPECT_EQ(table[6].timestoday, 1);
  EXPECT_EQ(table[6].timesplayed, 1);
}

TEST(DoorEndToEnd, GamesLimitRefusesTheNextCall) {
  Game game;
  game.add_caller(2, "JOHN SMITH");
  character_rec table[kSlots];
  game.characters(table);
  // Three games already played today: the login shows -1 games left and refuses the call, yet
  // timestoday stays 3 and the exit code is still 0.
  table[2].timestoday = 3;
  game.save(table);
  write_whole_file(game.dir + "/DORINFO1.DEF", dorinfo("1"));
  DoorProcess door(kDoor, {"QBBS", game.dir + "/DORINFO1.DEF", "NO"}, game.dir, Link::kSocket);
  EXPECT_EQ(door.wait(), 0);
  std::string out = door.received();
  EXPECT_NE(out.find("Games Left Today   -> \x1b[36m-1\n\r"), std::string::npos);
  EXPECT_NE(out.find("Sorry, you have used up all of your games today\n\r"), std::string::npos);
  game.characters(table);
  EXPECT_EQ(table[2].timestoday, 3);
}

TEST(DoorEndToEnd, HangingUpAtTheTownPromptSavesTheGremlinMark) {
  // Both links. Hanging up marks the caller's slot; slot 4, cleared by add_caller, stays 0, so
  // only the caller's own slot gets the mark.
  for (Link link : {Link::kSocket, Link::kPty}) {
    Game game;
    game.add_caller(5, "JOHN SMITH", true);
    write_whole_file(game.dir + "/DORINFO1.DEF", dorinfo("1"));
    DoorProcess door(kDoor, {"QBBS", game.dir + "/DORINFO1.DEF", "NO"}, game.dir, link);
    ASSERT_NE(door.read_until("(Y/[N]) : "), "") << name(link);
    door.type("n\r");
    ASSERT_NE(door.read_until("--> "), "") << name(link);
    door.hang_up();
    EXPECT_EQ(door.wait(), 0) << name(link);
    character_rec table[kSlots];
    game.characters(table);
    EXPECT_EQ(table[5].gremlinmark, 1) << name(link);
    EXPECT_EQ(table[4].gremlinmark, 0) << name(link);
  }
}

TEST(DoorEndToEnd, TerminateSavesWithoutTheGremlinMark) {
  Game game;
  game.add_caller(5, "JOHN SMITH", true);
  write_whole_file(game.dir + "/DORINFO1.DEF", dorinfo("1"));
  DoorProcess door(kDoor, {"QBBS", game.dir + "/DORINFO1.DEF", "NO"}, game.dir, Link::kSocket);
  ASSERT_NE(door.read_until("(Y/[N]) : "), "");
  door.type("n\r");
  ASSERT_NE(door.read_until("--> "), "");
  // SIGTERM at the same prompt saves the call but, unlike a hang-up, leaves the mark clear.
  kill(door.pid(), SIGTERM);
  EXPECT_EQ(door.wait(), 0);
  character_rec table[kSlots];
  game.characters(table);
  EXPECT_EQ(table[5].gremlinmark, 0);
  EXPECT_EQ(table[5].timestoday, 1) << "the call was saved";
}

// A caller walks from the town into the mall, buys a weapon, deposits gold at
// the mall's teller, goes back to the town and quits: the files hold the new
// weapon, the gold left and the balance.
TEST(DoorEndToEnd, BuyingInTheMallAndBankingThere) {
  Game game;
  game.add_caller(4, "JOHN SMITH", true);
  character_rec table[kSlots];
  game.characters(table);
  // Starting from 5000 gold, depositing 2500 and ending with 1500 means the dagger cost 1000.
  table[4].gold = 5000;
  game.save(table);
  write_whole_file(game.dir + "/DORINFO1.DEF", dorinfo("0"));
  DoorProcess door(kDoor, {"QBBS", game.dir + "/DORINFO1.DEF", "NO"}, game.dir, Link::kSocket);
  // Each pair is text to wait for and then an answer. An empty answer types a bare Return; nullptr
  // types nothing, so the next text is read from the same output.
  const std::pair<const char*, const char*> steps[] = {
      {"(Y/[N]) : ", "n"},
      {"Cross Roads [H - Help ? - Menu] --> ", "s"},
      {"The unicorn awaits your decision --> ", "a"},
      {"Stock Boy is awaiting --> ", "2"},
      {"Buy Which Weapon Item [? - List] --> ", "c"},
      {"Is this what you want (Y/N) --> ", "y"},
      {"Wise Choice!!\n\r\n\rBuy Which Weapon Item [? - List] --> ", ""},
      {"Stock Boy is awaiting --> ", ""},
      {"The unicorn awaits your decision --> ", "q"},
      {"Which Transaction Please --> ", "1"},
      {"Do you want to Deposit ALL (y/[N]) -> ", "n"},
      {"How much do you wish to deposit --> ", "2500"},
      {"Depositing $2,500 Gold Pieces...\n\r", nullptr},
      {"You Have $2,600 Gold Pieces In Your Account\n\r"
       "You Are Holding $1,500 Gold Pieces!!\n\r\n\r",
       nullptr},
      {"Which Transaction Please --> ", "3"},
      {"The unicorn awaits your decision --> ", ""},
      {"Returning to the streets...\n\r\n\r[", nullptr},
      {"Cross Roads [H - Help ? - Menu] --> ", "*"},
  };
  // Each step waits for its text, then types its answer (none when null).
  for (const auto& [text, answer] : steps) {
    ASSERT_NE(door.read_until(text), "") << text;
    if (answer != nullptr) door.type(std::string(answer) + "\r");
  }
  EXPECT_EQ(door.wait(), 0);

  game.characters(table);
  EXPECT_EQ(text_of(table[4].weapon), "Dagger");
  EXPECT_EQ(table[4].weaponnumber, 3);
  EXPECT_EQ(table[4].weaponstrength, 11);
  EXPECT_EQ(table[4].weaponagility, 11);
  EXPECT_EQ(table[4].weapondice, 2);
  EXPECT_EQ(table[4].weaponplus, 5);
  EXPECT_EQ(double(table[4].gold), 1500.0);
  std::string bank = read_whole_file(game.dir + "/bank.inf");
  ASSERT_EQ(bank.size(), 160u);
  double balances[kSlots];
  std::memcpy(balances, bank.data(), sizeof balances);
  // 2500 added to the 100 already in the account; slot 3's unchanged 100 shows that other balances
  // are left alone.
  EXPECT_EQ(balances[4], 2600.0);
  EXPECT_EQ(balances[3], 100.0);
}

std::string fixture(const std::string& name) {
  // Drop files saved as each BBS writes them, kept under the source tree.
  return std::string(ORVEK_SOURCE_DIR) + "/tests/fixtures/dropfiles/" + name;
}

// Each BBS's DOOR32.SYS plays a whole call for a new caller: on the socket the
// door inherits when line 1 says telnet and line 2 names one, else on standard
// input and output.
TEST(DoorEndToEnd, EachDoor32FilePlaysAWholeCall) {
  struct Case {
    const char* file;
    Link link;
    int socket;  // kInheritedSocket: the descriptor line 2 names
    const char* username;
  } cases[] = {
      {"synchronet-stdio-DOOR32.SYS", Link::kSocket, -1, "John Smith"},
      {"synchronet-socket-DOOR32.SYS", Link::kInheritedSocket, 23, "John Smith"},
      {"mystic110-DOOR32.SYS", Link::kPty, -1, "John Smith"},
      {"mystic110-local-DOOR32.SYS", Link::kPty, -1, "Jane Sysop"},
      {"wwiv-DOOR32.SYS", Link::kSocket, -1, "JOHN SMITH"},
      {"enigma-DOOR32.SYS", Link::kSocket, -1, "John Smith"},
  };
  for (const Case& c : cases) {
    Game game;
    DoorProcess door(kDoor, {"DOOR32", fixture(c.file), "NO"}, game.dir, c.link, {"TERM=xterm"},
                     DoorProcess::Errors::kFile, DoorProcess::User::kSame, c.socket);
    ASSERT_TRUE(door.expect_shown("Character's Name --> ")) << c.file;
    door.type("Gandalf\r");
    ASSERT_TRUE(door.expect_shown("Is this Correct [Y/N]: ")) << c.file;
    door.type("Y\r");
    std::string login = door.read_until("(Y/[N]) : ");
    // Every fixture leads to a 30-minute limit, printed in colour.
    EXPECT_NE(login.find("Time Limit         -> \x1b[36m30\n\r"), std::string::npos)
        << c.file << ": 30 minutes, in colour";
    door.type("N\r");
    ASSERT_TRUE(door.expect_shown("Cross Roads [H - Help ? - Menu] --> ")) << c.file;
    door.type("*\r");
    EXPECT_EQ(door.wait(), 0) << c.file;
    character_rec table[kSlots];
    game.characters(table);
    // The username is kept as the file spells it, so its case differs between fixtures.
    EXPECT_EQ(text_of(table[1].username), c.username) << c.file;
    EXPECT_EQ(text_of(table[1].name), "Gandalf") << c.file;
    // Quitting with '*' leaves the mark clear; only a hang-up sets it.
    EXPECT_EQ(table[1].gremlinmark, 0) << c.file << ": quit, not hung up";
  }
}

TEST(DoorEndToEnd, HangingUpAnInheritedSocketSavesTheGremlinMark) {
  Game game;
  game.add_caller(4, "John Smith", true);
  // Same as the town-prompt hang-up, but the caller's line is the socket the door inherited at
  // descriptor 23.
  DoorProcess door(kDoor, {"DOOR32", fixture("synchronet-socket-DOOR32.SYS"), "NO"}, game.dir,
                   Link::kInheritedSocket, {}, DoorProcess::Errors::kFile, DoorProcess::User::kSame, 23);
  ASSERT_NE(door.read_until("(Y/[N]) : "), "");
  door.type("n\r");
  ASSERT_NE(door.read_until("--> "), "");
  door.hang_up();
  EXPECT_EQ(door.wait(), 0);
  character_rec table[kSlots];
  game.characters(table);
  EXPECT_EQ(table[4].gremlinmark, 1);
  EXPECT_EQ(table[4].timestoday, 1) << "the call was saved";
  EXPECT_EQ(table[3].gremlinmark, 0);
}

// A socket the BBS holds at descriptor `number` while doors start, so that they
// inherit it there: the door's end of a connected pair, or a socket that carries
// no caller. REQUIRES: `number` is not open in this process.
class BbsSocket {
 public:
  enum Kind { kConnected, kListening, kDatagram };
  explicit BbsSocket(int number, Kind kind = kConnected) : number_(number) {
    // Fails the test if the descriptor is already open, since dup2 would silently close whatever
    // is there.
    EXPECT_EQ(fcntl(number, F_GETFD), -1) << "descriptor " << number << " is in use";
    int fd = -1;
    if (kind == kConnected) {
      int fds[2];
      // Both ends carry close-on-exec. The door receives only the dup2 copy, which has no
      // close-on-exec flag, while the caller's end stays in the test.
      EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
      fd = fds[0];
      caller_ = fds[1];
    } else {
      fd = socket(AF_UNIX, (kind == kListening ? SOCK_STREAM : SOCK_DGRAM) | SOCK_CLOEXEC, 0);
    }
    if (kind == kListening) {
      sa_family_t autobind = AF_UNIX;  // the family alone: a fresh abstract name
      EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&autobind), sizeof autobind), 0);
      EXPECT_EQ(listen(fd, 1), 0);
    }
    EXPECT_EQ(dup2(fd, number), number);  // the copy is inherited
    // Only the numbered copy remains open.
    close(fd);
  }
  ~BbsSocket() {
    close(number_);
    if (caller_ >= 0) close(caller_);
  }
  // The caller types `bytes` on the socket (kConnected).
  void caller_types(const std::string& bytes) const {
    EXPECT_EQ(write(caller_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // What was typed on the socket and nobody has read yet.
  std::string unread() const {
    std::string bytes;
    char chunk[256];
    // MSG_DONTWAIT makes the loop stop at the first empty read, so this returns only what is
    // already queued and never blocks.
    for (ssize_t n; (n = recv(number_, chunk, sizeof chunk, MSG_DONTWAIT)) > 0;) bytes.append(chunk, n);
    return bytes;
  }

 private:
  int number_;
  int caller_ = -1;
};

// WWIV writes comm type 0 with the socket it keeps reading itself (it pumps the
// caller to the door's standard input), and the time left in seconds: every key
// arrives on standard input, the socket is never read, and the call gets WWIV's
// eight minutes.
TEST(DoorEndToEnd, WwivChainLosesNoKeyAndKeepsWwivsTime) {
  Game game;
  game.add_caller(2, "JOHN BROWN", true);
  BbsSocket wwiv(29);
  wwiv.caller_types("what WWIV reads");
  write_whole_file(game.dir + "/door32.sys",
                   "0\n29\n38400\nWWIV 5.9.0\n4\nJohn Brown Real\nJOHN BROWN\n10\n480\n1\n1\n");
  DoorProcess door(kDoor, {"DOOR32", game.dir + "/door32.sys", "NO"}, game.dir, Link::kSocket);
  std::string login = door.read_until("(Y/[N]) : ");
  EXPECT_NE(login.find("Time Limit         -> \x1b[36m8\n\r"), std::string::npos) << login;
  door.type("N\r");
  const std::string town = "Cross Roads [H - Help ? - Menu] --> ";
  ASSERT_TRUE(door.expect_shown(town));
  // Twelve "%" commands, each a full round trip through standard input. Had the door read socket
  // 29, the queued text would be gone by the check at the end.
  for (int i = 0; i < 12; ++i) {
    door.type("%\r");
    ASSERT_NE(door.read_until("Current Time Is "), "") << "command " << i + 1;
    ASSERT_TRUE(door.expect_shown(town)) << "command " << i + 1;
  }
  door.type("*\r");
  EXPECT_EQ(door.wait(), 0);
  EXPECT_EQ(wwiv.unread(), "what WWIV reads") << "the door never read WWIV's socket";
  EXPECT_EQ(door.errors(), "") << "comm type 0 with a socket is no fault";
}

// A DOOR32.SYS handle that is a listening or a datagram socket carries no caller:
// the call plays on standard input and output, and the sysop's standard error
// says why the handle was not used (never the caller's line, where standard
// error is that too).
TEST(DoorEndToEnd, ADoor32HandleThatCarriesNoCallerIsReportedAndTheCallPlays) {
  struct Case {
    const char* name;
    BbsSocket::Kind kind;
    Link link;
    DoorProcess::Errors errors;
    const char* why;
  } cases[] = {
      {"listening", BbsSocket::kListening, Link::kSocket, DoorProcess::Errors::kFile,
       "socket 31 is listening for connections, not connected to a caller"},
      {"datagram", BbsSocket::kDatagram, Link::kSocket, DoorProcess::Errors::kFile,
       "socket 31 is not a stream socket (a datagram socket, perhaps)"},
      {"listening, standard error on the caller's pty", BbsSocket::kListening, Link::kPty,
       DoorProcess::Errors::kLink, nullptr},
  };
  for (const Case& c : cases) {
    Game game;
    BbsSocket bbs(31, c.kind);
    const std::string path = game.dir + "/DOOR32.SYS";
    write_whole_file(path, "2\n31\n38400\nTest BBS\n1\nJohn Smith\nJohn Smith\n10\n45\n1\n1\n");
    DoorProcess door(kDoor, {"DOOR32", path, "NO"}, game.dir, c.link, {"TERM=xterm"}, c.errors);
    ASSERT_TRUE(door.expect_shown("Character's Name --> ")) << c.name;
    door.type("Gandalf\r");
    ASSERT_TRUE(door.expect_shown("Is this Correct [Y/N]: ")) << c.name;
    door.type("Y\r");
    ASSERT_NE(door.read_until("(Y/[N]) : "), "") << c.name;
    door.type("N\r");
    ASSERT_TRUE(door.expect_shown("Cross Roads [H - Help ? - Menu] --> ")) << c.name;
    door.type("*\r");
    EXPECT_EQ(door.wait(), 0) << c.name;
    // transcript() is the caller's side of the call. The "Sysop -->" notice never appears there,
    // even in the third case, where standard error is the caller's pty and so no exact text is
    // checked.
    EXPECT_EQ(door.transcript().find("Sysop -->"), std::string::npos) << c.name;
    if (c.why) {
      EXPECT_EQ(door.errors(), "Sysop --> " + path + " line 2: " + c.why +
                                   "; the caller is taken on standard input and output\n\r")
          << c.name;
    }
    character_rec table[kSlots];
    game.characters(table);
    EXPECT_EQ(text_of(table[1].name), "Gandalf") << c.name;
  }
}

// The sysop's console of a remote session on its own terminal: the status bar is
// drawn there and Alt-X typed there ends the call.
TEST(DoorEndToEnd, SysopConsoleDeviceForARemoteSession) {
  Game game;
  write_whole_file(game.dir + "/DORINFO1.DEF", dorinfo("1"));
  int master = -1, slave = -1;
  // A 25 × 80 pty stands in for the sysop's terminal; ORVEK_CONSOLE names its slave side and the
  // test reads the master.
  winsize size{25, 80, 0, 0};
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
  std::string device = ptsname(master);
  DoorProcess door(kDoor, {"QBBS", game.dir + "/DORINFO1.DEF", "NO"}, game.dir, Link::kSocket,
                   {"ORVEK_CONSOLE=" + device, "TERM=xterm", "LANG=C.UTF-8"});
  std::string caller = door.read_until("Character's Name --> ");
  ASSERT_NE(caller, "");
  std::string console;
  // Up to 100 polls of 100 ms each, waiting for the status bar's "Exit Door Immediately".
  for (int i = 0; i < 100 && console.find("Exit Door Immediately") == std::string::npos; ++i) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char chunk[4096];
    ssize_t n = read(master, chunk, sizeof chunk);
    if (n > 0) console.append(chunk, static_cast<size_t>(n));
  }
  EXPECT_NE(console.find("Exit Door Immediately"), std::string::npos);
  // ESC followed by x is how Alt-X arrives from a terminal.
  ASSERT_EQ(write(master, "\x1bx", 2), 2);
  EXPECT_EQ(door.wait(), 0);
  character_rec table[kSlots];
  game.characters(table);
  // The call ended at the name prompt, so slot 1 is still free.
  EXPECT_EQ(table[1].inuse, 0) << "the call ended before the character was made";
  EXPECT_EQ(caller.find("Exit Door"), std::string::npos) << "the caller never sees the console";
  close(master);
  close(slave);
}

// A local session whose terminal goes away saves and ends, without the gremlins.
TEST(DoorEndToEnd, LocalTerminalClosingEndsTheCall) {
  Game game;
  game.add_caller(3, "Jane Sysop", true);
  // A drop file for a local session; the session's pty is then hung up while the lottery question
  // is on screen.
  write_whole_file(game.dir + "/DORINFO1.DEF",
                   "BBS\r\nJane\r\nSysop\r\nCOM0\r\n0 BAUD,N,8,1\r\n0\r\nJane\r\nSysop\r\nTown\r\n"
                   "1\r\n50\r\n60\r\n");
  DoorProcess door(kDoor, {"QBBS", game.dir + "/DORINFO1.DEF", "NO"}, game.dir, Link::kPty,
                   {"TERM=xterm", "LANG=C.UTF-8"});
  ASSERT_NE(door.read_until("Lottery"), "");
  door.hang_up();
  EXPECT_EQ(door.wait(), 0);
  character_rec table[kSlots];
  game.characters(table);
  EXPECT_EQ(table[3].timestoday, 1) << "the call was saved";
  // Closing a local terminal saves the call without marking the slot.
  EXPECT_EQ(table[3].gremlinmark, 0);
}

// Returns the number after `label` in `screen` (commas skipped), -1 when absent.
double figure_after(const std::string& screen, const std::string& label) {
  size_t at = screen.find(label);
  if (at == std::string::npos) return -1;
  std::string digits;
  for (size_t i = at + label.size(); i < screen.size(); ++i) {
    char ch = screen[i];
    if (ch == ',') continue;
    // Spaces before the first digit and commas anywhere are skipped; any other character,
    // including a decimal point, ends the figure. For example, "$96,775 Gold" gives 96775.
    if ((ch < '0' || ch > '9') && !(ch == ' ' && digits.empty())) break;
    if (ch != ' ') digits += ch;
  }
  return digits.empty() ? -1 : std::stod(digits);
}

// One call through the temple, the exchange, the vote and the casino: the files
// afterwards hold what the screens said.
TEST(DoorEndToEnd, TempleExchangeVoteAndCasinoInOneCall) {
  Game game;
  game.add_caller(6, "JOHN SMITH", true);
  character_rec table[kSlots];
  game.characters(table);
  character_rec& me = table[6];
  me.level = 5;
  me.experience = 0;
  // The holdings checked later are 100000 - 3725 for the training, plus 500 for the results screen
  // at level 5 (5 × 100).
  me.gold = 100000;
  me.strength = 40;
  me.intelligence = 10;
  me.wisdom = 10;
  game.save(table);
  std::string cfg_bytes = read_whole_file(game.dir + "/tharnvik.cfg");
  ASSERT_EQ(cfg_bytes.size(), sizeof(cfg_rec));
  cfg_rec cfg;
  std::memcpy(&cfg, cfg_bytes.data(), sizeof cfg);
  set_text(cfg.votequestion, "Which road?");
  const char* answers[5] = {"North", "South", "East", "West", "Stay"};
  for (int k = 0; k < 5; ++k) set_text(cfg.votechoices[k], answers[k]);
  write_whole_file(game.dir + "/tharnvik.cfg", std::string(reinterpret_cast<char*>(&cfg), sizeof cfg));
  const int16_t votes_before[5] = {4, 0, 1, 0, 2};
  // Five 16-bit counts in 10 bytes, 7 votes in all; one more vote makes the results total 8.
  write_whole_file(game.dir + "/vote.rec", std::string(reinterpret_cast<const char*>(votes_before), 10));
  float limit = 10000;
  write_whole_file(game.dir + "/THARNVIK.GBL", std::string(reinterpret_cast<char*>(&limit), 4));
  write_whole_file(game.dir + "/DORINFO1.DEF", dorinfo("0"));

  DoorProcess door(kDoor, {"QBBS", game.dir + "/DORINFO1.DEF", "NO"}, game.dir, Link::kSocket);
  const std::string town = "Cross Roads [H - Help ? - Menu] --> ";
  ASSERT_NE(door.read_until("(Y/[N]) : "), "");
  door.type("N\r");
  ASSERT_NE(door.read_until(town), "");

  door.type("T\r");
  std::string temple = door.read_until("Which Would You Like To Raise --> ");
  EXPECT_NE(temple.find("Merlin whispers, 'You need $3726 Gold Pieces"), std::string::npos);
  door.type("1\r");
  // Training is given a longer wait than the default.
  std::string training = door.read_until("-More-", 20000);
  double gain = figure_after(training, "Strength is Increased by ");
  // The strength gain varies from call to call, so only its range is checked and it is carried
  // into the later figures.
  EXPECT_TRUE(gain >= 4 && gain <= 6) << training;
  door.type("\r");
  ASSERT_NE(door.read_until(town), "");

  door.type("X\r");
  ASSERT_NE(door.read_until("type YES --> "), "");
  door.type("YES\r");
  std::string exchange = door.read_until("What do you want to raise --> ");
  EXPECT_EQ(figure_after(exchange, "1 -->  Strength         ["), 40 + gain);
  door.type("2\r");
  ASSERT_NE(door.read_until("raise your Intelligence --> "), "");
  door.type("1\r");
  std::string offer = door.read_until("How much do you wish to use  --> ");
  EXPECT_NE(offer.find("You can trade up to "), std::string::npos);
  // Trading 3 points raises intelligence from 10 to 13 and costs 5 strength, as the checks after
  // the call show.
  door.type("3\r");
  EXPECT_NE(door.read_until(town).find("As you wish "), std::string::npos);

  door.type("V\r");
  ASSERT_NE(door.read_until("Which --> "), "");
  door.type("1\r");
  std::string question = door.read_until("Which # --> ");
  EXPECT_NE(question.find("Which road?\n\r\n\r1) North\n\r2) South\n\r"), std::string::npos);
  door.type("2\r");
  std::string results = door.read_until("Press Return to Continue\n\r");
  door.type("\r");
  ASSERT_NE(door.read_until(town), "");

  door.type("G\r");
  std::string casino = door.read_until("Room # --> ");
  EXPECT_EQ(figure_after(casino, "You Are Holding $"), 100000 - 3725 + 500)
      << "the temple's price and the vote's reward";
  door.type("1\r");
  ASSERT_NE(door.read_until("Place your bet [0 quits] --> "), "");
  door.type("500\r");
  ASSERT_NE(door.read_until("Which One Lord --> "), "");
  door.type("1\r");
  std::string spin = door.read_until("Place your bet [0 quits] --> ");
  // Exactly one of the won and lost lines must appear; the expected holdings follow whichever it
  // was.
  bool won = spin.find("You won $ 500 Gold Pieces!") != std::string::npos;
  EXPECT_NE(won, spin.find("You lost $ 500 Gold Pieces!") != std::string::npos) << spin;
  door.type("0\r");
  casino = door.read_until("Room # --> ");
  double holding = figure_after(casino, "You Are Holding $");
  EXPECT_EQ(holding, 100000 - 3725 + 500 + (won ? 500 : -500));
  door.type("5\r");
  ASSERT_NE(door.read_until(town), "");
  door.type("*\r");
  EXPECT_EQ(door.wait(), 0);

  game.characters(table);
  EXPECT_EQ(double(table[6].gold), holding);
  EXPECT_EQ(table[6].strength, 40 + gain - 5);
  EXPECT_EQ(table[6].intelligence, 13);
  std::string votes = read_whole_file(game.dir + "/vote.rec");
  ASSERT_EQ(votes.size(), 10u);
  int16_t counts[5];
  std::memcpy(counts, votes.data(), sizeof counts);
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(counts[k], votes_before[k] + (k == 1 ? 1 : 0)) << k;
    // Each answer's count on the results screen must equal its count saved in vote.rec.
    EXPECT_EQ(figure_after(results, std::string(answers[k]) + " --> "), counts[k]) << results;
  }
  EXPECT_EQ(figure_after(results, "Totals                                      --> "), 8);
}

// A DORINFO1.DEF whose caller is named `first` `last`.
std::string dorinfo_for(const std::string& first, const std::string& last) {
  return "Test BBS\r\nJane\r\nSysop\r\nCOM1\r\n38400 BAUD,N,8,1\r\n0\r\n" + first + "\r\n" +
         last + "\r\nTown\r\n1\r\n50\r\n45\r\n";
}

// Creates a character named `name` for a new caller, declines the lottery and
// quits from the town.
void create_character_and_quit(DoorProcess& door, const std::string& name) {
  // On failure, the whole transcript is printed to show where the call went.
  ASSERT_NE(door.read_until("Character's Name --> "), "") << door.transcript();
  door.type(name + "\r");
  ASSERT_NE(door.read_until("Is this Correct [Y/N]: "), "");
  door.type("Y\r");
  ASSERT_NE(door.read_until("(Y/[N]) : "), "");
  door.type("n\r");
  ASSERT_NE(door.read_until("--> "), "");
  door.type("*\r");
  EXPECT_EQ(door.wait(), 0);
}

// Every free slot and the sysop's slot 0 carry the owner "Tharnviks": a BBS user
// of that name is a new caller like any other.
TEST(DoorEndToEnd, ACallerNamedTharnviksGetsANewCharacterNotTheSysops) {
  Game game;
  write_whole_file(game.dir + "/DORINFO1.DEF", dorinfo_for("Tharnviks", ""));
  character_rec before[kSlots];
  game.characters(before);
  DoorProcess door(kDoor, {"QBBS", game.dir + "/DORINFO1.DEF", "NO"}, game.dir, Link::kSocket);
  create_character_and_quit(door, "Newcomer");
  character_rec after[kSlots];
  game.characters(after);
  // Slot 0 is compared byte for byte: a caller whose BBS name matches the owner's name on free
  // slots must leave it untouched.
  EXPECT_EQ(std::memcmp(&after[0], &before[0], sizeof after[0]), 0) << "the sysop's slot";
  EXPECT_EQ(text_of(after[1].name), "Newcomer");
  EXPECT_EQ(text_of(after[1].username), "Tharnviks");
  EXPECT_EQ(after[1].inuse, 1);
}

// Slot 0 is found by the sysop's own BBS name, as sysop.txt gives it, and by no
// other name.
TEST(DoorEndToEnd, TheSysopsOwnBbsNamePlaysTheSysopsCharacter) {
  Game game;
  // sysop.txt holds the name whose caller plays slot 0. Logging in with it goes straight to the
  // lottery, with no new character made.
  write_whole_file(game.dir + "/sysop.txt", "Jane Doe\r\n");
  write_whole_file(game.dir + "/DORINFO1.DEF", dorinfo_for("Jane", "Doe"));
  DoorProcess door(kDoor, {"QBBS", game.dir + "/DORINFO1.DEF", "NO"}, game.dir, Link::kSocket);
  std::string login = door.read_until("(Y/[N]) : ");
  ASSERT_NE(login, "") << door.transcript();
  EXPECT_EQ(login.find("Character's Name"), std::string::npos) << "no new character";
  door.type("n\r");
  ASSERT_NE(door.read_until("--> "), "");
  door.type("*\r");
  EXPECT_EQ(door.wait(), 0);
  character_rec table[kSlots];
  game.characters(table);
  EXPECT_EQ(table[0].timestoday, 1);
  EXPECT_EQ(table[1].inuse, 0);
  config_rec config{};
  std::string bytes = read_whole_file(game.dir + "/config.inf");
  std::memcpy(&config, bytes.data(), sizeof config);
  // The last-character field then reads "Lord Sysop".
  EXPECT_EQ(text_of(config.lastcharacter), "Lord Sysop");
}

// A free slot carries the gremlin mark of a new game; the caller who takes it has
// never dropped the line, and the night must not rob them.
TEST(DoorEndToEnd, ANewCallerNeverInheritsAGremlinMark) {
  Game game;
  character_rec table[kSlots];
  game.characters(table);
  // A new game leaves free slot 1 marked; the slot taken by a new caller must come out clear, with
  // 300 gold.
  ASSERT_EQ(table[1].gremlinmark, 1) << "as newgame leaves a free slot";
  write_whole_file(game.dir + "/DORINFO1.DEF", dorinfo("1"));
  DoorProcess door(kDoor, {"QBBS", game.dir + "/DORINFO1.DEF", "NO"}, game.dir, Link::kSocket);
  create_character_and_quit(door, "Newcomer");
  game.characters(table);
  EXPECT_EQ(text_of(table[1].name), "Newcomer");
  EXPECT_EQ(table[1].gremlinmark, 0);
  EXPECT_EQ(double{table[1].gold}, 300.0);
}

// Types Ctrl-C and Ctrl-\ at the door over and over until it has ended, as a
// caller hammering the keys while the door saves. Returns its exit code.
int flood_with_interrupts(DoorProcess& door) {
  for (int i = 0; i < 2000; ++i) {
    door.type("\x03\x1c\x03\x1c");
    // After each burst, wait(2) returns -1 while the door still runs and its exit code once it has
    // ended.
    int code = door.wait(2);
    if (code != -1) return code;
  }
  // After 2000 bursts, waits without a limit.
  return door.wait();
}

// No file but the game's own: no temporary file of a save is left.
std::vector<std::string> leftovers(const std::string& dir) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::string name = entry.path().filename().string();
    // Any name containing ".tmp" counts as a leftover from a save.
    if (name.find(".tmp") != std::string::npos) found.push_back(name);
  }
  return found;
}

// On a pty the door gives the terminal back, where Ctrl-C and Ctrl-\ become
// signals; it does so only after its last save, and no keyboard signal ends it.
TEST(DoorEndToEnd, CtrlCFloodingTheEndOfACallNeverBreaksTheSave) {
  // Three rounds, because the keys may land at a different point of the save each time.
  for (int round = 0; round < 3; ++round) {
    Game game;
    game.add_caller(5, "JOHN SMITH", true);
    write_whole_file(game.dir + "/DORINFO1.DEF", dorinfo("1"));
    DoorProcess door(kDoor, {"QBBS", game.dir + "/DORINFO1.DEF", "NO"}, game.dir, Link::kPty);
    ASSERT_NE(door.read_until("(Y/[N]) : "), "");
    door.type("n\r");
    ASSERT_NE(door.read_until("--> "), "");
    door.type("*\r");
    EXPECT_EQ(flood_with_interrupts(door), 0) << "round " << round;
    character_rec table[kSlots];
    game.characters(table);
    EXPECT_EQ(table[5].timestoday, 1) << "the call was saved";
    EXPECT_EQ(leftovers(game.dir), std::vector<std::string>{});
  }
}

TEST(DoorEndToEnd, CtrlCFloodingAfterAltXNeverBreaksTheSave) {
  Game game;
  game.add_caller(5, "JOHN SMITH", true);
  write_whole_file(game.dir + "/DORINFO1.DEF", dorinfo("1"));
  int master = -1, slave = -1;
  winsize size{25, 80, 0, 0};
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
  DoorProcess door(kDoor, {"QBBS", game.dir + "/DORINFO1.DEF", "NO"}, game.dir, Link::kPty,
                   {"ORVEK_CONSOLE=" + std::string(ptsname(master)), "TERM=xterm"});
  ASSERT_NE(door.read_until("(Y/[N]) : "), "");
  door.type("n\r");
  ASSERT_NE(door.read_until("--> "), "");
  ASSERT_EQ(write(master, "\x1bx", 2), 2);  // the sysop's Alt-X
  EXPECT_EQ(flood_with_interrupts(door), 0);
  character_rec table[kSlots];
  game.characters(table);
  EXPECT_EQ(table[5].timestoday, 1) << "the call was saved";
  EXPECT_EQ(leftovers(game.dir), std::vector<std::string>{});
  close(master);
  close(slave);
}

// The exits of start-up (the games limit) save too.
TEST(DoorEndToEnd, CtrlCFloodingAtTheGamesLimitNeverBreaksTheSave) {
  Game game;
  game.add_caller(2, "JOHN SMITH", true);
  character_rec table[kSlots];
  game.characters(table);
  // Five games today. The refusal lowers the count to 3 and saves it while the keys keep arriving.
  table[2].timestoday = 5;
  game.save(table);
  write_whole_file(game.dir + "/DORINFO1.DEF", dorinfo("1"));
  DoorProcess door(kDoor, {"QBBS", game.dir + "/DORINFO1.DEF", "NO"}, game.dir, Link::kPty);
  ASSERT_NE(door.read_until("Sorry, you have used up all of your games today"), "");
  EXPECT_EQ(flood_with_interrupts(door), 0);
  game.characters(table);
  EXPECT_EQ(table[2].timestoday, 3) << "the lowered count was saved";
  EXPECT_EQ(leftovers(game.dir), std::vector<std::string>{});
}

}  // namespace
