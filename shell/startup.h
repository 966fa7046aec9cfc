// Bringing the game up in its fixed order and running it.
#pragma once

void startSoundKit();
void connectScreens();   // the flow's screens, the hall of fame after a game over, the SID stop
int gameMain();   // the whole program: start-up, main loop; returns the exit status
void readSettingsAndHighscores();   // the first step of start-up
void startSidPlayer();   // the last step: the C64 player, silent unless the settings ask for it
