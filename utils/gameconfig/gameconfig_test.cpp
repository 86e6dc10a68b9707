// The built `gameconfig` program run in a temporary game directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "data/gamefiles.h"
#include "data/orvek_settings.h"
#include "data/test_support.h"

namespace {

using test_support::file_exists;
using test_support::GameDir;
using test_support::read_raw;
using test_support::write_raw;

// The real built executable, found through the ORVEK_BINARY_DIR macro, so each test goes through
// main, the exit code and the streams.
const char* const kProgram = ORVEK_BINARY_DIR "/utils/gameconfig";

// What one run left behind; the tests compare its streams whole or search them for a piece of a
// message.
struct Outcome {
  int code = -1;  // -1 when it did not exit normally
  std::string out;
  std::string err;
};

// Runs gameconfig with `args` in the working directory, standard input empty
// (not a terminal), collecting standard output and standard error.
Outcome gameconfig(const std::vector<std::string>& args) {
  // The empty first string gives an empty standard input that is no terminal, so a run without
  // arguments prints the usage instead of opening the menu.
  test_support::ProgramResult result =
      test_support::run_program(kProgram, std::filesystem::current_path().string(), {"", args});
  return {result.exit_code, result.output, result.errors};
}

// The "name = value" lines of --show.
std::map<std::string, std::string> shown(const std::string& text) {
  std::map<std::string, std::string> values;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    size_t equals = line.find(" = ");
    // Skips the # notes print_settings writes for missing files, and any line that is no setting.
    if (line.empty() || line[0] == '#' || equals == std::string::npos) continue;
    // The name ends at its first blank, so the padding is dropped: "max-bet          = 0 (no
    // maximum)" gives max-bet and "0 (no maximum)".
    std::string name = line.substr(0, line.find(' '));
    values[name] = line.substr(equals + 3);
  }
  return values;
}

// Every file of the directory with its bytes, but the lock file.
std::map<std::string, std::string> snapshot(const GameDir& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    if (entry.path().filename() == kLockFile) continue;  // holds no data
    // Keyed by file name, so comparing two snapshots catches a file created, removed or changed in
    // any byte.
    files[entry.path().filename().string()] = read_raw(entry.path().string());
  }
  return files;
}

// Every test starts in its own directory; the relative names such as kCfgFile are the files
// snapshot then reads there.
class GameconfigTest : public ::testing::Test {
 protected:
  // Makes the directory a game's: newgame has written charac.inf, nothing else.
  static void make_game() { write_raw(kCharacterFile, std::string(sizeof(character_rec) * kSlots, '\0')); }

  GameDir dir;
};

