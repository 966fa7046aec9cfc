/*
 * Keeps one pending line and a count of pictures; each draw uses up one count and paints the band,
 * then the text, straight into the given field.
 */
#include "display/notice.h"
#include <cstdio>
#include <cstring>
#include "display/display.h"
#include "display/font.h"

Notice notice;

enum { NOTICE_Y = 222 };

void showNotice(const char *line)
{
    snprintf(notice.line, sizeof notice.line, "%s", line);
    notice.framesLeft = NOTICE_SHOWN_FRAMES;
}

// On a dark band at the foot of the field, so it reads over any scene.
void drawNoticeOver(uint16_t *field)
{
    if (notice.framesLeft <= 0)
        return;
    notice.framesLeft -= 1;
    int length = (int)strlen(notice.line);
    // 39 characters are 312 pixels wide, so x is 4 and the band spans columns 0 to 319, exactly
    // one row.
    if (length > 39)
        length = 39;
    char shown[40];
    memcpy(shown, notice.line, (size_t)length);
    shown[length] = 0;
    int width = 8 * length;
    int x = (FIELD_WIDTH - width) / 2;
    for (int y = NOTICE_Y - 3; y < NOTICE_Y + 11; y++)
        for (int i = x - 4; i < x + width + 4; i++)
            field[y * FIELD_WIDTH + i] = textOutlineColour;
    drawTextToPicture(shown, x, NOTICE_Y, textColour, field, FIELD_WIDTH);
}
