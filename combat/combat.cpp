/*
 * Defines the single CombatState shared by the castle's code.
 */
#include "combat/combat.h"

CombatState combat;