TEST_F(GameconfigTest, EveryFieldIsWrittenAndReadBack) {
  // The option, the value given, and the text --show prints for it: texts in quotes, inner quotes
  // left as they are.
  struct Value {
    const char* option;
    const char* value;
    const char* shown;
  };
  // Edge values: a negative number, 32767 at the top of the range, zero fights, an empty answer, a
  // text with quotes and one with angle brackets.
  const Value values[] = {
      {"adventure-value", "-12", "-12"},
      {"bulletin-path", "/srv/bbs/bull/", "\"/srv/bbs/bull/\""},
      {"rankings-name", "orvekrank", "\"orvekrank\""},
      {"slot-level", "4", "4"},
      {"games-per-day", "6", "6"},
      {"jousts-per-call", "32767", "32767"},
      {"fights-per-call", "0", "0"},
      {"casino-level", "9", "9"},
      {"vote-question", "Which beast is the worst?", "\"Which beast is the worst?\""},
      {"vote-answer-1", "The Troll", "\"The Troll\""},
      {"vote-answer-2", "The Gnome", "\"The Gnome\""},
      {"vote-answer-3", "", "\"\""},
      {"vote-answer-4", "The \"Leech\"", "\"The \"Leech\"\""},
      {"vote-answer-5", "King of Dead", "\"King of Dead\""},
      {"max-bet", "123456.5", "123456.5"},
      {"sysop-name", "Jane Q. Sysop", "\"Jane Q. Sysop\""},
      {"bbs-name", "The <Dragon's> Lair", "\"The <Dragon's> Lair\""},
      {"web-dir", "/var/www/bbs/realm", "\"/var/www/bbs/realm\""},
  };
  // --init first: without tharnvik.cfg a change to any of its settings would be refused.
  make_game();
  ASSERT_EQ(gameconfig({"--init"}).code, 0);
  std::vector<std::string> args;
  for (const Value& v : values) {
    args.push_back(std::string("--") + v.option);  // the "--name value" form
    args.push_back(v.value);
  }
  Outcome set = gameconfig(args);
  ASSERT_EQ(set.code, 0) << set.err;
  EXPECT_EQ(set.err, "");
  // One Saved line per written file, each naming its settings with the values as --show prints
  // them.
  EXPECT_EQ(set.out,
            "Saved tharnvik.cfg: adventure-value = -12, bulletin-path = \"/srv/bbs/bull/\", "
            "rankings-name = \"orvekrank\", slot-level = 4, games-per-day = 6, "
            "jousts-per-call = 32767, fights-per-call = 0, casino-level = 9, "
            "vote-question = \"Which beast is the worst?\", vote-answer-1 = \"The Troll\", "
            "vote-answer-2 = \"The Gnome\", vote-answer-3 = \"\", "
            "vote-answer-4 = \"The \"Leech\"\", vote-answer-5 = \"King of Dead\"\n"
            "Saved THARNVIK.GBL: max-bet = 123456.5\n"
            "Saved sysop.txt: sysop-name = \"Jane Q. Sysop\"\n"
            "Saved orvek.cfg: bbs-name = \"The <Dragon's> Lair\", web-dir = \"/var/www/bbs/realm\"\n")
        << "it confirms what it saved";

  Outcome show = gameconfig({"--show"});
  ASSERT_EQ(show.code, 0) << show.err;
  std::map<std::string, std::string> read_back = shown(show.out);
  // The size proves --show prints one line per setting and nothing more.
  EXPECT_EQ(read_back.size(), std::size(values));
  for (const Value& v : values) EXPECT_EQ(read_back[v.option], v.shown) << v.option;

  // The files themselves, through the game's own loaders.
  EXPECT_EQ(read_raw(kCfgFile).size(), sizeof(cfg_rec));
  // Read through the game's own loader, not through gameconfig, so a layout mistake cannot cancel
  // itself out.
  cfg_rec cfg{};
  ASSERT_TRUE(load_cfg(cfg));
  EXPECT_EQ(cfg.adventurevalue, -12);
  EXPECT_STREQ(cfg.bulletinpath, "/srv/bbs/bull/");
  EXPECT_EQ(cfg.gamesperday, 6);
  EXPECT_EQ(cfg.joustspercall, 32767);
  EXPECT_EQ(cfg.fightspercall, 0);
  EXPECT_STREQ(cfg.votechoices[4], "King of Dead");
  // THARNVIK.GBL is four bytes, the bet alone, read back as a float.
  EXPECT_EQ(read_raw(kGambleFile).size(), 4u);
  float limit = 0;
  ASSERT_TRUE(load_gamble_limit(limit));
  // 123456.5 needs 18 significant bits, within a float's 24, so it is exact and can be compared
  // with ==.
  EXPECT_EQ(limit, 123456.5f);
  // sysop.txt is the name and a CR LF line end, nothing more.
  EXPECT_EQ(read_raw(kSysopFile), "Jane Q. Sysop\r\n");
  // key=value lines with LF ends, web-dir before bbs-name though bbs-name was given first.
  EXPECT_EQ(read_raw(kOrvekSettingsFile), "web-dir=/var/www/bbs/realm\nbbs-name=The <Dragon's> Lair\n");
  ASSERT_EQ(read_raw(kCfgFile).size(), sizeof(cfg_rec)) << "tharnvik.cfg keeps its layout";
}

