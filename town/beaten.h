// A caller whose character another node beats in the Mystical Arena during the
// call: the stored duplicate lost, so the caller has lost too.
#pragma once

// Tells the caller who beat the character (from the arena's log), saves and
// ends the call, as a death in the arena does.
[[noreturn]] void killedelsewhere();
