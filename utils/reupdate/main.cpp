/*
 * Runs run_reupdate with the arguments after the program name on the standard streams.
 */
#include <iostream>
#include <string>
#include <vector>

#include "utils/reupdate/reupdate.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return run_reupdate(args, std::cout, std::cerr);
}