TEST_F(GameconfigTest, TheWebDirectoryCanBeEmptiedAndKeepsOtherLinesOfOrvekCfg) {
  make_game();
  // CR LF line ends, a comment line and a key gameconfig has no setting for.
  write_raw(kOrvekSettingsFile, "# the port's settings\r\nweb-dir=old\r\nfuture-key=kept\r\n");
  Outcome set = gameconfig({"--web-dir="});
  ASSERT_EQ(set.code, 0) << set.err;
  // Rewritten with LF ends: the comment and future-key stay where they were, web-dir is emptied in
  // its place, and the bbs-name key, absent before, is appended at the end.
  EXPECT_EQ(read_raw(kOrvekSettingsFile),
            "# the port's settings\nweb-dir=\nfuture-key=kept\nbbs-name=\n");
  // 81 characters, one past the 80 that fit.
  Outcome refused = gameconfig({"--bbs-name=" + std::string(81, 'b')});
  EXPECT_EQ(refused.code, 1);
  EXPECT_NE(refused.err.find("at most 80 fit"), std::string::npos) << refused.err;
  // A tab is a control character, refused like a line break.
  EXPECT_EQ(gameconfig({"--web-dir=a\tb"}).code, 1) << "no control character";
}

TEST_F(GameconfigTest, OneFieldChangedKeepsTheOthers) {
  // No make_game: the tharnvik.cfg --init writes is enough to make the directory a game's.
  ASSERT_EQ(gameconfig({"--init"}).code, 0);
  std::string before = read_raw(kCfgFile);
  ASSERT_EQ(gameconfig({"--casino-level=8"}).code, 0);
  std::string after = read_raw(kCfgFile);
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < before.size(); ++i) {
    // The byte after casinolevel is not compared, so the check holds whether the field is one byte
    // followed by padding or two bytes with 8 in the first.
    if (i == offsetof(cfg_rec, casinolevel)) {
      EXPECT_EQ(after[i], 8);
    } else if (i != offsetof(cfg_rec, casinolevel) + 1) {
      EXPECT_EQ(after[i], before[i]) << "byte " << i;
    }
  }
}

TEST_F(GameconfigTest, ABetAloneWritesOnlyTheGambleFile) {
  make_game();
  Outcome run = gameconfig({"--max-bet=0"});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out, "Saved THARNVIK.GBL: max-bet = 0 (no maximum)\n");
  // A bet touches only THARNVIK.GBL, so the missing-configuration check does not apply and
  // tharnvik.cfg is not created.
  EXPECT_FALSE(file_exists(kCfgFile));
  // Zero as a four-byte float is four zero bytes.
  EXPECT_EQ(read_raw(kGambleFile), std::string(4, '\0'));
  // max-bet padded to 16 columns, and 0 marked as no maximum.
  EXPECT_NE(gameconfig({"--show"}).out.find("max-bet          = 0 (no maximum)"),
            std::string::npos);
}

TEST_F(GameconfigTest, RefusedValuesWriteNothing) {
  struct Bad {
    std::string arg;
    const char* why;  // a piece of the message
  };
  // Every count setting must be 0 or more, so -1 and -20337 are refused though they fit a 16-bit
  // number.
  const Bad bad[] = {
      {"--games-per-day=32768", "outside -32768 to 32767"},
      {"--fights-per-call=-40000", "outside -32768 to 32767"},
      {"--games-per-day=-1", "-1 is negative"},
      {"--jousts-per-call=-20337", "-20337 is negative"},
      {"--fights-per-call=-5", "-5 is negative"},
      {"--rankings-name=../../etc/x", "not a plain file name"},
      {"--rankings-name=", "not a plain file name"},
      {"--sysop-name=" + std::string(40, 's'), "at most 39 fit"},
      {"--sysop-name=Jane ", "never starts or ends with a blank"},
      {"--slot-level=lots", "not a whole number"},
      {"--casino-level=", "not a whole number"},
      {"--jousts-per-call=2.5", "not a whole number"},
      {"--bulletin-path=" + std::string(19, 'p'),
       "at most 18 fit (the file's layout fixes the field). A longer directory: give a short "
       "symbolic link to it"},
      {"--rankings-name=" + std::string(13, 'r'), "at most 12 fit"},
      {"--vote-question=" + std::string(66, 'q'), "at most 65 fit"},
      {"--vote-answer-5=" + std::string(51, 'a'), "at most 50 fit"},
      {"--vote-answer-1=two\nlines", "control character"},
      {"--max-bet=nan", "not a finite number"},
      {"--max-bet=-inf", "not a finite number"},
      {"--max-bet=1e39", "beyond the range"},
      {"--max-bet=a lot", "not a number"},
  };
  // Once in an empty directory and once after --init: the message names the value either way,
  // since values are checked before the directory.
  for (bool installed : {false, true}) {
    if (installed) {
      ASSERT_EQ(gameconfig({"--init"}).code, 0);
    }
    for (const Bad& b : bad) {
      auto before = snapshot(dir);
      // A good value beside the bad one is not written either.
      Outcome run = gameconfig({"--games-per-day=9", b.arg, "--max-bet=5"});
      EXPECT_EQ(run.code, 1) << b.arg;
      EXPECT_NE(run.err.find(b.why), std::string::npos) << b.arg << ": " << run.err;
      EXPECT_NE(run.err.find("nothing was written"), std::string::npos) << b.arg;
      // Nothing on standard output: no Saved line for the good values either.
      EXPECT_EQ(run.out, "");
      // Not one file changed, the good values beside the bad one included.
      EXPECT_EQ(snapshot(dir), before) << b.arg;
    }
  }
}

