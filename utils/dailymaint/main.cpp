#include <iostream>

#include "utils/dailymaint/dailymaint.h"

int main() { return run_dailymaint(std::cout); }
