// The realm's web pages from the built programs: gameconfig sets the web
// directory, a call rewrites the pages at its end, the nightly event after its
// work; a web directory that cannot be written costs one line on standard error.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "data/gamefiles.h"
#include "tests/support/door_process.h"
#include "tests/support/json.h"

namespace {

using Link = DoorProcess::Link;

// These are the door and the two utilities, each run as a process in the game directory.
const std::string kDoor = built_program("game/ORVEK");
const std::string kGameconfig = built_program("utils/gameconfig");
const std::string kDailymaint = built_program("utils/dailymaint");

const char* const kScript = "<script>alert(1)</script>";
// These names must be escaped: one is markup, and the other holds an ampersand and double quotes.
const char* const kJerry = "Tom & \"Jerry\"";

struct Game {
  Game() : dir(make_game_dir()) {}
  ~Game() { std::filesystem::remove_all(dir); }

  // Runs a utility in the game directory; returns its exit code.
  int run(const std::string& program, const std::vector<std::string>& args,
          std::string* errors = nullptr) const {
    DoorProcess p(program, args, dir, Link::kSocket);
    int code = p.wait(60000);
    // `errors`, when given, receives everything the program wrote to standard error.
    if (errors) *errors = p.errors();
    return code;
  }

  // Gives two slots hostile names.
  void name_hostile_characters() const {
    std::string bytes = read_whole_file(dir + "/charac.inf");
    character_rec table[kSlots];
    ASSERT_EQ(bytes.size(), sizeof table);
    std::memcpy(table, bytes.data(), sizeof table);
    const char* names[] = {kScript, kJerry};
    for (int i = 0; i < 2; ++i) {
      // Slots 5 and 6 get experience 1000 and 2000, so kJerry ranks above kScript among the top
      // players checked later.
      character_rec& c = table[5 + i];
      set_text(c.name, names[i]);
      set_text(c.username, ("USER " + std::to_string(i)).c_str());
      c.inuse = 1;
      c.experience = 1000.0 * (i + 1);
    }
    write_whole_file(dir + "/charac.inf", std::string(reinterpret_cast<const char*>(table), sizeof table));
  }

  // A new caller makes "Gandalf" and quits; returns what the door wrote to
  // standard error.
  std::string call_as_gandalf() const {
    // A caller on COM1; the door meets this user with the new-character questions, as the
    // expectations below show.
    write_whole_file(dir + "/DORINFO1.DEF",
                     "Test BBS\r\nJane\r\nSysop\r\nCOM1\r\n38400 BAUD,N,8,1\r\n0\r\nJOHN\r\nSMITH\r\n"
                     "Town\r\n0\r\n50\r\n45\r\n");
    DoorProcess door(kDoor, {"QBBS", dir + "/DORINFO1.DEF", "NO"}, dir, Link::kSocket);
    EXPECT_NE(door.read_until("Character's Name --> "), "") << door.transcript();
    door.type("Gandalf\r");
    EXPECT_NE(door.read_until("[Y/N]: "), "");
    door.type("Y\r");
    EXPECT_NE(door.read_until("(Y/[N]) : "), "");
    door.type("N\r");
    EXPECT_NE(door.read_until("--> "), "");
    door.type("*\r");
    EXPECT_EQ(door.wait(), 0);
    // An empty result means the door wrote its pages without complaint.
    return door.errors();
  }

  test_json::Value realm_json() const {
    test_json::Value json;
    // A parse failure fails the test; the value is returned either way.
    EXPECT_TRUE(test_json::parse(read_whole_file(dir + "/www/realm.json"), json));
    return json;
  }