TEST_F(GameconfigTest, CommandLineMistakesAreUsageErrors) {
  ASSERT_EQ(gameconfig({"--init"}).code, 0);
  // An unknown option, a setting with no value, an argument without --, an extra argument after a
  // flag, no arguments without a terminal, --help, and -h after a value: each exits with 2.
  const std::vector<std::vector<std::string>> mistakes = {
      {"--games=3"}, {"--games-per-day"}, {"games-per-day=3"}, {"--show", "extra"}, {},
      {"--help"}, {"--games-per-day=9", "-h"}};
  for (const auto& args : mistakes) {
    auto before = snapshot(dir);
    Outcome run = gameconfig(args);
    EXPECT_EQ(run.code, 2) << (args.empty() ? "(none)" : args[0]);
    // --help prints the usage on standard output and the mistakes on standard error, so both are
    // searched.
    EXPECT_NE((run.out + run.err).find("Usage: gameconfig"), std::string::npos);
    EXPECT_EQ(snapshot(dir), before);
  }
  // No arguments and no terminal: the usage, not the menu; --help prints it.
  EXPECT_NE(gameconfig({}).err.find("Usage: gameconfig"), std::string::npos);
  // --help starts its output with the usage itself, at the first character.
  EXPECT_EQ(gameconfig({"--help"}).out.find("Usage: gameconfig"), 0u);
}

TEST_F(GameconfigTest, OutsideAGameItSaysSoAndWritesNothingUnlessToldInit) {
  // No make_game: the directory is empty, so it is no game.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--games-per-day=5"}, {"--max-bet=7", "--show"}}) {
    Outcome run = gameconfig(args);
    EXPECT_EQ(run.code, 1) << args[0];
    EXPECT_EQ(run.err.find("gameconfig: no game here: "), 0u) << run.err;
    EXPECT_NE(run.err.find("holds no charac.inf or tharnvik.cfg. Run gameconfig in the game "
                           "directory (where newgame wrote charac.inf), or with --init"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("nothing was written"), std::string::npos);
    // Even --show beside a value shows nothing: the refusal comes first, and no file is left
    // behind.
    EXPECT_TRUE(snapshot(dir).empty()) << "no lone tharnvik.cfg";
  }
  // --show alone has no values, so it runs outside a game and marks the listing with a # note.
  EXPECT_NE(gameconfig({"--show"}).out.find("# no game here: "), std::string::npos);
  // --init lifts the game check; the value is saved over the defaults it writes.
  Outcome init = gameconfig({"--init", "--games-per-day=5"});
  EXPECT_EQ(init.code, 0) << init.err;
  cfg_rec cfg{};
  ASSERT_TRUE(load_cfg(cfg));
  EXPECT_EQ(cfg.gamesperday, 5);
  // The tharnvik.cfg --init wrote now makes the directory a game's, so a change without --init
  // succeeds.
  EXPECT_EQ(gameconfig({"--jousts-per-call=4"}).code, 0) << "tharnvik.cfg makes it a game's";
}

