/*
 * Checks how the door reads each drop file and opens the caller's line, using fixtures named for
 * BBS programs and small files built in place. Each test makes a CallHarness, writes or names a
 * drop file, and runs the same Read and Convert pair that openall would, often followed by
 * OpenCommPort, through call.run. The tests expect -1 from that run where the call goes on, and
 * the exit code where the call is ended. Session and device state are globals, so cases set PATH,
 * BBSTYPE and environment settings before reading, and call read_door_settings after changing a
 * setting.
 */
#include "door/dropfiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

#include "door/devices.h"
#include "door/session.h"
#include "door/settings.h"
#include "door/sysop.h"
#include "tests/support/call_harness.h"
#include "tests/support/unprivileged.h"

namespace {

// Fixtures live under the source tree named by ORVEK_SOURCE_DIR, so the tests find them from any
// working directory.
std::string fixture(const std::string& name) {
  return std::string(ORVEK_SOURCE_DIR) + "/tests/fixtures/dropfiles/" + name;
}

// Reads a drop file as openall does, without opening the port.
int read_drop_file(CallHarness& call, const std::string& bbstype, const std::string& path) {
  // PATH is what the read functions open, and BBSTYPE is what a later OpenCommPort checks to
  // choose the DOOR32 way of opening the line.
  session.BBSTYPE = bbstype;
  session.PATH = path;
  return call.run([&] {
    if (bbstype == "PCB") {
      ReadPCBoard_Sys();
      ConvertPCBoard_Sys();
    } else if (bbstype == "DOOR32") {
      ReadDoor32Sys();
      ConvertDoor32Sys();
    } else {
      ReadQBBSFile();
      ConvertQBBSFile();
    }
  });
}

// Every fixture gives 30 minutes, colour and port 1, so only the name, the local flag and the
// speed vary; for PCB the speed is the first five characters of the connect field at offset 18.
TEST(DropFiles, TodaysBbsFilesReadAsASysopExpects) {
  struct Case {
    const char* file;
    const char* bbstype;
    const char* username;
    int16_t local;
    const char* baud;
  } cases[] = {
      {"synchronet-PCBOARD.SYS", "PCB", "John Smith", 0, "Telne"},
      {"synchronet-native-DORINFO1.DEF", "QBBS", "JOHN SMITH", 0, "38400"},
      {"wwiv-DORINFO1.DEF", "QBBS", "JOHN SMITH", 0, "38400"},
      {"wwiv-local-DORINFO1.DEF", "QBBS", "JOHN SMITH", 1, "Local"},
      {"mystic110-DORINFO1.DEF", "QBBS", "John Smith", 0, "38400"},
      {"mystic110-local-DORINFO1.DEF", "QBBS", "John Smith", 1, "Local"},
  };
  for (const Case& c : cases) {
    CallHarness call;
    session.timeleft = 0;
    EXPECT_EQ(read_drop_file(call, c.bbstype, fixture(c.file)), -1) << c.file;
    EXPECT_EQ(session.username, c.username) << c.file;
    EXPECT_EQ(session.DisplayName, c.username) << c.file;
    EXPECT_EQ(session.timeleft, 30) << c.file;
    // Thirty minutes end 30 × 60 = 1800 seconds after the harness's start time.
    EXPECT_EQ(session.endtime, CallHarness::kStart + 1800) << c.file;
    EXPECT_EQ(session.color, 1) << c.file;
    EXPECT_EQ(session.local, c.local) << c.file;
    EXPECT_EQ(session.DisplayBaud, c.baud) << c.file;
    if (c.local == 0) {
      EXPECT_EQ(session.ComPort, '1') << c.file;
    }
  }
}

TEST(DropFiles, PcboardFields) {
  CallHarness call;
  read_drop_file(call, "PCB", fixture("synchronet-PCBOARD.SYS"));
  // The node comes from byte 111, and the port setup comes from the five-character speed at offset
  // 13 as trimmed by pcb_port_speed.
  EXPECT_EQ(session.node, 1);
  EXPECT_EQ(session.portsetup, "38400");
}

// Builds a PCBOARD.SYS of at least 128 blanks, with each field at the offset ConvertPCBoard_Sys
// reads: graphics at 11, port speed at 13, connect at 18, logon time at 56, name at 84, minutes at
// 109 and 110, node at 111 and port digit at 125.
std::string pcboard(const std::string& port_speed, const std::string& connect, const std::string& name,
                    int16_t minutes, char graphics = 'Y', size_t size = 128) {
  std::string bytes(std::max<size_t>(size, 128), ' ');
  bytes[11] = graphics;
  bytes.replace(13, 5, port_speed);
  bytes.replace(18, 5, connect);
  bytes.replace(56, 5, "20:15");
  bytes.replace(84, 25, name);
  // Minutes are stored low byte first: 2700 is 0x0A8C, written as 0x8C then 0x0A, and
  // ConvertPCBoard_Sys joins them back into 2700.
  bytes[109] = static_cast<char>(minutes & 0xFF);
  bytes[110] = static_cast<char>((minutes >> 8) & 0xFF);
  bytes[111] = 2;
  bytes[125] = '2';
  // Above 128 bytes, the extra blanks are never read, because ReadPCBoard_Sys asks for only
  // pcb2.size() bytes.
  return bytes.substr(0, size);
}

TEST(DropFiles, PcboardVariants) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string username;
    const char* setup;
    int16_t local;
    int16_t minutes;
    int16_t color;
  } cases[] = {
      {"blank padded", pcboard("2400 ", "2400 ", std::string("Ann Lee") + std::string(18, ' '), 20),
       "Ann Lee", "2400", 0, 20, 1},
      {"nul padded name", pcboard("19200", "19200", std::string("Ann Lee") + std::string(18, '\0'), 20),
       "Ann Lee", "19200", 0, 20, 1},
      {"300 baud", pcboard("300  ", "300  ", std::string(25, 'x'), 5, 'N'), std::string(25, 'x'),
       "300", 0, 5, 0},
      {"local", pcboard("38400", "Local", std::string("Sysop") + std::string(20, ' '), 60),
       "Sysop", "38400", 1, 30, 1},
      {"seconds instead of minutes", pcboard("38400", "38400", "Ann" + std::string(22, '\0'), 2700),
       "Ann", "38400", 0, 30, 1},
      {"144 bytes", pcboard("2400 ", "2400 ", "Ann" + std::string(22, ' '), 10, 'Y', 144), "Ann",
       "2400", 0, 10, 1},
      {"short file", std::string("xx"), "", "", 0, 0, 0},
      {"empty file", std::string(), "", "", 0, 0, 0},
  };
  // "300  " loses its blank at the fifth position and then at the fourth, giving "300". The short
  // and empty files leave the rest of pcb2 zero, so the name, setup and minutes come out empty or
  // 0. The PCB reader never refuses a call with 0 minutes, so run still returns -1.
  for (const Case& c : cases) {
    CallHarness call;
    call.write_file("PCBOARD.SYS", c.bytes);
    EXPECT_EQ(read_drop_file(call, "PCB", call.dir() + "/PCBOARD.SYS"), -1) << c.name;
    EXPECT_EQ(session.username, c.username) << c.name;
    EXPECT_EQ(session.portsetup, c.setup) << c.name;
    EXPECT_EQ(session.local, c.local) << c.name;
    // Where the field gives more than 30 minutes (60, and 2700), the case expects 30.
    EXPECT_EQ(session.timeleft, c.minutes) << c.name;
    EXPECT_EQ(session.color, c.color) << c.name;
  }
}

