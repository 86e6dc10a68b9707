#include <iostream>

#include "utils/reupdate/reupdate.h"

int main() { return run_reupdate(std::cout); }
