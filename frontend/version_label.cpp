/*
 * Rendering fills one shared 80 by 8 picture, and drawing shows whatever the last rendering left
 * there, so render first.
 */
#include "frontend/version_label.h"
#include <cstdint>
#include <cstring>
#include "core/version.h"
#include "display/blit.h"
#include "display/font.h"

static uint16_t versionLabel[80 * 8];

void renderVersionLabel()
{
    memset(versionLabel, 0, sizeof versionLabel);
    drawTextToPicture(versionLabelText, 0, 0, textColour, versionLabel, 80);
}

void drawVersionLabel()
{
    drawSprite(versionLabel, 250, 219, 80, 8);
}
