/*
 * Hands the command-line arguments, minus the program name, to gamecheck::run.
 */
#include <iostream>
#include <string>
#include <vector>

#include "utils/gamecheck/gamecheck.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return gamecheck::run(args, std::cout, std::cerr);
}
