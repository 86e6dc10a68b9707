/*
 * Runs the casino's menu loop: each pass shows the title, the gold on hand and the room list with
 * the minutes left, reads a line and acts on its first character only, so "55" exits like "5".
 * Roulette and the Lottery Room are entered only at the configured casino level, while the Slot
 * and Russian Roulette rooms take any level. Any other character, including an empty line, redraws
 * the menu.
 */
#include "casino/casino.h"

#include <cmath>
#include <limits>

#include "casino/bank.h"
#include "casino/lottery.h"
#include "casino/roulette.h"
#include "casino/russian.h"
#include "casino/slot.h"
#include "data/world.h"
#include "door/input.h"
#include "door/session.h"
#include "door/terminal.h"
#include "door/time_tag.h"
#include "door/timelimit.h"

CasinoState casino;

namespace {

bool casino_level_reached() { return player().level >= world.cfg.casinolevel; }

// Runs `room` when the character's level reaches the casino level.
void level_checked(void (*room)()) {
  if (casino_level_reached()) {
    room();
  } else {
    pwhite("Sorry, Characters Level Needs to Be Higher!!\n\r");
  }
}

void holdings() {
  const character_rec& me = player();
  // Fractions and negative amounts fall below one gold and are reported as no gold rather than as
  // a grouped number.
  if (me.gold < 1.0) {
    pblue("You Have NO Gold Pieces!!\n\r\n\r");
    return;
  }
  pblue("You Are Holding $");
  session.extra = addcommas(me.gold);
  pwhite(session.extra);
  pblue(" Gold Pieces!!\n\r\n\r");
}

void rooms_menu() {
  pred("1 --> Roulette Room\n\r");
  pblue("2 --> Slot Room\n\r");
  pwhite("3 --> Russian Roulette Room\n\r");
  pmagenta("4 --> Lottery Room\n\r");
  pwhite("5 --> Exit Casino\n\r\n\r");
  calctimeleft();
  timeleft_tag();
  pwhite("Room # --> ");
}

}  // namespace

double gold_after_win(double gold, double amount) {
  double sum = gold + amount;
  // Example: the largest double plus itself overflows to infinity, so the result is the largest
  // double; 10 plus 5.5 gives 15.5.
  return std::isfinite(sum) ? sum : std::numeric_limits<double>::max();
}

void gambling() {
  pwhite("\n\r\n\r");
  for (;;) {
    pred("                         M I S T I C A L   C A S I N O\n\r\n\r");
    holdings();
    rooms_menu();
    getstring();
    pwhite("\n\r");
    switch (session.command_string[0]) {
      case '1':
        level_checked(roulette);
        break;
      case '2':
        slot();
        break;
      case '3':
        russian();
        break;
      case '4':
        level_checked(gamblelottery);
        break;
      case '5':
        return;
      default:
        break;
    }
  }
}
