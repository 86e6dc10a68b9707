/*
 * Types each case's command at the Cross Roads prompt and checks that the call's output opens with
 * the prompt, the echoed command and that command's screen.
 */
#include <gtest/gtest.h>

#include "game/command.h"
#include "joust/joust.h"
#include "joust/joust_test_support.h"

namespace {

using namespace joust_test;

TEST(TownLetters, JoustQuickScanAndFightOutcomes) {
  struct Case {
    const char* typed;
    const char* answer;  // the start of what follows the echo
  } cases[] = {
      {"j", "\n\r\n\rThe Black Knight Guards the Entrace to the Epic Arena of Tharnviks..\n\r"},
      {"Joust", "\n\r\n\rThe Black Knight Guards the Entrace"},
      {"q", "\n\r\n\r          Q U I C K  S C A N          \n\rScanning for possible Opponents..\n\r\n\r"
            "Slot...# 0\n\r"},
      {"#", "\n\r\n\r        V I E W   F I G H T   O U T C O M E S\n\r\n\r1 -->  Epic Arena\n\r"},
  };
  for (const Case& c : cases) {
    AnnCalls ann(false);
    // Restores the day's joust count to the configured allowance, so every case starts from the
    // same count.
    joust.jouststoday = world.cfg.joustspercall;
    ann.call.caller->type(std::string(c.typed) + "\r");
    for (int i = 0; i < 4; ++i) ann.call.caller->type("\r");
    ann.call.caller->type("*\r");
    EXPECT_EQ(ann.call.run([] { command(); }), 0);
    const std::string expected =
        "\n\r[30] Cross Roads [H - Help ? - Menu] --> " + std::string(c.typed) + c.answer;
    // A shorter output is compared whole, so it fails rather than throwing; the typed command
    // labels the failure.
    EXPECT_EQ(ann.call.output().substr(0, expected.size()), expected) << c.typed;
  }
}

}  // namespace