std::string dorinfo(const std::string& port, const std::string& speed, const std::string& graphics,
                    const std::string& minutes) {
  return "BBS\nJane\nSysop\n" + port + "\n" + speed + "\n0\nAnn\nLee\nTown\n" + graphics + "\n100\n" +
         minutes + "\n";
}

TEST(DropFiles, DorinfoVariants) {
  struct Case {
    const char* name;
    std::string bytes;
    int16_t local;
    const char* baud;
    char port;
    int16_t color;
  } cases[] = {
      {"com2", dorinfo("COM2", "2400 BAUD,N,8,1", "1", "20"), 0, "2400", '2', 1},
      {"com0", dorinfo("COM0", "2400 BAUD,N,8,1", "0", "20"), 1, "Local", '0', 0},
      {"speed line starting with L", dorinfo("COM1", "LOCAL", "0", "20"), 1, "Local", '1', 0},
      {"speed alone", dorinfo("COM1", "57600", "2", "20"), 0, "57600", '1', 1},
      {"long lines", dorinfo("COM1" + std::string(300, 'x'), std::string(300, '9'), "1", "20"), 0,
       "99999", '1', 1},
  };
  for (const Case& c : cases) {
    CallHarness call;
    call.write_file("DORINFO1.DEF", c.bytes);
    EXPECT_EQ(read_drop_file(call, "QBBS", call.dir() + "/DORINFO1.DEF"), -1) << c.name;
    EXPECT_EQ(session.username, "Ann Lee") << c.name;
    EXPECT_EQ(session.local, c.local) << c.name;
    EXPECT_EQ(session.DisplayBaud, c.baud) << c.name;
    EXPECT_EQ(session.ComPort, c.port) << c.name;
    EXPECT_EQ(session.color, c.color) << c.name;
  }
}