  std::string dir;
};

std::vector<std::string> ranked_names(const test_json::Value& json) {
  std::vector<std::string> names;
  for (const test_json::Value& c : json["rankings"].items) names.push_back(c["name"].text);
  return names;
}

TEST(WebEndToEnd, ACallAndTheNightlyEventKeepThePagesUpToDate) {
  Game game;
  game.name_hostile_characters();
  std::filesystem::create_directory(game.dir + "/www");
  // The relative --web-dir names www inside the game directory, where run() starts the utility.
  ASSERT_EQ(game.run(kGameconfig, {"--web-dir=www", "--bbs-name=Test <BBS>"}), 0);
  // gameconfig only records the directory; the pages first appear at the end of a call.
  EXPECT_FALSE(std::filesystem::exists(game.dir + "/www/index.html")) << "nothing before a call";

  EXPECT_EQ(game.call_as_gandalf(), "");
  test_json::Value json = game.realm_json();
  EXPECT_EQ(json["bbs"].text, "Test <BBS>");
  std::vector<std::string> names = ranked_names(json);
  for (const char* name : {"Gandalf", kScript, kJerry}) {
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
  }
  ASSERT_EQ(json["callers"].items.size(), 1u) << "the call is in today's news";
  EXPECT_EQ(json["callers"][0]["name"].text, "Gandalf");
  const std::string html = read_whole_file(game.dir + "/www/index.html");
  EXPECT_NE(html.find("<th scope=\"row\" class=\"name f6\">Gandalf</th>"), std::string::npos);
  // The markup name is escaped in the HTML, and the raw form never appears.
  EXPECT_NE(html.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
  EXPECT_EQ(html.find(kScript), std::string::npos);
  struct stat page, game_file;
  ASSERT_EQ(stat((game.dir + "/www/index.html").c_str(), &page), 0);
  ASSERT_EQ(stat((game.dir + "/charac.inf").c_str(), &game_file), 0);
  // The page gets charac.inf's permission bits less write for others: charac.inf at 0666 would
  // give a page at 0664.
  EXPECT_EQ(page.st_mode & 0777, game_file.st_mode & 0777 & ~S_IWOTH);

  // The nightly event that ends the game: the day's news is gone, the top
  // players of the game that ended are listed.
  config_rec config{};
  std::string bytes = read_whole_file(game.dir + "/config.inf");
  ASSERT_EQ(bytes.size(), sizeof config);
  std::memcpy(&config, bytes.data(), sizeof config);
  // rerolldays 0 makes this night end the game. Afterwards the news is empty, reroll_days reads 60
  // and the top players are listed.
  config.rerolldays = 0;
  write_whole_file(game.dir + "/config.inf", std::string(reinterpret_cast<const char*>(&config), sizeof config));
  std::string errors;
  ASSERT_EQ(game.run(kDailymaint, {}, &errors), 0) << errors;
  EXPECT_EQ(errors, "");
  json = game.realm_json();
  EXPECT_EQ(json["callers"].items.size(), 0u);
  EXPECT_EQ(json["reroll_days"].num, 60);
  // The list holds at least Gandalf and the two named slots.
  ASSERT_GE(json["top_players"].items.size(), 3u);
  // 2000 experience against 1000, so kJerry comes first.
  EXPECT_EQ(json["top_players"][0]["name"].text, kJerry) << "the most experienced of the game";
  EXPECT_EQ(json["top_players"][1]["name"].text, kScript);
  EXPECT_EQ(json["top_players"][0]["rank"].num, 1);
}

TEST(WebEndToEnd, AWebDirectoryThatCannotBeWrittenNeverFailsACallOrTheNight) {
  Game game;
  // A plain file sits where the web directory should be, so writing realm.json inside it fails
  // with "Not a directory".
  write_whole_file(game.dir + "/not-a-dir", "x");
  ASSERT_EQ(game.run(kGameconfig, {"--web-dir=not-a-dir"}), 0);
  const std::string charac_before = read_whole_file(game.dir + "/charac.inf");

  // The failure costs one line on standard error, and the call still ends normally.
  EXPECT_EQ(game.call_as_gandalf(),
            "ORVEK: web pages not written: not-a-dir/realm.json: cannot be written (Not a directory)\n");
  // The call's save to charac.inf still happened.
  EXPECT_NE(read_whole_file(game.dir + "/charac.inf"), charac_before) << "the call was saved";

  std::string errors;
  // The nightly event also exits with 0 and reports the same failure under its own name.
  EXPECT_EQ(game.run(kDailymaint, {}, &errors), 0);
  EXPECT_EQ(errors,
            "dailymaint: web pages not written: not-a-dir/realm.json: cannot be written (Not a "
            "directory)\n");
}

}  // namespace
