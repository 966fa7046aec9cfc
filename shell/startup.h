// Bringing the game up in its fixed order and running it.
#pragma once

void startSoundKit();
void connectScreens();   // the flow's screens, the hall of fame after a game over, the SID stop
int gameMain();   // the whole program: start-up, main loop; returns the exit status
void readSettingsAndHighscores();   // the first step of start-up
void startSidPlayer();   // the last step: the C64 player, silent unless the settings ask for it
// The command line's speed (0: the preferences') and practice stage (0: none) for this run.
void chooseForThisRun(int speedPercent, int practiceStage);
// The player's preferences: keys to the platform, the game speed, the volumes.
void readPreferences();
void applyPreferences();
