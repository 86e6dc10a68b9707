// Read-only screens: the caller's full statistics, the short status, the member
// list and the ladder.
#pragma once

void printtotal();
void yourstats();
void members();
void ladder();
