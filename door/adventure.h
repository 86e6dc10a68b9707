// The hand-off to the separate Adventure door.
#pragma once

// Town and castle command "A": saves, writes adventur.inf for the Adventure door
// and ends the call (exitit2).
[[noreturn]] void enableadventure();