// Only --init sets up a configuration: in a game whose tharnvik.cfg is missing,
// or a symbolic link to nothing, a change to it is refused and nothing written.
TEST_F(GameconfigTest, AMissingConfigurationIsNotInventedByAChange) {
  for (bool dangling : {false, true}) {
    SCOPED_TRACE(dangling ? "dangling link" : "missing");
    // Each pass starts from a new empty directory and works in it, so the first pass's files
    // cannot leak into the second.
    std::filesystem::remove_all(dir.path());
    std::filesystem::create_directory(dir.path());
    std::filesystem::current_path(dir.path());
    // charac.inf makes it a game, so the refusal comes from tharnvik.cfg and not from the game
    // check.
    make_game();
    if (dangling) std::filesystem::create_symlink("nowhere/tharnvik.cfg", kCfgFile);
    auto before = snapshot(dir);
    Outcome run = gameconfig({"--games-per-day=4", "--max-bet=7"});
    EXPECT_EQ(run.code, 1);
    // The whole request is refused, the bet too, though it belongs to THARNVIK.GBL.
    EXPECT_EQ(run.err,
              "gameconfig: tharnvik.cfg is missing: only gameconfig --init sets one up; "
              "nothing was written\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(snapshot(dir), before);
    // The dangling link is left as it was, not replaced by a file.
    EXPECT_EQ(std::filesystem::is_symlink(kCfgFile), dangling);
    EXPECT_FALSE(file_exists(kGambleFile));
  }
  EXPECT_EQ(gameconfig({"--init", "--games-per-day=4"}).code, 0);
}

TEST_F(GameconfigTest, HelpLinesUpAndStatesTheLimits) {
  std::string help = gameconfig({"--help"}).out;
  std::istringstream lines(help);
  size_t options = 0;
  for (std::string line; std::getline(lines, line);) {
    // No line of the usage goes past kUsageWidth, 79.
    EXPECT_LE(line.size(), 79u) << line;
    // Only option lines start with two blanks and --; wrapped lines start with blanks alone.
    if (line.rfind("  --", 0) != 0) continue;
    ++options;
    size_t end = line.find(' ', 2);
    if (end == std::string::npos) continue;  // its explanation starts on the next line
    // 24 is kExplanationColumn: the first character after the padding.
    EXPECT_EQ(line.find_first_not_of(' ', end), 24u) << "explanations start in one column: " << line;
  }
  // Three actions, --init, --show and --help, and the 18 settings EveryFieldIsWrittenAndReadBack
  // sets.
  EXPECT_EQ(options, 3 + 18u);
  std::string flat;  // the help as one line, for texts wrapped over lines
  for (char c : help) {
    if (c != '\n') {
      flat += c;
    } else {
      flat += ' ';
    }
  }
  // Collapses each run of blanks to one, so the padding and the wrapping indent vanish and the
  // texts below can be searched as written.
  for (size_t at; (at = flat.find("  ")) != std::string::npos;) flat.erase(at, 1);
  for (const char* limit :
       {"--bulletin-path=TEXT directory in front of the rankings name; end it with /; at most 18 "
        "characters. A longer directory: give a short symbolic link to it",
        "--rankings-name=TEXT base name of the rankings bulletins (.asc and .ans); at most 12 "
        "characters.",
        "--vote-question=TEXT the question of the V command; at most 65 characters.",
        "--vote-answer-5=TEXT its fifth answer; at most 50 characters.",
        "--sysop-name=TEXT your own BBS user name: its calls play slot 0 (sysop.txt); at most 39 "
        "characters.",
        "--web-dir=TEXT directory for the web pages index.html and realm.json; empty: none "
        "(orvek.cfg); at most 4095 characters."}) {
    EXPECT_NE(flat.find(limit), std::string::npos) << limit << "\n" << help;
  }
}

TEST_F(GameconfigTest, ShowOnAnEmptyDirectoryShowsDefaultsAndCreatesNothing) {
  Outcome run = gameconfig({"--show"});
  ASSERT_EQ(run.code, 0);
  EXPECT_NE(run.out.find("# tharnvik.cfg is missing"), std::string::npos);
  EXPECT_NE(run.out.find("# THARNVIK.GBL is missing"), std::string::npos);
  auto values = shown(run.out);
  // The defaults when tharnvik.cfg and THARNVIK.GBL are missing: 3 games a day and a bet limit of
  // 10000.
  EXPECT_EQ(values["games-per-day"], "3");
  EXPECT_EQ(values["max-bet"], "10000");
  // Showing wrote nothing, not even a lock file left behind.
  EXPECT_TRUE(snapshot(dir).empty());
}

TEST_F(GameconfigTest, InitCreatesTheDailyLogsAsTheMaintenanceStartsThem) {
  Outcome run = gameconfig({"--init"});
  ASSERT_EQ(run.code, 0) << run.err;
  // Each log starts with a spaced-out title, its CR LF line end and two empty lines.
  const std::string joust =
      "                   T h a r n v i k s   J o u s t   W i n s\r\n\r\n\r\n";
  const std::string users =
      "                     T h a r n v i k s   U s e r   L o g\r\n\r\n\r\n";
  const std::string arena =
      "                    M y s t i c a l   A r e n a   W i n s\r\n\r\n\r\n";
  EXPECT_EQ(read_raw("jousts.asc"), joust);
  // The .ans copies start with a red ANSI escape; the user and arena logs also end with a reset,
  // the joust log does not.
  EXPECT_EQ(read_raw("jousts.ans"), "\x1b[31m" + joust);
  EXPECT_EQ(read_raw("userlog.asc"), users);
  EXPECT_EQ(read_raw("userlog.ans"), "\x1b[31m" + users + "\x1b[0m");
  EXPECT_EQ(read_raw("mystical.asc"), arena);
  EXPECT_EQ(read_raw("mystical.ans"), "\x1b[31m" + arena + "\x1b[0m");
  cfg_rec cfg{};
  ASSERT_TRUE(load_cfg(cfg));
  EXPECT_EQ(cfg.gamesperday, 3);
  EXPECT_STREQ(cfg.rankingsname, "rankings");
  float limit = 0;
  ASSERT_TRUE(load_gamble_limit(limit));
  EXPECT_EQ(limit, 10000.0f);
  // Eight files: the six logs, tharnvik.cfg and THARNVIK.GBL; no sysop.txt or orvek.cfg.
  EXPECT_EQ(snapshot(dir).size(), 8u);
}

TEST_F(GameconfigTest, InitNeverOverwrites) {
  // Fifteen bytes, more than the four the bet takes; --init must leave them all.
  write_raw("THARNVIK.GBL", std::string("\x00\x00\x80\x3f"
                                        "DEDAZE tail",
                                        15));
  write_raw("JOUSTS.ASC", "Ann vs. Bob\r\n");  // a sysop's copy, in capitals
  // The right size filled with 0x01 bytes; whatever it holds, --init keeps it.
  write_raw(kCfgFile, std::string(sizeof(cfg_rec), '\x01'));
  auto before = snapshot(dir);
  Outcome run = gameconfig({"--init"});
  ASSERT_EQ(run.code, 0) << run.err;
  for (const auto& [name, bytes] : before) EXPECT_EQ(read_raw(name), bytes) << name;
  EXPECT_FALSE(file_exists("jousts.asc")) << "JOUSTS.ASC stands for it";
  EXPECT_TRUE(file_exists("userlog.ans"));
  // Neither file --init found is named in its output.
  EXPECT_EQ(run.out.find("tharnvik.cfg"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("THARNVIK.GBL"), std::string::npos) << run.out;
  // A second run finds everything and creates nothing.
  auto complete = snapshot(dir);
  // A second run finds every file and prints nothing.
  EXPECT_EQ(gameconfig({"--init"}).out, "");
  EXPECT_EQ(snapshot(dir), complete);
}

TEST_F(GameconfigTest, InitWithValuesStartsFromTheDefaults) {
  // --init, a value and --show in one run; the listing is read back after the save.
  Outcome run = gameconfig({"--init", "--fights-per-call=40", "--show"});
  ASSERT_EQ(run.code, 0) << run.err;
  auto values = shown(run.out);
  EXPECT_EQ(values["fights-per-call"], "40");
  // jousts-per-call keeps its default 3: --init starts from the defaults.
  EXPECT_EQ(values["jousts-per-call"], "3");
  cfg_rec cfg{};
  ASSERT_TRUE(load_cfg(cfg));
  EXPECT_EQ(cfg.fightspercall, 40);
}

TEST_F(GameconfigTest, ADamagedFileIsReportedAndNothingIsWritten) {
  // --sysop-name gives the directory a sysop.txt that can be damaged too.
  ASSERT_EQ(gameconfig({"--init", "--sysop-name=Jane"}).code, 0);
  for (const char* file : {kCfgFile, kGambleFile, kSysopFile, kOrvekSettingsFile}) {
    for (const test_support::Damage& damage : test_support::damages()) {
      // A missing file stands for the defaults; any text, even none, is a sysop's
      // name or a set of the port's own settings.
      const std::string cause = damage.cause;
      const bool text_file = file == kSysopFile || file == kOrvekSettingsFile;
      // A missing file stands for the defaults and any bytes are valid text, so a text file is
      // only damaged by being no regular file.
      if (cause == "missing" || (text_file && cause != "not a regular file")) continue;
      SCOPED_TRACE(std::string(file) + " " + damage.what);
      std::filesystem::remove_all(dir.path());
      std::filesystem::create_directory(dir.path());
      std::filesystem::current_path(dir.path());
      ASSERT_EQ(gameconfig({"--init", "--sysop-name=Jane"}).code, 0);
      damage.make(file);
      auto before = test_support::snapshot();
      // Even --show and values of other files are refused: every stored file is loaded first, so
      // one damaged file stops every request.
      for (const std::vector<std::string>& args :
           {std::vector<std::string>{"--show"}, {"--games-per-day=4"}, {"--max-bet=7"},
            {"--sysop-name=Joe"}}) {
        Outcome run = gameconfig(args);
        EXPECT_EQ(run.code, 1) << args[0];
        // The message starts with the damaged file's name and the cause of the damage.
        EXPECT_EQ(run.err.find("gameconfig: " + std::string(file) + ": " + damage.cause), 0u)
            << run.err;
        EXPECT_EQ(test_support::snapshot(), before) << args[0];
      }
    }
  }
}

// Values that make no sense in a tharnvik.cfg damaged elsewhere: shown, and not
// written back until they are set right.
TEST_F(GameconfigTest, SenselessValuesOfADamagedFileMustBeSetRightBeforeASave) {
  cfg_rec cfg = {};
  cfg.gamesperday = 3;
  // -20337 fits a 16-bit number but is negative, a count play never produces.
  cfg.joustspercall = -20337;
  // A path, not a plain file name.
  set_text(cfg.rankingsname, "../rank");
  write_raw(kCfgFile, test_support::bytes_of(cfg));
  // --show prints these values as they stand rather than refusing them.
  auto values = shown(gameconfig({"--show"}).out);
  EXPECT_EQ(values["jousts-per-call"], "-20337");
  EXPECT_EQ(values["rankings-name"], "\"../rank\"");
  auto before = test_support::snapshot();
  // Mending one field does not save while another stays senseless; the message names the one left.
  Outcome refused = gameconfig({"--jousts-per-call=3"});
  EXPECT_EQ(refused.code, 1);
  EXPECT_EQ(refused.err,
            "gameconfig: tharnvik.cfg: the rankings name \"../rank\" is not a plain file name; "
            "give it a sensible value too\n");
  EXPECT_EQ(test_support::snapshot(), before);
  // With both set right the save goes through.
  Outcome mended = gameconfig({"--jousts-per-call=3", "--rankings-name=rank"});
  EXPECT_EQ(mended.code, 0) << mended.err;
  cfg_rec after{};
  ASSERT_TRUE(load_cfg(after));
  // An empty text from cfg_faults: no senseless value is left in the record.
  EXPECT_EQ(cfg_faults(after), "");
  EXPECT_EQ(after.joustspercall, 3);
}

}  // namespace
