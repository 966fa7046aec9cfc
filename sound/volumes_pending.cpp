// TEMPORARY until the sound kit's own volume commands are merged: remove.
#include "sound/sound.h"
void soundSetVolumes(int, int, int) {}
void soundSetMuted(bool) {}
