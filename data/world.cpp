/*
 * Defines the one World that holds the call's game state.
 */
#include "data/world.h"

World world;
