// `make install PREFIX=...` into a temporary prefix, then a game set up and
// played from there as the guide tells a sysop, its nightly event, and the file
// Synchronet's door installer reads.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "data/gamefiles.h"
#include "data/gamelock.h"
#include "tests/support/door_process.h"

namespace {

namespace fs = std::filesystem;

// Runs `command` with /bin/sh; returns its exit code, -1 when it did not exit.
int shell(const std::string& command) {
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string in_quotes(const std::string& path) { return "'" + path + "'"; }

class InstallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/orvek-install-XXXXXX";
    root_ = mkdtemp(pattern);
    prefix_ = root_ + "/prefix";
    game_ = root_ + "/game";
    fs::create_directories(game_);
  }
  void TearDown() override { fs::remove_all(root_); }

  std::string bin(const std::string& program) const { return prefix_ + "/bin/" + program; }

  // Installs into prefix_.
  void install() {
    ASSERT_EQ(shell("make -s -C " + in_quotes(ORVEK_SOURCE_DIR) + " install PREFIX=" + in_quotes(prefix_) +
                    " BUILD=" + in_quotes(ORVEK_BINARY_DIR) + " JOBS=2 >/dev/null"),
              0);
  }

  // Installs, then sets up a game in game_ with the installed programs and screens.
  void install_and_set_up() {
    install();
    std::string in_game = "cd " + in_quotes(game_) + " && ";
    ASSERT_EQ(shell(in_game + "printf 'Sysop\\n' | " + in_quotes(bin("newgame")) + " >/dev/null"), 0);
    ASSERT_EQ(shell(in_game + in_quotes(bin("monsters")) + " >/dev/null"), 0);
    ASSERT_EQ(shell(in_game + in_quotes(bin("gameconfig")) + " --init >/dev/null"), 0);
    ASSERT_EQ(shell(in_game + "cp " + in_quotes(prefix_) + "/share/orvek/* ."), 0);
  }

  std::string root_, prefix_, game_;
};

TEST_F(InstallTest, PutsEverythingInPlaceAndAGameRunsFromThere) {
  install_and_set_up();
  for (const char* program : {"ORVEK", "orvek-replay", "newgame", "monsters", "gameconfig",
                              "dailymaint", "reupdate", "gamecheck", "gamelocked", "orvek-nightly"}) {
    struct stat info {};
    ASSERT_EQ(stat(bin(program).c_str(), &info), 0) << program;
    EXPECT_TRUE(info.st_mode & S_IXUSR) << program;
  }
  EXPECT_EQ(shell("cd " + in_quotes(game_) + " && " + in_quotes(bin("gamecheck")) + " >/dev/null"), 0)
      << "the installed game is sound";
  for (const char* screen : {"orvekm.ans", "orvekm.asc", "tharnvik.doc"}) {
    EXPECT_EQ(read_whole_file(prefix_ + "/share/orvek/" + screen),
              read_whole_file(std::string(ORVEK_SOURCE_DIR) + "/assets/" + screen));
  }
  for (const char* guide : {"README.md", "sysop.md", "port-notes.md"}) {
    EXPECT_TRUE(fs::exists(prefix_ + "/share/doc/orvek/" + guide)) << guide;
  }

  write_whole_file(game_ + "/DORINFO1.DEF",
                   "BBS\r\nJane\r\nSysop\r\nCOM1\r\n38400 BAUD,N,8,1\r\n0\r\nJOHN\r\nSMITH\r\nTown\r\n"
                   "0\r\n50\r\n45\r\n");
  DoorProcess door(bin("ORVEK"), {"QBBS", "DORINFO1.DEF", "NO"}, game_, DoorProcess::Link::kSocket);
  ASSERT_NE(door.read_until("Character's Name --> "), "");
  door.type("Installed\r");
  ASSERT_NE(door.read_until("[Y/N]: "), "");
  door.type("Y\r");
  ASSERT_NE(door.read_until("(Y/[N]) : "), "");
  door.type("N\r");
  EXPECT_NE(door.read_until("[D] The Magic Castle"), "") << "the installed menu screen";
  ASSERT_NE(door.read_until("] --> "), "");
  door.type("*\r");
  EXPECT_EQ(door.wait(), 0);
  character_rec table[kSlots];
  std::string world = read_whole_file(game_ + "/charac.inf");
  ASSERT_EQ(world.size(), sizeof table);
  std::memcpy(table, world.data(), sizeof table);
  EXPECT_EQ(text_of(table[1].name), "Installed");

  ASSERT_EQ(shell("cd " + in_quotes(game_) + " && " + in_quotes(bin("gameconfig")) +
                  " --sysop-name=Jane >/dev/null"),
            0);
  EXPECT_EQ(shell(in_quotes(bin("orvek-nightly")) + " " + in_quotes(game_) + " >/dev/null"), 0);
  std::vector<fs::path> backups;
  for (const auto& entry : fs::directory_iterator(game_ + "/backups")) backups.push_back(entry.path());
  ASSERT_EQ(backups.size(), 1u);
  EXPECT_EQ(read_whole_file((backups[0] / "charac.inf").string()), world)
      << "the world as it was before dailymaint";
  for (const char* kept : {"bank.inf", "config.inf", "vote.rec", "monster.inf", "tharnvik.cfg",
                           "THARNVIK.GBL", "sysop.txt", "orvekm.ans", "orvekm.asc", "tharnvik.doc"}) {
    EXPECT_TRUE(fs::exists(backups[0] / kept)) << kept;
  }
  EXPECT_NE(read_whole_file(game_ + "/charac.inf"), world) << "dailymaint ran";
}

