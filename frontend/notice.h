// A line on screen for a few seconds when a file the player asked for (a
// screenshot, a demo recording) could not be written: the player looks at the
// game, not at its terminal.
#pragma once

struct Notice {
    char line[48];
    int framesLeft;
};
extern Notice notice;

enum { NOTICE_SHOWN_FRAMES = 3 * 85 };

// Shows the line from the next frame drawn on for three seconds.
void showNotice(const char *line);
// Draws the line while its time lasts; inside lockFrameBuffer.
void drawNotice();

// The screenshot key's failure, as the title and the stages tell it.
inline constexpr const char *SCREENSHOT_NOT_SAVED = "THE SCREENSHOT COULD NOT BE SAVED";
