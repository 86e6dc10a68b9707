#include "joust/joust_pass.h"

#include <iterator>

#include "data/random.h"
#include "door/devices.h"
#include "door/terminal.h"
#include "joust/opponents.h"

namespace {

constexpr const char* kHit = "Smack....You Hit....\n\r";
constexpr const char* kUnseatedOpponent = "Smack....You unseated your opponent...\n\r";
constexpr const char* kUnseated = "Ouch....You were unseated...\n\r";
constexpr const char* kUnseatedHard = "Ouch....You were unseated....\n\r";
constexpr const char* kMissed = "Opps...You missed....\n\r";

// A draw modulo `modulus` decides a pass: 1 misses; for a weaker or equal
// opponent 0 loses and the rest win, for a stronger one 0 wins and the rest lose.
struct PassOdds {
  int16_t highest;  // the largest rating difference of the row
  int modulus;
  bool stronger;
  const char* won;
  const char* lost;
};

constexpr PassOdds kPassOdds[] = {
    {-6, 8, false, kHit, kUnseated},
    {-1, 5, false, kHit, kUnseated},
    {4, 3, false, kHit, kUnseated},
    {9, 4, true, kUnseatedOpponent, kUnseatedHard},
    {10, 8, true, kUnseatedOpponent, kUnseatedHard},
};

const PassOdds& pass_odds(int16_t d) {
  for (const PassOdds& odds : kPassOdds) {
    if (d <= odds.highest) return odds;
  }
  return kPassOdds[std::size(kPassOdds) - 1];
}

}  // namespace

int16_t joustnow(int16_t slot) {
  seed_random(static_cast<uint16_t>(devices.clock->now()));
  pgreen("You lower your lance.......\n\r");
  pgreen("Your opponent Lowers his lance....\n\r\n\r");
  const PassOdds& odds = pass_odds(joustdifference(slot));
  int draw = next_random() % odds.modulus;
  if (draw == 1) {
    pyellow(kMissed);
    return kPassMissed;
  }
  bool won = odds.stronger ? draw == 0 : draw != 0;
  pyellow(won ? odds.won : odds.lost);
  return won ? kPassWon : kPassLost;
}
