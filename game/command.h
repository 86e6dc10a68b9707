// The town's command loop at the Cross Roads prompt, and its menu screen: the hub
// that reaches every place. The town's own screens (status, levels, the user log,
// the re-roll) live in town/, below the places.
#pragma once

// Runs the town until the call ends; never returns. Before each prompt the
// call's tables take what other nodes changed meanwhile.
[[noreturn]] void command();

// Sends the town menu screen (orvekm.ans for colour callers, else orvekm.asc).
void menu();

// Runs the town command named by `key` (already upper case). Returns false for
// the quit command "*".
bool run_town_command(char key);