// One section of an INI file: its name ("" for the keys before the first
// section) and its keys, in lower case as Synchronet matches them.
struct IniSection {
  std::string name;
  std::map<std::string, std::string> keys;
};

std::string trimmed(const std::string& text) {
  size_t start = text.find_first_not_of(" \t\r");
  if (start == std::string::npos) return "";
  return text.substr(start, text.find_last_not_of(" \t\r") - start + 1);
}

std::string lower(std::string text) {
  for (char& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return text;
}

// Reads `text` as the INI files Synchronet's installer reads: a line is blank, a
// comment (";"), a section "[name]" or "key = value", blanks around names and
// values ignored, keys matched without regard to case. Returns the sections in
// order, the root first, or sets `error` to the first line that is none of these,
// or to a section or a key given twice.
std::vector<IniSection> parse_ini(const std::string& text, std::string& error) {
  std::vector<IniSection> sections(1);
  std::istringstream lines(text);
  int number = 0;
  for (std::string line; std::getline(lines, line);) {
    ++number;
    line = trimmed(line);
    if (line.empty() || line[0] == ';') continue;
    const std::string where = "line " + std::to_string(number) + " \"" + line + "\"";
    if (line[0] == '[') {
      if (line.back() != ']' || line.size() < 3) {
        error = where + ": no section name";
        return {};
      }
      std::string name = line.substr(1, line.size() - 2);
      for (const IniSection& section : sections) {
        if (lower(section.name) == lower(name)) {
          error = where + ": the section again";
          return {};
        }
      }
      sections.push_back({name, {}});
      continue;
    }
    size_t equals = line.find('=');
    std::string key = equals == std::string::npos ? "" : lower(trimmed(line.substr(0, equals)));
    if (key.empty()) {
      error = where + ": neither a section nor key = value";
      return {};
    }
    if (!sections.back().keys.emplace(key, trimmed(line.substr(equals + 1))).second) {
      error = where + ": the key again";
      return {};
    }
  }
  return sections;
}

// The sections whose name begins with `kind` ("prog:", "event:").
std::vector<IniSection> sections_of(const std::vector<IniSection>& sections, const std::string& kind) {
  std::vector<IniSection> found;
  for (const IniSection& section : sections) {
    if (lower(section.name).rfind(kind, 0) == 0) found.push_back(section);
  }
  return found;
}

// The value of an installer expression such as "XTRN_MULTIUSER | XTRN_NATIVE",
// from the constants of Synchronet's sbbsdefs.js it may name; -1 for a name the
// installer would not know.
long sbbs_value(const std::string& expression) {
  static const std::map<std::string, long> kConstants = {
      {"XTRN_MULTIUSER", 1L << 0}, {"XTRN_STDIO", 1L << 2},  {"XTRN_STARTUPDIR", 1L << 6},
      {"XTRN_NATIVE", 1L << 14},   {"XTRN_SH", 1L << 18},    {"XTRN_DOOR32", 12},
  };
  long value = 0;
  std::istringstream terms(expression);
  for (std::string term; std::getline(terms, term, '|');) {
    auto found = kConstants.find(trimmed(term));
    if (found == kConstants.end()) return -1;
    value |= found->second;
  }
  return value;
}

// The program a command line runs (its first word) and the rest of it.
std::pair<std::string, std::string> command_of(const std::string& cmd) {
  size_t blank = cmd.find(' ');
  if (blank == std::string::npos) return {cmd, ""};
  return {cmd.substr(0, blank), cmd.substr(blank + 1)};
}

bool executable(const std::string& path) { return access(path.c_str(), X_OK) == 0 && fs::is_regular_file(path); }

// Synchronet's own installer (jsexec install-xtrn) adds the door, with DOOR32.SYS,
// a native program on the socket Synchronet hands it, for several nodes, and the
// nightly event, from the install-xtrn.ini that `make install` puts beside the
// screens; its command lines name the programs it installed.
TEST_F(InstallTest, SynchronetInstallerFileNamesTheInstalledPrograms) {
  install();
  const std::string text = read_whole_file(prefix_ + "/share/orvek/install-xtrn.ini");
  ASSERT_NE(text, "") << "installed beside the screens";
  EXPECT_EQ(text.find('@'), std::string::npos) << "every placeholder filled in";
  std::string error;
  std::vector<IniSection> sections = parse_ini(text, error);
  ASSERT_EQ(error, "");
  ASSERT_FALSE(sections.empty());
  EXPECT_EQ(sections[0].keys["name"], "ORVEK");
  EXPECT_FALSE(sections[0].keys["desc"].empty());

  std::vector<IniSection> progs = sections_of(sections, "prog:");
  ASSERT_EQ(progs.size(), 1u);
  IniSection& door = progs[0];
  EXPECT_LE(door.name.size() - 5, 8u) << "an internal code of at most 8 characters";
  EXPECT_LE(door.keys["name"].size(), 40u);
  EXPECT_LE(door.keys["cmd"].size(), 63u) << "Synchronet's longest command line";
  auto [program, arguments] = command_of(door.keys["cmd"]);
  EXPECT_EQ(program, prefix_ + "/bin/ORVEK");
  EXPECT_TRUE(executable(program)) << program;
  EXPECT_EQ(arguments, "DOOR32 %f NO") << "the drop file's path from Synchronet";
  EXPECT_EQ(sbbs_value(door.keys["type"]), 12) << "DOOR32.SYS";
  EXPECT_EQ(sbbs_value(door.keys["settings"]), (1L << 0) | (1L << 14))
      << "several nodes at once, a native program, the caller on its socket (no standard I/O)";

  std::vector<IniSection> events = sections_of(sections, "event:");
  ASSERT_EQ(events.size(), 1u);
  IniSection& nightly = events[0];
  EXPECT_LE(nightly.name.size() - 6, 8u);
  EXPECT_LE(nightly.keys["cmd"].size(), 63u);
  auto [event_program, event_arguments] = command_of(nightly.keys["cmd"]);
  EXPECT_EQ(event_program, prefix_ + "/bin/orvek-nightly");
  EXPECT_TRUE(executable(event_program)) << event_program;
  EXPECT_EQ(event_arguments, ".") << "the game directory is the event's start-up directory";
  EXPECT_EQ(nightly.keys["days"], "127") << "every day of the week";
  int time = std::stoi(nightly.keys["time"]);
  EXPECT_TRUE(time >= 0 && time < 24 * 60) << "minutes after midnight";
  EXPECT_EQ(sbbs_value(nightly.keys["settings"]), 1L << 14) << "a native program";
}

// The nightly script beside a stand-in dailymaint that records its run and
// exits with `code`.
struct NightlyCase {
  const char* name;
  int dailymaint_code;
  bool backup_fails;
  bool game_locked;  // another program holds the game directory's lock throughout
  int exit_code;
  bool dailymaint_ran;
};

TEST_F(InstallTest, NightlyScriptPassesOnDailymaintsExitCodeAndKeepsTheNewestBackups) {
  const NightlyCase cases[] = {
      {"dailymaint succeeds", 0, false, false, 0, true},
      {"dailymaint fails", 3, false, false, 3, true},
      {"the backup fails: the world is left alone", 0, true, false, 1, false},
      {"the lock is never free: no copy, the world is left alone", 0, false, true, 1, false},
      {"a third backup: the oldest goes", 0, false, false, 0, true},
  };
  std::string tools = root_ + "/tools";
  fs::create_directories(tools);
  fs::copy_file(std::string(ORVEK_SOURCE_DIR) + "/scripts/orvek-nightly", tools + "/orvek-nightly");
  fs::copy_file(built_program("utils/gamelocked"), tools + "/gamelocked");
  write_whole_file(game_ + "/CHARAC.INF", "the world");
  std::string backups_made = root_ + "/backups";
  fs::path first_backup;
  for (const NightlyCase& c : cases) {
    write_whole_file(tools + "/dailymaint",
                     "#!/bin/sh\necho ran >> ran.txt\nexit " + std::to_string(c.dailymaint_code) + "\n");
    fs::permissions(tools + "/dailymaint", fs::perms::owner_all);
    fs::remove(game_ + "/ran.txt");
    std::string backups = c.backup_fails ? game_ + "/CHARAC.INF/nowhere" : backups_made;
    std::unique_ptr<GameLock> other_program;
    if (c.game_locked) {
      fs::path here = fs::current_path();
      fs::current_path(game_);
      other_program = std::make_unique<GameLock>(0);
      fs::current_path(here);
      ASSERT_TRUE(other_program->held());
    }
    std::ptrdiff_t backups_before =
        c.game_locked ? std::distance(fs::directory_iterator(backups_made), {}) : 0;
    int code = shell("sh " + in_quotes(tools + "/orvek-nightly") + " " + in_quotes(game_) + " " + in_quotes(backups) +
                     " 2 2>/dev/null");
    EXPECT_EQ(code, c.exit_code) << c.name;
    EXPECT_EQ(fs::exists(game_ + "/ran.txt"), c.dailymaint_ran) << c.name;
    if (c.game_locked) {
      other_program.reset();
      EXPECT_EQ(std::distance(fs::directory_iterator(backups_made), {}), backups_before) << c.name;
    }
    if (first_backup.empty()) first_backup = fs::directory_iterator(backups_made)->path();
  }
  int kept = 0;
  for (const auto& entry : fs::directory_iterator(backups_made)) {
    ++kept;
    EXPECT_EQ(read_whole_file((entry.path() / "CHARAC.INF").string()), "the world");
  }
  EXPECT_EQ(kept, 2) << "three backups made, two kept";
  EXPECT_FALSE(fs::exists(first_backup));
}

}  // namespace
