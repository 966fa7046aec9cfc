// A short line over whatever screen is shown (the mute key's "SOUND OFF"):
// drawn into each picture as it is presented, for about two seconds.
#pragma once
#include <cstdint>

void showOverlayNotice(const char *text);
// Over the play field about to be shown (rows of 320 pixels); counts the notice down.
void drawOverlayNotice(uint16_t *field);
