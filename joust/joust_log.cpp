#include "joust/joust_log.h"

#include <string>

#include "data/daily_logs.h"
#include "data/gamefiles.h"
#include "data/world.h"
#include "door/paged_display.h"
#include "door/session.h"
#include "door/terminal.h"

namespace {

constexpr const char* kGreen = "\x1b[32m";
constexpr const char* kRed = "\x1b[31m";
constexpr const char* kReset = "\x1b[0m";

// The line ends of a record: a won joust's record ends its lines with "\n", a lost
// one's with "\n\r" (CR LF CR once stored).
struct RecordLayout {
  const char* ansi_between;   // after the first line of jousts.ans
  const char* plain_between;  // after the first line of jousts.asc
  const char* end;            // after the second line of both
};

constexpr RecordLayout kWinRecord = {"\n", "\n\n", "\n\n"};
constexpr RecordLayout kLossRecord = {"\n\r", "\n\r", "\n\r\n\r"};

std::string name_of(int16_t slot) { return std::string(text_of(world.character[slot].name)); }

// Appends "caller vs. opponent" and the winner's name, both centred.
void writerecord(const RecordLayout& layout, int16_t slot, int16_t winner) {
  std::string match = centred(name_of(world.location) + " vs. " + name_of(slot));
  std::string won_by = centred(name_of(winner));
  append_daily_log("jousts.ans", kGreen + match + layout.ansi_between + kRed + won_by + kReset +
                                     layout.end);
  append_daily_log("jousts.asc", match + layout.plain_between + won_by + layout.end);
}

}  // namespace

void writewin(int16_t slot) { writerecord(kWinRecord, slot, world.location); }

void writeloss(int16_t slot) { writerecord(kLossRecord, slot, slot); }

void viewjousts() {
  pwhite("\n\r");
  if (!show_paged_file(session.color == 1 ? "jousts.ans" : "jousts.asc")) {
    pgreen("There have been no Jousts today...\n\r");
  }
}