TEST(DropFiles, LongNamesFitTheirFields) {
  CallHarness call;
  std::string first(30, 'F'), last(30, 'L');
  call.write_file("DORINFO1.DEF", "BBS\nJ\nS\nCOM1\n2400\n0\n" + first + "\n" + last +
                                      "\nTown\n1\n0\n20\n");
  read_drop_file(call, "QBBS", call.dir() + "/DORINFO1.DEF");
  // name_in keeps 39 characters of "first last": 30 F's, a blank and 8 L's. The display name keeps
  // the first 25.
  EXPECT_EQ(session.username, first + " " + last.substr(0, 8)) << "39 characters, as stored";
  EXPECT_EQ(session.DisplayName, first.substr(0, 25));
}

TEST(DropFiles, DamagedDorinfoNeverCrashes) {
  const std::string cases[] = {"", "\n\n\n", std::string(5000, '\0'), std::string(3000, '\n'),
                               "a\rb\rc\r", std::string("COM\0\0\0", 6)};
  for (const std::string& bytes : cases) {
    CallHarness call;
    call.write_file("DORINFO1.DEF", bytes);
    EXPECT_EQ(read_drop_file(call, "QBBS", call.dir() + "/DORINFO1.DEF"), 0)
        << "no minutes left: refused";
    EXPECT_TRUE(CallHarness::screen_shows("Sorry, you have no more time left!!"));
  }
}

// Something in place of the drop file that is no regular file is reported at
// once: opening a FIFO for reading the ordinary way would wait for ever for a
// writer, before the door watches the caller's line.
TEST(DropFiles, ADropFileThatIsNoRegularFileIsReportedAtOnce) {
  alarm(60);  // a door that blocks fails the test instead of hanging it
  // DOOR32 reads through the same text path as QBBS, so these two types cover every reader.
  for (const char* bbstype : {"PCB", "QBBS"}) {
    for (const char* what : {"a FIFO", "a directory", "a device"}) {
      CallHarness call;
      const std::string path = call.dir() + "/DROP.SYS";
      if (std::string(what) == "a FIFO") {
        ASSERT_EQ(mkfifo(path.c_str(), 0666), 0);
      } else if (std::string(what) == "a directory") {
        std::filesystem::create_directory(path);
      } else {
        // A symbolic link to /dev/zero puts a character device in place without the privileges
        // that creating a device node needs.
        std::filesystem::create_symlink("/dev/zero", path);
      }
      // report_drop_file ends the call with 1 and names the path, with the reason from
      // platform::describe.
      EXPECT_EQ(read_drop_file(call, bbstype, path), 1) << bbstype << " " << what;
      EXPECT_TRUE(CallHarness::screen_shows("Sysop --> " + path + ": not a regular file"))
          << bbstype << " " << what;
    }
  }
  alarm(0);
}

TEST(DropFiles, AnUnreadableDropFileIsReportedWithTheCause) {
  std::string why;
  // A process with root's privileges reads a mode-0 file anyway, so the check runs through
  // run_unprivileged and is skipped where that gives no result; the lambda reports 0 only when
  // both the code and the message hold.
  std::optional<int> result = test_support::run_unprivileged(
      [] {
        CallHarness call;
        call.write_file("PCBOARD.SYS", std::string(128, ' '));
        const std::string path = call.dir() + "/PCBOARD.SYS";
        chmod(path.c_str(), 0);
        int code = read_drop_file(call, "PCB", path);
        bool shown =
            CallHarness::screen_shows("Sysop --> " + path + ": cannot be read (Permission denied)");
        return code == 1 && shown ? 0 : 1;
      },
      why);
  if (!result) GTEST_SKIP() << "permissions cannot be tried: " << why;
  EXPECT_EQ(*result, 0);
}

