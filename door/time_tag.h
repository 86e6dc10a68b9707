// The minutes left as the places' prompts show them before their question.
#pragma once

// Prints yellow "[", the minutes left in white, yellow "] ". Does not recompute
// the minutes: callers run calctimeleft first where they want them current.
void timeleft_tag();
