// A short line over whatever screen is shown, for a few seconds: a file the
// player asked for (a screenshot, a demo recording) that could not be written,
// or the mute key's "SOUND OFF". The player looks at the game, not at its
// terminal. Drawn into each picture as it is presented, so every screen shows it.
#pragma once
#include <cstdint>

struct Notice {
    char line[48];
    int framesLeft;
};
extern Notice notice;

enum { NOTICE_SHOWN_FRAMES = 3 * 85 };

// Shows the line from the next picture on for three seconds.
void showNotice(const char *line);
// Over the play field about to be shown (rows of 320 pixels); counts the notice down.
void drawNoticeOver(uint16_t *field);

// The screenshot key's failure, as the title and the stages tell it.
inline constexpr const char *SCREENSHOT_NOT_SAVED = "THE SCREENSHOT COULD NOT BE SAVED";
