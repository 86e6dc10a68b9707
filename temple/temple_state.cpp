/*
 * The one TempleState that voting reads and updates during a call.
 */
#include "temple/temple_state.h"

TempleState templestate;
