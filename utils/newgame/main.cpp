/*
 * Runs run_newgame on the standard streams; a terminal on stdout enables its screen sequences.
 */
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "utils/newgame/newgame.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return run_newgame(args, std::cin, std::cout, std::cerr, isatty(STDOUT_FILENO) != 0);
}
