/*
 * Drives russian through CallHarness and compares the caller's output with strings built from
 * kEntrance, troll and survived. start makes a new game, logs in a caller without colour in slot 0
 * and sets their gold, and answer queues the typed lines. russian2 reseeds from the clock second,
 * so advance_to_pull steps the harness clock until fires_at predicts the wanted outcome. Every
 * pull in a test then happens at that same second and shares that outcome.
 */
#include "casino/russian.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "casino/casino.h"
#include "data/gamefiles.h"
#include "data/random.h"
#include "data/world.h"
#include "door/devices.h"
#include "tests/support/call_harness.h"

namespace {

// A caller without colour in slot 0 holding `gold`.
void start(CallHarness& call, double gold) {
  call.new_game();
  call.login("Tharnviks");
  call.remote(false);
  player().gold = gold;
}

// True when a pull at `second` fires.
bool fires_at(int64_t second) {
  // Repeats russian2's draw: seed with the second cut to 16 bits, discard one value, and fire when
  // the next value is divisible by 3.
  seed_random(static_cast<uint16_t>(second));
  next_random();
  return next_random() % 3 == 0;
}

// Moves the clock to the first second from now at which a pull fires (or not).
void advance_to_pull(CallHarness& call, bool fire) {
  while (fires_at(call.clock.now()) != fire) call.clock.advance(1);
}

// The entrance printed without colour codes; the caller's first "\r" echoes nothing.
const std::string kEntrance =
    "\n\r\n\r\n\r             R U S S I A N   R O U L E T T E   R O O M\n\r\n\r\n\r"
    "\n\r\n\r\n\rThere are a few monsters in here (Scrongy looking too)\n\r"
    "They must be here for the same reason you are!\n\r"
    "You here a click, another click and BANG!!!!\n\rLooks like he is pretty dead....\n\r\n\r"
    "Press Enter To Continue";

// The pot is printed with "%.0f " and followed by " gold", which gives the two spaces before
// "gold".
std::string troll(const std::string& gold, const std::string& pot) {
  return "\n\rYou have $" + gold +
         "\n\r\n\rA Troll approaches and asks:\n\r\n\r"
         "             1 -->  Pull Trigger\n\r             2 -->  Leave Russian Room\n\r\n\r"
         "There is $ " +
         pot + "  gold pieces!\n\r\n\rMake your move --> ";
}

std::string survived(const std::string& pot) {
  // The leading "1" is the echo of the typed choice.
  return "1\n\rYou pull the trigger.......CLICK!!!! You are still alive...\n\r\n\rYou won $" + pot +
         " gold pieces....\n\r\n\r--More--";
}

double gold_on_disk() {
  // Reads the saved table rather than memory, so it checks what writeinfo wrote.
  character_rec table[kSlots];
  EXPECT_TRUE(load_characters(table));
  return table[0].gold;
}

TEST(RussianRoulette, ThreePullsKeptThenLeave) {
  CallHarness call;
  start(call, 100);
  advance_to_pull(call, false);
  call.answer("\r1\r\r1\r\r1\r\r2\r");
  // In these tests run gives -1 when russian returns normally and 0 when the call ends through the
  // shot.
  EXPECT_EQ(call.run([] { russian(); }), -1);
  // Traced: gold 100 goes to 1100, 3100 and 9100 as the pot goes 1000, 2000, 6000 and 24000.
  EXPECT_EQ(call.output(), kEntrance + troll("100", "1000") + survived("1000") +
                               troll("1100", "2000") + survived("2000") + troll("3100", "6000") +
                               survived("6000") + troll("9100", "24000") + "2");
  EXPECT_EQ(double(player().gold), 9100);
}

TEST(RussianRoulette, ThePotStartsOverOnEveryVisit) {
  CallHarness call;
  start(call, 0);
  advance_to_pull(call, false);
  // First visit: Enter, pull, Enter at --More--, leave. Second visit: Enter, leave.
  call.answer("\r1\r\r2\r\r2\r");
  call.run([] {
    russian();
    russian();
  });
  std::string out = call.output();
  // The second visit's menu shows the pot back at 1000 next to the 1000 gold won on the first
  // visit.
  EXPECT_EQ(out.substr(out.size() - troll("1000", "1000").size() - 1), troll("1000", "1000") + "2");
}

TEST(RussianRoulette, InvalidMoves) {
  CallHarness call;
  start(call, 100);
  call.answer("\rx\r\r2\r");
  call.run([] { russian(); });
  EXPECT_EQ(call.output(), kEntrance + troll("100", "1000") + "x\n\rInvalid #\n\r" +
                               troll("100", "1000") + "\n\rInvalid #\n\r" + troll("100", "1000") +
                               "2");
}

TEST(RussianRoulette, TheGunFiresAndTheCallEndsSaved) {
  CallHarness call;
  start(call, 777);
  // Distinct values in other fields let the byte comparison below show that only gold changed.
  player().hitpoints = 55;
  player().currenthp = 44;
  player().strength = 33;
  character_rec before = player();
  advance_to_pull(call, true);
  call.answer("\r1\r");
  EXPECT_EQ(call.run([] { russian(); }), 0);
  EXPECT_EQ(call.output(),
            kEntrance + troll("777", "1000") +
                "1\n\rYou pull the trigger.......BANG!!!!  You are dead\n\r\n\r"
                "A Samurai searches through your clothing and finds $777 gold pieces...\n\r\n\r"
                "One minute while I update your information....\n\rBetter Luck Next Time....");
  EXPECT_EQ(gold_on_disk(), 0.0);
  character_rec table[kSlots];
  ASSERT_TRUE(load_characters(table));
  before.gold = 0;
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&table[0]), sizeof before),
            std::string(reinterpret_cast<char*>(&before), sizeof before))
      << "only the gold changes";
}

TEST(RussianRoulette, ThePotStopsGrowingBeforeItIsInfinite) {
  CallHarness call;
  start(call, 0);
  advance_to_pull(call, false);
  std::string lines = "\r";
  // After k survived pulls the pot is 1000 times (k+1) factorial, so well before 200 pulls the
  // next product overflows and grow_pot stops.
  for (int i = 0; i < 200; ++i) lines += "1\r\r";
  call.answer(lines + "2\r");
  call.run([] { russian(); });
  EXPECT_TRUE(std::isfinite(player().gold));
  EXPECT_TRUE(std::isfinite(casino.pot));
  EXPECT_GT(casino.pot, 1e300);
}

TEST(RussianRoulette, ASurvivedPullClearsTheLocalScreen) {
  CallHarness call;
  start(call, 0);
  advance_to_pull(call, false);
  // Background 1 and foreground E; a survived pull must leave the background nibble at 0.
  devices.screen.set_attribute(0x1E);
  call.answer("\r1\r\r");
  call.run([] { russian(); });
  EXPECT_FALSE(CallHarness::screen_shows("CLICK"));
  EXPECT_EQ(devices.screen.attribute() & 0xF0, 0);
}

}  // namespace
