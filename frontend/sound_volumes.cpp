#include "frontend/sound_volumes.h"
#include "core/preferences.h"
#include "display/overlay_notice.h"
#include "sound/sound.h"

static bool muted;
static bool paused;

// A third of the volume (about -10 dB): the pause is heard to be a pause.
static int pausedShare(int percent)
{
    return paused ? percent / 3 : percent;
}

void applySoundVolumes()
{
    soundSetVolumes(pausedShare(preferences.musicVolume), paused ? 0 : preferences.effectsVolume,
                    pausedShare(preferences.c64Volume));
    soundSetMuted(muted);
}

void toggleMute()
{
    muted = !muted;
    applySoundVolumes();
    showOverlayNotice(muted ? "SOUND OFF - M TO TURN IT ON" : "SOUND ON");
}

bool soundMutedByPlayer()
{
    return muted;
}

void setPausedSound(bool isPaused)
{
    paused = isPaused;
    applySoundVolumes();
}
