// The command line of the configuration utility: one option per setting, given as
// --name=value or --name value, and the actions --show, --init and --help.
#pragma once

#include <span>
#include <string>
#include <utility>
#include <vector>

#include "utils/gameconfig/settings.h"

namespace gameconfig {

struct Request {
  bool show = false;
  bool init = false;
  bool help = false;
  // The settings to change, in the order given.
  std::vector<std::pair<const Field*, std::string>> values;

  bool empty() const { return !show && !init && !help && values.empty(); }
};

// Reads the arguments (without the program name) into `request`. Returns false,
// with the reason in `error`, for an unknown option, a setting with no value or
// an argument that is no option.
bool parse_command_line(std::span<const std::string> args, Request& request,
                        std::string& error);

// The usage text, one option per line.
std::string usage();

}  // namespace gameconfig
