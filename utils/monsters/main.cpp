/*
 * Passes the arguments, less the program name, to run_monsters and returns its exit code.
 */
#include <iostream>
#include <string>
#include <vector>

#include "utils/monsters/monster_table.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return run_monsters(args, std::cout, std::cerr);
}
