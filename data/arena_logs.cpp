#include "data/arena_logs.h"

#include "data/daily_logs.h"
#include "data/gamefiles.h"
#include "data/world.h"
#include "platform/files.h"

namespace {

constexpr const char* kGreen = "\x1b[32m";
constexpr const char* kRed = "\x1b[31m";
constexpr const char* kReset = "\x1b[0m";

std::string name_of(int16_t slot) { return std::string(text_of(world.character[slot].name)); }

// The line ends of a joust record: a won joust's record ends its lines with
// "\n", a lost one's with "\n\r" (CR LF CR once stored).
struct JoustRecordLayout {
  const char* ansi_between;   // after the first line of jousts.ans
  const char* plain_between;  // after the first line of jousts.asc
  const char* end;            // after the second line of both
};

constexpr JoustRecordLayout kWinRecord = {"\n", "\n\n", "\n\n"};
constexpr JoustRecordLayout kLossRecord = {"\n\r", "\n\r", "\n\r\n\r"};

// Appends "caller vs. opponent" and the winner's name, both centred.
void writejoust(const JoustRecordLayout& layout, int16_t slot, int16_t winner) {
  std::string match = centred(name_of(world.location) + " vs. " + name_of(slot));
  std::string won_by = centred(name_of(winner));
  append_daily_log("jousts.ans",
                   kGreen + match + layout.ansi_between + kRed + won_by + kReset + layout.end);
  append_daily_log("jousts.asc", match + layout.plain_between + won_by + layout.end);
}

// Appends one duel entry: the match line, then the winner's name, then an empty
// line.
void writedungeon(int16_t slot, int16_t winner) {
  const std::string match = centred(name_of(world.location) + " vs. " + name_of(slot));
  const std::string won = centred(name_of(winner));
  append_daily_log("mystical.ans", kGreen + match + "\n" + kRed + won + kReset + "\n\n");
  append_daily_log("mystical.asc", match + "\n" + won + "\n\n");
}

bool read_text(const char* name, std::string& text) {
  std::string bytes;
  if (!platform::read_file(name, bytes)) return false;
  text = platform::from_dos_text(bytes);
  return true;
}

}  // namespace

void writewin(int16_t slot) { writejoust(kWinRecord, slot, world.location); }

void writeloss(int16_t slot) { writejoust(kLossRecord, slot, slot); }

void writedungeonwin(int16_t slot) { writedungeon(slot, world.location); }

void writedungeonloss(int16_t slot) { writedungeon(slot, slot); }

bool read_joust_log(bool color, std::string& text) {
  return read_text(color ? "jousts.ans" : "jousts.asc", text);
}

bool read_arena_log(bool color, std::string& text) {
  return read_text(color ? "mystical.ans" : "mystical.asc", text);
}
