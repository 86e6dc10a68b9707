// The vote: town command "V". The sysop's question and five answers come from
// tharnvik.cfg; the totals live in vote.rec. One vote per call; the results
// screen pays a reward each time it is shown.
#pragma once

// Town command "V": the two-item voting menu.
void voting();

// Casts the caller's vote, once per call, then shows the results.
void voting1();

// The results screen and its reward of 100 gold per level.
void votingview();

// Add one vote to answer 1 to 5 in vote.rec, re-reading the file first. The
// call ends when vote.rec cannot be read or written.
void one();
void two();
void three();
void four();
void five();
