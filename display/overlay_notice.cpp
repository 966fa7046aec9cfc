/*
 * Holds a single text and a countdown that falls by one per drawn picture, so its time on screen
 * depends on the drawing rate.
 */
#include "display/overlay_notice.h"
#include <cstdio>
#include <cstring>
#include "display/display.h"
#include "display/font.h"

enum { NOTICE_FRAMES = 170, NOTICE_Y = 222 };

static char noticeText[41];
static int noticeFrames;

void showOverlayNotice(const char *text)
{
    // A new text replaces the one showing and restarts the count; anything past 40 characters is
    // cut off.
    snprintf(noticeText, sizeof noticeText, "%s", text);
    noticeFrames = NOTICE_FRAMES;
}

// On a dark band, so it reads over any scene.
void drawOverlayNotice(uint16_t *field)
{
    if (noticeFrames <= 0)
        return;
    noticeFrames--;
    int width = 8 * (int)strlen(noticeText);
    int x = (FIELD_WIDTH - width) / 2;
    for (int y = NOTICE_Y - 3; y < NOTICE_Y + 11; y++)
        for (int i = x - 4; i < x + width + 4; i++)
            field[y * FIELD_WIDTH + i] = textOutlineColour;
    drawTextToPicture(noticeText, x, NOTICE_Y, textColour, field, FIELD_WIDTH);
}