// A socket at descriptor `number`, as a BBS hands a DOOR32 door its caller: the
// door's end of a connected pair by default, or a socket that carries no caller.
// REQUIRES: `number` is not open in this process.
class InheritedSocket {
 public:
  // kConnected gives a caller at the other end, while kListening and kDatagram make sockets the
  // door must turn down.
  enum Kind { kConnected, kListening, kDatagram };
  explicit InheritedSocket(int number, Kind kind = kConnected) : number_(number) {
    // fcntl with F_GETFD returns -1 on a closed descriptor, so any other result means dup2 would
    // replace a descriptor in use.
    EXPECT_EQ(fcntl(number, F_GETFD), -1) << "descriptor " << number << " is in use";
    int fd = -1;
    if (kind == kConnected) {
      int fds[2];
      EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
      fd = fds[0];
      // The door's end goes to `number`, and the other end stays here as the caller, to read what
      // the door sends.
      caller_ = fds[1];
    } else if (kind == kListening) {
      fd = socket(AF_UNIX, SOCK_STREAM, 0);
      sa_family_t autobind = AF_UNIX;  // the family alone: a fresh abstract name
      EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&autobind), sizeof autobind), 0);
      EXPECT_EQ(listen(fd, 1), 0);
    } else {
      fd = socket(AF_UNIX, SOCK_DGRAM, 0);
    }
    // dup2 puts the socket at the chosen number, and the original descriptor is then closed,
    // leaving that number as the only reference.
    EXPECT_EQ(dup2(fd, number), number);
    close(fd);
  }
  ~InheritedSocket() {
    close(number_);
    if (caller_ >= 0) close(caller_);
  }
  int caller() const { return caller_; }

 private:
  int number_;
  int caller_ = -1;
};

// The local screen's rows as one text, each row 80 columns wide, so that a line
// the screen wrapped reads as written.
std::string whole_screen() {
  std::string text;
  for (int row = 1; row <= platform::Screen::kRows; ++row) {
    std::string line = devices.screen.text(row);
    text += line + std::string(platform::Screen::kColumns - line.size(), ' ');
  }
  return text;
}

// What the process writes to standard error while it lives.
class CapturedStderr {
 public:
  CapturedStderr() {
    char pattern[] = "/tmp/orvek-stderr-XXXXXX";
    // mkstemp fills in the XXXXXX and opens the file, and standard error is saved with dup before
    // dup2 points it at that file.
    file_ = mkstemp(pattern);
    path_ = pattern;
    saved_ = dup(STDERR_FILENO);
    dup2(file_, STDERR_FILENO);
  }
  ~CapturedStderr() {
    // Standard error is restored before the file is closed and unlinked, so later output goes
    // where it went before.
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    close(file_);
    unlink(path_.c_str());
  }
  std::string text() const {
    std::string bytes;
    char chunk[512];
    for (off_t at = 0;;) {
      // pread reads from an explicit offset, so the file position that the redirected writes have
      // moved does not matter.
      ssize_t n = pread(file_, chunk, sizeof chunk, at);
      if (n <= 0) return bytes;
      bytes.append(chunk, static_cast<size_t>(n));
      at += n;
    }
  }

 private:
  int file_ = -1;
  int saved_ = -1;
  std::string path_;
};

