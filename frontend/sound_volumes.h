// The player's volumes as the sound kit plays them: music, effects and the C64
// tune from the preferences, the mute key, and the quieter sound of a pause.
#pragma once

void applySoundVolumes();
// The mute key: everything off, or back as it was; said on screen for a moment.
void toggleMute();
bool soundMutedByPlayer();
// While a stage is paused the effects stop and the music goes on at a third.
void setPausedSound(bool paused);
