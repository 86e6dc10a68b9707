/*
 * Runs the Russian Roulette Room. russian resets the shared casino pot to kFirstPot and its
 * multiplier to 1, shows the entrance, then loops on the troll's menu until the caller types "2".
 * Each "1" calls russian2, which reseeds the generator from the clock and fires on one draw in
 * three. A survived pull pays the pot through gold_after_win and returns 1, after which grow_pot
 * enlarges the pot. A fired pull goes to shot, which empties the caller's gold, saves with
 * writeinfo and ends through exitit.
 */
#include "casino/russian.h"

#include <cmath>

#include "casino/casino.h"
#include "data/random.h"
#include "data/world.h"
#include "door/devices.h"
#include "door/exits.h"
#include "door/input.h"
#include "door/saves.h"
#include "door/session.h"
#include "door/terminal.h"
#include "door/timelimit.h"

namespace {

void print_amount(void (*printer)(std::string_view), const char* fmt, double amount) {
  // session.extra is used as a scratch buffer, so each call overwrites the previous text.
  session.extra = format(fmt, amount);
  printer(session.extra);
}

void entrance() {
  pwhite("\n\r\n\r\n\r");
  pred("             R U S S I A N   R O U L E T T E   R O O M\n\r\n\r\n\r");
  pgreen("\n\r\n\r\n\rThere are a few monsters in here (Scrongy looking too)\n\r");
  pgreen("They must be here for the same reason you are!\n\r");
  pred("You here a click, another click and BANG!!!!\n\r");
  pblue("Looks like he is pretty dead....\n\r\n\r");
  pwhite("Press Enter To Continue");
  getstring();
}

void troll() {
  calctimeleft();
  pblue("\n\rYou have $");
  print_amount(pblue, "%.0f", player().gold);
  pwhite("\n\r\n\r");
  pyellow("A Troll approaches and asks:");
  pwhite("\n\r\n\r");
  pmagenta("             1 -->  Pull Trigger\n\r");
  pmagenta("             2 -->  Leave Russian Room\n\r\n\r");
  pgreen("There is $ ");
  print_amount(pmagenta, "%.0f ", casino.pot);
  pgreen(" gold pieces!\n\r\n\r");
  pyellow("Make your move --> ");
}

// The next pot after a pull survived; it stops growing before it would become
// infinite.
void grow_pot() {
  // Worked example: pot 1000 with multiplier 1 gives 2000 and multiplier 2, then 2000 times 3
  // gives 6000, then 6000 times 4 gives 24000.
  double next = casino.pot * (casino.multiplier + 1);
  // On overflow neither the pot nor the multiplier changes, so every later pull pays the last
  // finite pot.
  if (!std::isfinite(next)) return;
  ++casino.multiplier;
  casino.pot = next;
}

// Clears the sysop's screen to a black background.
void clear_local_screen() {
  platform::Screen& screen = devices.screen;
  // Keeps the low nibble (foreground) and zeroes the high nibble (background), so 0x1E becomes
  // 0x0E.
  screen.set_attribute(screen.attribute() & 0x0F);
  screen.clear_window();
}

[[noreturn]] void shot() {
  character_rec& me = player();
  pred("BANG!!!!  You are dead\n\r");
  pwhite("\n\r");
  pyellow("A Samurai searches through your clothing and finds $");
  print_amount(pwhite, "%.0f", me.gold);
  pyellow(" gold pieces...\n\r\n\r");
  // Gold is zeroed before writeinfo so the saved record already holds no gold.
  me.gold = 0.0;
  pgreen("One minute while I update your information....\n\r");
  writeinfo();
  pgreen("Better Luck Next Time....");
  exitit();
}

}  // namespace

void russian() {
  // Both are reset on every entry, so a new visit starts again at 1000.
  casino.pot = kFirstPot;
  casino.multiplier = 1;
  entrance();
  for (;;) {
    troll();
    getstring();
    // Only the first character counts; an empty line falls to "Invalid #".
    char key = session.command_string[0];
    if (key == '2') return;
    if (key == '1') {
      if (russian2(casino.pot) == 1) grow_pot();
    } else {
      pred("\n\rInvalid #\n\r");
    }
  }
}

int16_t russian2(double pot) {
  // The seed is the clock second cut to 16 bits, so all pulls within the same second have the same
  // outcome.
  seed_random(static_cast<uint16_t>(devices.clock->now()));
  next_random();
  // The first draw after seeding is discarded; the second fires when it is divisible by 3.
  bool fired = next_random() % 3 == 0;
  pwhite("\n\r");
  pgreen("You pull the trigger.......");
  if (fired) shot();
  pred("CLICK!!!! You are still alive...\n\r");
  pwhite("\n\r");
  pyellow("You won $");
  print_amount(pyellow, "%.0f", pot);
  pyellow(" gold pieces....\n\r");
  pwhite("\n\r");
  character_rec& me = player();
  me.gold = gold_after_win(me.gold, pot);
  pgreen("--More--");
  getstring();
  clear_local_screen();
  return 1;
}