// Sets an environment variable for a scope; null unsets it.
class ScopedSetting {
 public:
  ScopedSetting(const char* name, const char* value) : name_(name) {
    // The last argument of setenv, 1, replaces any value already set.
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  // Leaving the scope unsets the variable, whatever value it held before.
  ~ScopedSetting() { unsetenv(name_); }

 private:
  const char* name_;
};

TEST(Door32, TodaysBbsFilesGiveNameTimeColourAndLine) {
  struct Case {
    const char* file;
    const char* username;
    const char* baud;
    int socket;      // the descriptor of line 2, open as a connected socket; -1: none
    bool on_socket;  // the caller is on that socket, not on standard input and output
  } cases[] = {
      // Comm type 0 and handle -1 for a telnet caller on standard input and output.
      {"synchronet-stdio-DOOR32.SYS", "John Smith", "38400", -1, false},
      {"synchronet-socket-DOOR32.SYS", "John Smith", "38400", 23, true},
      // Handle 0: the pty the door inherits as standard input.
      {"mystic110-DOOR32.SYS", "John Smith", "38400", -1, false},
      // Comm type 0 at the console is still no local session.
      {"mystic110-local-DOOR32.SYS", "Jane Sysop", "38400", -1, false},
      // Comm type 0 with the socket WWIV reads itself; 2640 seconds on line 9.
      {"wwiv-DOOR32.SYS", "JOHN SMITH", "38400", 29, false},
      // CR LF, handle -1 and a fixed number on line 9.
      {"enigma-DOOR32.SYS", "John Smith", "57600", -1, false},
  };
  for (const Case& c : cases) {
    CallHarness call;
    std::unique_ptr<InheritedSocket> socket;
    if (c.socket >= 0) socket = std::make_unique<InheritedSocket>(c.socket);
    EXPECT_EQ(read_drop_file(call, "DOOR32", fixture(c.file)), -1) << c.file;
    EXPECT_EQ(call.run([] { OpenCommPort(); }), -1) << c.file;
    EXPECT_EQ(session.username, c.username) << c.file;
    EXPECT_EQ(session.DisplayName, c.username) << c.file;
    EXPECT_EQ(session.timeleft, 30) << c.file;
    EXPECT_EQ(session.endtime, CallHarness::kStart + 1800) << c.file;
    EXPECT_EQ(session.color, 1) << c.file;
    EXPECT_EQ(session.local, 0) << c.file;
    EXPECT_EQ(session.node, 1) << c.file;
    EXPECT_EQ(session.DisplayBaud, c.baud) << c.file;
    ASSERT_TRUE(remote()) << c.file;
    // No case here has a handle that was meant to carry the caller and failed, so the sysop gets
    // no notice.
    EXPECT_FALSE(CallHarness::screen_shows("Sysop -->")) << c.file;
    if (c.on_socket) {
      EXPECT_EQ(devices.line->input_fd(), c.socket) << c.file;
      // Sending five bytes and reading them at the caller's end shows that output goes to the
      // inherited socket; got is zeroed so those bytes end as a C string.
      devices.line->send("hello");
      devices.line->flush();
      char got[8] = {};
      EXPECT_EQ(read(socket->caller(), got, sizeof got), 5) << c.file;
      EXPECT_STREQ(got, "hello");
    } else {
      // wwiv-DOOR32.SYS has socket 29 open with comm type 0, so this branch also shows an open
      // socket left alone.
      EXPECT_EQ(devices.line.get(), call.caller) << c.file << " on standard input and output";
    }
    // open_door32_line opens standard input and output only while devices.line is null, so the
    // line is released before the next case.
    devices.line.reset();
  }
}

std::string door32(const std::string& handle, const std::string& alias, const std::string& minutes,
                   const std::string& rest, const std::string& comm_type = "2",
                   const std::string& bbs = "BBS", const std::string& speed = "38400") {
  return comm_type + "\n" + handle + "\n" + speed + "\n" + bbs + "\n7\nAnn Lee\n" + alias + "\n50\n" +
         minutes + "\n" + rest;
}

TEST(Door32, Variants) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string username;
    int16_t minutes;
    int16_t color;
    int node;
  } cases[] = {
      {"blank and NUL padding", door32("-1", "Ann  \t", "20  ", "1\n3 \n") + std::string(40, '\0'),
       "Ann", 20, 1, 3},
      {"missing trailing lines", door32("-1", "Ann", "20", ""), "Ann", 20, 0, 0},
      {"blank alias: the real name", door32("-1", "   ", "20", "1\n1\n"), "Ann Lee", 20, 1, 1},
      {"ASCII", door32("-1", "Ann", "20", "0\n1\n"), "Ann", 20, 0, 1},
      {"AVATAR counts as ANSI", door32("-1", "Ann", "20", "2\n1\n"), "Ann", 20, 1, 1},
      {"long alias", door32("-1", std::string(50, 'a'), "20", "1\n1\n"), std::string(39, 'a'), 20, 1, 1},
      {"seconds past 16 bits", door32("-1", "Ann", "65536", "1\n1\n"), "Ann", 30, 1, 1},
      {"no socket by that number", door32("250", "Ann", "20", "1\n2\n"), "Ann", 20, 1, 2},
      {"not a number", door32("x", "Ann", "20", "x\nx\n"), "Ann", 20, 0, 0},
  };
  for (const Case& c : cases) {
    CallHarness call;
    call.write_file("DOOR32.SYS", c.bytes);
    EXPECT_EQ(read_drop_file(call, "DOOR32", call.dir() + "/DOOR32.SYS"), -1) << c.name;
    EXPECT_EQ(call.run([] { OpenCommPort(); }), -1) << c.name;
    EXPECT_EQ(session.username, c.username) << c.name;
    EXPECT_EQ(session.timeleft, c.minutes) << c.name;
    EXPECT_EQ(session.color, c.color) << c.name;
    EXPECT_EQ(session.node, c.node) << c.name;
    EXPECT_EQ(session.local, 0) << c.name;
    EXPECT_EQ(devices.line.get(), call.caller) << c.name;
  }
}

