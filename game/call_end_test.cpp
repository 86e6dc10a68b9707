// A call's saves of charac.inf leave the game directory to be flushed where the
// call ends: however it ends, the names of its saves are on disk by then.
#include <gtest/gtest.h>

#include <functional>

#include "data/gamefiles.h"
#include "data/world.h"
#include "door/saves.h"
#include "door/session.h"
#include "door/terminal.h"
#include "platform/files.h"
#include "tests/support/call_harness.h"
#include "game/command.h"

namespace {

struct Ending {
  const char* name;
  std::function<void(CallHarness&)> end;  // makes the call end after the save
};

TEST(CallEnd, TheGameDirectoryIsFlushedBeforeTheCallEnds) {
  const Ending endings[] = {
      {"quit", [](CallHarness& call) { call.caller->type("*\r"); }},
      {"hang-up", [](CallHarness& call) { call.caller->hang_up(); }},
  };
  for (const Ending& ending : endings) {
    SCOPED_TRACE(ending.name);
    CallHarness call;
    call.new_game();
    call.login(CallHarness::kSysop);
    call.remote(false);
    bool pending_after_save = false;
    call.run([&] {
      player().experience = 77;
      writeinfo();
      pending_after_save = platform::directory_pending(kCharacterFile);
      ending.end(call);
      testcarrier();
      command();
    });
    EXPECT_TRUE(pending_after_save) << "a save during the call leaves the directory to its end";
    EXPECT_FALSE(platform::directory_pending(kCharacterFile));
    character_rec saved[kSlots];
    ASSERT_TRUE(load_characters(saved));
    EXPECT_EQ(double(saved[0].experience), 77);
  }
}

}  // namespace
