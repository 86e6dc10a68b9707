/*
 * Runs reupdate under the game lock, which is held across both the load and the save. It loads the
 * 20 character records, sets each one's dead field to 'N' and saves them back. At the first
 * failure it stops with the cause and "nothing was changed" on err.
 */
#include "utils/reupdate/reupdate.h"

#include <cstring>

#include "data/gamefiles.h"
#include "data/gamelock.h"
#include "utils/arguments.h"

namespace {

constexpr const char* kUsage =
    "Usage: reupdate\n"
    "An extra event, run in the game directory: characters beaten in the Mystical\n"
    "Arena today may fight there again.\n";

}  // namespace

int run_reupdate(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  if (!arguments_known(args, {}, "reupdate", kUsage, out, err)) return kExitUsage;
  GameLock lock;  // no call saves in between
  if (!lock.held()) {
    err << "reupdate: " << lock.problem() << "\n"
        << "reupdate: nothing was changed\n";
    return kExitFailed;
  }
  character_rec characters[kSlots];
  std::memset(characters, 0, sizeof characters);
  if (FileStatus s = load_characters(characters); !s) {
    // Only a missing file also gets the in-game notice on out.
    if (s.kind == FileStatus::missing) out << "Notify Sysop --> Character file missing\n";
    err << "reupdate: " << file_problem(kCharacterFile, s) << "\n"
        << "reupdate: nothing was changed\n";
    return kExitFailed;
  }
  for (character_rec& c : characters) c.dead = 'N';
  // Printed before the save, so a failed save still shows this line.
  out << "Updating Characters Information (AGAIN) for the Day!!\n\n";
  if (FileStatus s = save_characters(characters); !s) {
    err << "reupdate: " << file_problem(kCharacterFile, s) << "\n"
        << "reupdate: nothing was changed\n";
    return kExitFailed;
  }
  out << "Information has been successfully updated (AGAIN)!!\n\n";
  return kExitDone;
}
