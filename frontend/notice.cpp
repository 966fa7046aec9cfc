// The short notice over the title and the stages.
#include "frontend/notice.h"
#include <cstdio>
#include "display/font.h"

Notice notice;

void showNotice(const char *line)
{
    snprintf(notice.line, sizeof notice.line, "%s", line);
    notice.framesLeft = NOTICE_SHOWN_FRAMES;
}

void drawNotice()
{
    if (notice.framesLeft <= 0)
        return;
    notice.framesLeft -= 1;
    // Below the HUD and the title's prompt, above the scene's middle.
    drawText(notice.line, -255, 60, textColour);
}
