// The mall: its menu sends the caller to a shop, to the bank's teller or out of
// the game.
#pragma once

// Town command "S": the mall menu loop; returns to the town.
void shoppes();
