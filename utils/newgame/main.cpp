#include <unistd.h>

#include <iostream>

#include "utils/newgame/newgame.h"

int main() { return run_newgame(std::cin, std::cout, isatty(STDOUT_FILENO) != 0); }
