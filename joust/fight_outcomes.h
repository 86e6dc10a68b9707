// Town command "#": the day's joust and arena logs.
#pragma once

// Offers the joust log and the arena log until the caller picks neither.
void viewfights();
