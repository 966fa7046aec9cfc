// Bringing the game up in its fixed order and running it.
#pragma once

void startSoundKit();
int gameMain();   // the whole program: start-up, main loop; returns the exit status
