/*
 * Tests loading from varied text (CRLF endings, comments, unknown keys, '=' inside a value, no
 * final newline, a key in the wrong case or after a blank), the defaults for a missing file, and a
 * save that keeps foreign lines. Each case gets its own GameDir.
 */
#include "data/orvek_settings.h"

#include <gtest/gtest.h>

#include "data/test_support.h"

namespace {

using test_support::GameDir;
using test_support::read_raw;
using test_support::write_raw;

TEST(OrvekSettings, ReadsItsKeysFromAnyTextAndIgnoresTheRest) {
  struct Case {
    const char* file;
    OrvekSettings expected;
  };
  const Case cases[] = {
      {"web-dir=/srv/www/orvek\nbbs-name=The Lair\n", {"/srv/www/orvek", "The Lair"}},
      {"# comment\r\nbbs-name=A = B\r\nunknown=1\r\nweb-dir=\r\n", {"", "A = B"}},
      {"web-dir=www", {"www", ""}},
      {"WEB-DIR=no\n web-dir=no\n", {"", ""}},
  };
  for (const Case& c : cases) {
    GameDir dir;
    write_raw(kOrvekSettingsFile, c.file);
    OrvekSettings settings;
    ASSERT_TRUE(load_orvek_settings(settings)) << c.file;
    EXPECT_EQ(settings, c.expected) << c.file;
  }
}

TEST(OrvekSettings, AMissingFileLeavesTheDefaults) {
  GameDir dir;
  OrvekSettings settings;
  EXPECT_EQ(load_orvek_settings(settings).kind, platform::FileStatus::missing);
  EXPECT_EQ(settings, OrvekSettings{});
}

TEST(OrvekSettings, SavingKeepsOtherLinesAndReplacesKeysInPlace) {
  GameDir dir;
  // The second bbs-name line is dropped on save and the absent web-dir is appended at the end.
  write_raw(kOrvekSettingsFile, "# mine\nbbs-name=Old\nnext-version=x\nbbs-name=Twice\n");
  ASSERT_TRUE(save_orvek_settings({"pages", "New"}));
  EXPECT_EQ(read_raw(kOrvekSettingsFile), "# mine\nbbs-name=New\nnext-version=x\nweb-dir=pages\n");
  OrvekSettings back;
  ASSERT_TRUE(load_orvek_settings(back));
  EXPECT_EQ(back, (OrvekSettings{"pages", "New"}));
}

}  // namespace
