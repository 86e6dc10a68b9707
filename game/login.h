// Loading the game state at start-up, finding the caller's character, creating one
// for a new caller and the login configuration screen.
#pragma once

void loadconfigfile();
void loadinfo();
void comparenames();
void getname();
void title();
void configuration();
void writeconfigfile();
