/*
 * Holds the one jousting state shared by the call's jousting code.
 */
#include "joust/joust.h"

JoustState joust;
