/*
 * Turns the preferences and two separate flags, mute and pause, into the sound kit's volumes. Each
 * setter changes its own flag and applies everything again, so ending a pause does not lift a
 * mute.
 */
#include "frontend/sound_volumes.h"
#include <string>
#include "core/preferences.h"
#include "display/notice.h"
#include "frontend/comfort_texts.h"
#include "sound/sound.h"

static bool muted;
static bool paused;

// A third of the volume (about -10 dB): the pause is heard to be a pause.
static int pausedShare(int percent)
{
    // Whole-number division: 80 becomes 26, and 2 or less becomes 0.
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
    std::string key = controlNames(ACTION_MUTE);
    std::string off = key == "-" ? std::string("SOUND OFF") : "SOUND OFF - " + key + " TURNS IT ON";
    showNotice(muted ? off.c_str() : "SOUND ON");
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
