/*
 * Every exit routine sets session.exiting, which save_failed and check_beaten read so they stay
 * quiet while the call unwinds, and then throws CallEnded. closed_for_repair alone carries a
 * problem text.
 */
#include "door/exits.h"

#include "door/session.h"

namespace {

[[noreturn]] void end_as(int code, Ending how, const std::string& problem = "") {
  session.exiting = true;
  throw CallEnded{code, how, problem};
}

}  // namespace

void end_call(int code) { end_as(code, Ending::aborted); }

void closed_for_repair(const std::string& problem) {
  end_as(1, Ending::closed_for_repair, problem);
}

void exitit() { end_as(0, Ending::quit); }

void returntobbs() { end_as(0, Ending::to_bbs); }

void carrierlost() { end_as(0, Ending::carrier_lost); }

void exitit2() { exit_term2(); }

void exit_term2() { end_as(0, Ending::adventure); }