// The socket of line 2 carries the caller only where line 1 says telnet, or where
// the sysop says the BBS hands it over: a BBS that writes comm type 0 (WWIV) may
// be reading that socket itself, and two readers lose the caller's keys.
TEST(Door32, CommTypeDecidesWhetherTheSocketCarriesTheCaller) {
  struct Case {
    const char* comm_type;
    const char* handle;
    const char* setting;  // ORVEK_DOOR32_SOCKET; null: unset
    bool on_socket;
  } cases[] = {
      {"2", "40", nullptr, true},    {"0", "40", nullptr, false}, {"1", "40", nullptr, false},
      {"0", "40", "yes", true},      {"1", "40", "YES", true},    {"2", "40", "no", false},
      {"2", "-1", nullptr, false},   {"2", "0", nullptr, false},  {"0", "-1", "yes", false},
      {"x", "40", nullptr, false},
  };
  // A handle of 0 or below never uses the socket, whatever the setting. Otherwise yes or no
  // decides, in either case of letters, and when unset only comm type 2 does. "x" reads as comm
  // type 0.
  for (const Case& c : cases) {
    const std::string name = std::string("comm type ") + c.comm_type + ", handle " + c.handle +
                             ", ORVEK_DOOR32_SOCKET=" + (c.setting ? c.setting : "(unset)");
    CallHarness call;
    // Descriptor 40 is open in every case, so a wrong choice would show as input_fd 40.
    InheritedSocket socket(40);
    ScopedSetting setting("ORVEK_DOOR32_SOCKET", c.setting);
    // Settings are read again after the variable changes, so this case's value is the one in
    // force.
    read_door_settings();
    call.write_file("DOOR32.SYS", door32(c.handle, "Ann", "20", "1\n1\n", c.comm_type));
    ASSERT_EQ(read_drop_file(call, "DOOR32", call.dir() + "/DOOR32.SYS"), -1) << name;
    EXPECT_EQ(call.run([] { OpenCommPort(); }), -1) << name;
    ASSERT_TRUE(remote()) << name;
    if (c.on_socket) {
      EXPECT_EQ(devices.line->input_fd(), 40) << name;
    } else {
      EXPECT_EQ(devices.line.get(), call.caller) << name << ": standard input and output";
    }
    EXPECT_FALSE(CallHarness::screen_shows("Sysop -->")) << name << ": nothing to report";
  }
}

// A handle that should carry the caller and cannot is no reason to end the call:
// the caller is taken on standard input and output and the sysop is told why.
TEST(Door32, AHandleThatCarriesNoCallerIsReportedAndStandardIoUsed) {
  struct Case {
    const char* name;
    std::optional<InheritedSocket::Kind> kind;  // the socket at descriptor 41; none: closed
    const char* why;
  } cases[] = {
      {"listening", InheritedSocket::kListening,
       "socket 41 is listening for connections, not connected to a caller"},
      {"datagram", InheritedSocket::kDatagram, "socket 41 is not a stream socket (a datagram socket, perhaps)"},
      {"closed", std::nullopt, "descriptor 41 is not open"},
  };
  for (const Case& c : cases) {
    std::optional<InheritedSocket> socket;
    // The socket is made before the harness, and is left closed for the third case so that
    // descriptor 41 names nothing.
    if (c.kind) socket.emplace(41, *c.kind);
    CallHarness call;
    read_door_settings();
    call.write_file("DOOR32.SYS", door32("41", "Ann", "20", "1\n1\n"));
    const std::string path = call.dir() + "/DOOR32.SYS";
    ASSERT_EQ(read_drop_file(call, "DOOR32", path), -1) << c.name;
    // Capture starts after the drop file is read, so its text holds only what OpenCommPort writes.
    CapturedStderr errors;
    EXPECT_EQ(call.run([] { OpenCommPort(); }), -1) << c.name << ": the call goes on";
    EXPECT_EQ(devices.line.get(), call.caller) << c.name;
    const std::string notice =
        "Sysop --> " + path + " line 2: " + c.why + "; the caller is taken on standard input and output";
    // The notice goes to standard error and to the local screen, where whole_screen finds it even
    // though it spans rows, but not to the caller.
    EXPECT_EQ(errors.text(), notice + "\n\r") << c.name;
    EXPECT_NE(whole_screen().find(notice), std::string::npos) << c.name;
    EXPECT_EQ(call.caller->output(), "") << c.name << ": the caller never sees the notice";
  }
}

