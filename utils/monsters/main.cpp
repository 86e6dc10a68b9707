#include <iostream>

#include "utils/monsters/monster_table.h"

int main() { return run_monsters(std::cout); }
