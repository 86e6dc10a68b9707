// gameconfig: the sysop's configuration utility for tharnvik.cfg, THARNVIK.GBL and
// sysop.txt.
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "utils/gameconfig/gameconfig.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return gameconfig::run(args, isatty(STDIN_FILENO) == 1, std::cin, std::cout, std::cerr);
}