// Line 9 counts minutes, or seconds where the BBS of line 4 is WWIV (or the sysop
// says so); seconds are rounded down, and less than a minute is no time at all.
TEST(Door32, TimeLeftInMinutesOrSeconds) {
  struct Case {
    const char* bbs;
    const char* left;
    const char* setting;  // ORVEK_DOOR32_TIME; null: unset
    int16_t minutes;      // the call's minutes; 0: refused
  } cases[] = {
      {"WWIV 5.9.0", "480", nullptr, 8},
      {"WWIV 5.9.0", "2640", nullptr, 30},
      {"WWIV 5.9.0", "119", nullptr, 1},
      {"WWIV 5.9.0", "60", nullptr, 1},
      {"WWIV 5.9.0", "59", nullptr, 0},
      {"WWIV 5.9.0", "0", nullptr, 0},
      {"WWIV 5.9.0", "20", "minutes", 20},
      {"Synchronet BBS for Linux  Version 3.22a", "20", nullptr, 20},
      {"Mystic 1.10 A38", "480", "seconds", 8},
      {"Mystic 1.10 A38", "480", "SECONDS", 8},
      {"ENiGMA 0.0.14-beta", "546", nullptr, 30},
      {"A BBS after WWIV", "20", nullptr, 20},
      {"Mystic 1.10 A38", "45", "hours", 30},
  };
  for (const Case& c : cases) {
    const std::string name = std::string(c.bbs) + ", " + c.left + ", ORVEK_DOOR32_TIME=" +
                             (c.setting ? c.setting : "(unset)");
    CallHarness call;
    ScopedSetting setting("ORVEK_DOOR32_TIME", c.setting);
    read_door_settings();
    // Comm type 0 and handle -1 keep the socket out of these cases.
    call.write_file("DOOR32.SYS", door32("-1", "Ann", c.left, "1\n1\n", "0", c.bbs));
    int code = read_drop_file(call, "DOOR32", call.dir() + "/DOOR32.SYS");
    if (c.minutes == 0) {
      EXPECT_EQ(code, 0) << name;
      EXPECT_TRUE(CallHarness::screen_shows("Sorry, you have no more time left!!")) << name;
      continue;
    }
    EXPECT_EQ(code, -1) << name;
    EXPECT_EQ(session.timeleft, c.minutes) << name;
    // The end time follows the minutes: 8 minutes end at kStart + 480. Values above 30 minutes,
    // such as 2640 seconds (44 minutes) or 546 minutes, expect 30.
    EXPECT_EQ(session.endtime, CallHarness::kStart + 60 * c.minutes) << name;
  }
}

// DOOR32.SYS gives the speed as a number of any length: the status bar shows it
// whole, where PCBOARD.SYS's field keeps its five characters.
TEST(Door32, StatusBarShowsTheWholeSpeed) {
  struct Case {
    const char* speed;
    const char* shown;
  } cases[] = {{"115200", "(115200) - Ann"}, {"38400", "(38400) - Ann"}, {"  57600 baud", "(57600) - Ann"},
               {"", "() - Ann"}};
  // door32_speed_text skips leading blanks and stops at the next one: "  57600 baud" gives 57600,
  // and an empty line gives empty parentheses.
  for (const Case& c : cases) {
    CallHarness call;
    // The rest "1\n7\n" sets node 7, and the expected row begins with that 7.
    call.write_file("DOOR32.SYS", door32("-1", "Ann", "20", "1\n7\n", "2", "BBS", c.speed));
    ASSERT_EQ(read_drop_file(call, "DOOR32", call.dir() + "/DOOR32.SYS"), -1) << c.speed;
    DisplayBar();
    EXPECT_EQ(devices.screen.text(24).substr(0, 2 + std::string(c.shown).size()), std::string("7 ") + c.shown)
        << c.speed;
  }
}

