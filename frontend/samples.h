// The six sound effects, loaded at start-up and kept for the whole run.
#pragma once
#include "sound/sound.h"

extern SoundSample sampleStar;
extern SoundSample sampleJump;
extern SoundSample sampleSmash;
extern SoundSample sampleCry;
extern SoundSample sampleUpgrade;
extern SoundSample sampleCrumble;

void loadSoundEffects();   // a missing effect ends the game with its message
