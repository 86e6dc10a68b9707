// The command line of the sysop's small utilities, which take no arguments or a
// few flags: --help, and anything they do not know, gets a short usage and exit
// code 2, before anything is read or written.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

// Exit codes of the utilities.
inline constexpr int kExitDone = 0;
inline constexpr int kExitFailed = 1;  // a file could not be read or written, or a refusal
inline constexpr int kExitUsage = 2;   // --help, or an argument the program does not know

// Checks `args` (without the program name) against the flags in `known`. Returns
// true when each is one of them. Otherwise prints `usage`: on `out` for --help or
// -h, on `err` after naming the first unknown argument; the caller then ends with
// kExitUsage.
inline bool arguments_known(std::span<const std::string> args,
                            std::initializer_list<std::string_view> known,
                            std::string_view program, std::string_view usage,
                            std::ostream& out, std::ostream& err) {
  for (const std::string& arg : args) {
    if (arg == "--help" || arg == "-h") {
      out << usage;
      return false;
    }
    if (std::find(known.begin(), known.end(), arg) == known.end()) {
      err << program << ": unknown argument \"" << arg << "\"\n" << usage;
      return false;
    }
  }
  return true;
}

// True when `flag` is among `args`.
inline bool has_flag(std::span<const std::string> args, std::string_view flag) {
  return std::find(args.begin(), args.end(), flag) != args.end();
}