TEST(Door32, NoTimeLeftRefusesTheCall) {
  // -70000 is held to the 16-bit minimum and an empty line reads as 0; each stays below one
  // minute.
  for (const char* minutes : {"0", "-5", "-70000", ""}) {
    CallHarness call;
    call.write_file("DOOR32.SYS", door32("-1", "Ann", minutes, "1\n1\n"));
    EXPECT_EQ(read_drop_file(call, "DOOR32", call.dir() + "/DOOR32.SYS"), 0) << minutes;
    EXPECT_TRUE(CallHarness::screen_shows("Sorry, you have no more time left!!")) << minutes;
    EXPECT_TRUE(CallHarness::screen_shows("Call back when your Sysop runs his/her Events!!"));
    // The call ends inside ReadDoor32Sys, so no line is left open.
    EXPECT_EQ(devices.line, nullptr);
  }
}

TEST(Door32, MissingFileEndsTheCall) {
  CallHarness call;
  // A missing DOOR32.SYS ends the call with 0, where a missing PCBOARD.SYS ends it with 1.
  EXPECT_EQ(read_drop_file(call, "DOOR32", call.dir() + "/DOOR32.SYS"), 0);
  EXPECT_TRUE(CallHarness::screen_shows("Sysop....Your PATH (" + call.dir() + "/DOOR32.SYS) was"));
}

TEST(OpenCommPort, SerialDeviceMappedByEnvironment) {
  CallHarness call;
  call.write_file("DORINFO1.DEF", dorinfo("COM2", "2400 BAUD,N,8,1", "1", "20"));
  read_drop_file(call, "QBBS", call.dir() + "/DORINFO1.DEF");
  std::string opened;
  long baud = 0;
  // A stub serial opener records the device and the speed, then fails with error 13, which
  // end_call passes on as the exit code.
  devices.open_serial_line = [&](const std::string& device, long speed, int& error) {
    opened = device;
    baud = speed;
    error = 13;
    return std::unique_ptr<platform::Line>();
  };
  setenv("ORVEK_COM2", "/dev/ttyS1", 1);
  int code = call.run([] { OpenCommPort(); });
  unsetenv("ORVEK_COM2");
  EXPECT_EQ(opened, "/dev/ttyS1");
  EXPECT_EQ(baud, 2400);
  // OpenCommPort appends N81 to the speed "2400", and atol reads 2400 from "2400N81".
  EXPECT_EQ(session.portsetup, "2400N81");
  EXPECT_EQ(session.com_str, "COM2");
  EXPECT_EQ(code, 13) << "the device's error is the exit code";
  EXPECT_TRUE(CallHarness::screen_shows("Can't Open Com Port"));
}

TEST(OpenCommPort, UnmappedPortUsesStandardInputAndOutput) {
  CallHarness call;
  call.write_file("DORINFO1.DEF", dorinfo("COM3", "2400 BAUD,N,8,1", "1", "20"));
  read_drop_file(call, "QBBS", call.dir() + "/DORINFO1.DEF");
  // No ORVEK_COM3 is set, so the line is standard input and output and the session is remote.
  EXPECT_EQ(call.run([] { OpenCommPort(); }), -1);
  EXPECT_TRUE(remote());
  EXPECT_EQ(session.com_str, "COM3");
}

TEST(OpenCommPort, LocalSessionOpensNothing) {
  CallHarness call;
  call.write_file("DORINFO1.DEF", dorinfo("COM0", "0 BAUD,N,8,1", "1", "20"));
  // COM0 makes the session local, so OpenCommPort returns before opening anything.
  read_drop_file(call, "QBBS", call.dir() + "/DORINFO1.DEF");
  call.run([] { OpenCommPort(); });
  EXPECT_FALSE(remote());
  EXPECT_EQ(devices.line, nullptr);
}

}  // namespace
