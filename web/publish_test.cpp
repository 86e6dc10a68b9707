// Writing the web files into the web directory: modes, whole files, and a web
// directory that cannot be written costing one line and nothing else.
#include "web/publish.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>

#include "data/test_support.h"
#include "web/realm_fixture.h"
#include "web/realm_page.h"

namespace {

using test_support::file_exists;
using test_support::GameDir;
using test_support::read_raw;
using test_support::write_raw;

unsigned mode_of(const std::string& path) {
  struct stat info;
  // Returns 0 when stat fails, so a missing file shows as mode 0; 07777 keeps the setuid, setgid
  // and sticky bits in the comparison.
  return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

class Publish : public ::testing::Test {
 protected:
  void SetUp() override {
    web_fixture::write_realm("pages");
    std::filesystem::create_directory("pages");
  }
  // The program name "ORVEK" is the prefix that each error line must carry.
  web::Published publish() { return web::publish_realm(web_fixture::date(), "ORVEK", err); }

  GameDir dir;
  std::ostringstream err;
};

TEST_F(Publish, BothFilesAreWrittenWithTheGameFilesModeLessWriteForOthers) {
  struct Case {
    unsigned game_mode;
    unsigned page_mode;
  };
  // Only the write-for-others bit is removed: 0666 becomes 0664, and modes without it pass through
  // unchanged.
  for (Case c : {Case{0666, 0664}, Case{0640, 0640}, Case{0600, 0600}, Case{0644, 0644}}) {
    ASSERT_EQ(chmod("charac.inf", c.game_mode), 0);
    ASSERT_EQ(publish(), web::Published::written) << err.str();
    for (const char* name : {"pages/index.html", "pages/realm.json"}) {
      EXPECT_EQ(mode_of(name), c.page_mode) << name << " from " << std::oct << c.game_mode;
    }
  }
  EXPECT_EQ(err.str(), "");
  // The page must match a realm rendered directly from the same files, with the fixture's BBS
  // name.
  EXPECT_EQ(read_raw("pages/index.html"), web::realm_html(web::load_realm(
                                              web_fixture::date(), "The <Dragon's> Lair & Grill")));
  EXPECT_NE(read_raw("pages/realm.json").find("\"reroll_days\": 42"), std::string::npos);
  // Replacing files whole must leave no temporary files beside the two pages.
  for (const auto& entry : std::filesystem::directory_iterator("pages")) {
    std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "index.html" || name == "realm.json") << "left behind: " << name;
  }
}

TEST_F(Publish, NoWebDirectoryWritesNothing) {
  OrvekSettings settings;
  ASSERT_TRUE(load_orvek_settings(settings));
  settings.webdir.clear();
  ASSERT_TRUE(save_orvek_settings(settings));
  EXPECT_EQ(publish(), web::Published::off);
  // Removing orvek.cfg must give the same result as an empty web directory, not a failure.
  std::remove(kOrvekSettingsFile);
  EXPECT_EQ(publish(), web::Published::off);
  EXPECT_FALSE(file_exists("pages/index.html"));
  EXPECT_EQ(err.str(), "");
}

TEST_F(Publish, AWebDirectoryThatCannotBeWrittenCostsOneLine) {
  struct Case {
    const char* webdir;
    std::function<void()> make;
    const char* why;
  };
  // realm.json is written first, so the first two failures name it. In the third case realm.json
  // is written, and index.html fails because it is a directory.
  const Case cases[] = {
      {"missing/dir", [] {}, "missing/dir/realm.json: cannot be written (No such file or directory)"},
      {"a-file", [] { write_raw("a-file", "x"); },
       "a-file/realm.json: cannot be written (Not a directory)"},
      {"pages", [] { std::filesystem::create_directory("pages/index.html"); },
       "pages/index.html: not a regular file"},
  };
  for (const Case& c : cases) {
    // Fresh settings with only the web directory set are saved for each case.
    OrvekSettings settings;
    settings.webdir = c.webdir;
    ASSERT_TRUE(save_orvek_settings(settings));
    c.make();
    // The stream is cleared per case, so each case must produce exactly one line.
    err.str("");
    EXPECT_EQ(publish(), web::Published::failed) << c.webdir;
    EXPECT_EQ(err.str(), std::string("ORVEK: web pages not written: ") + c.why + "\n");
  }
}

}  // namespace
