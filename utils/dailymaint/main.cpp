/*
 * Hands the arguments after the program name to run_dailymaint; returns its code.
 */
#include <iostream>
#include <string>
#include <vector>

#include "utils/dailymaint/dailymaint.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return run_dailymaint(args, std::cout, std::cerr);
}
