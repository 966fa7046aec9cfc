// Sound effects: which sample each effect is, played through the sound kit.
#include "gameplay/effects.h"
#include "shell/samples.h"

void (*effectSink)(Effect effect, int channel, int rate) = playEffectOnKit;

// Hands the effect to whatever listens.
void playEffect(Effect effect, int channel, int rate)
{
    if (effectSink)
        effectSink(effect, channel, rate);
}

// The game's samples at priority 255, volume 64, centre panning.
void playEffectOnKit(Effect effect, int channel, int rate)
{
    SoundSample sample = 0;
    switch (effect) {
    case EFFECT_STAR: sample = sampleStar; break;
    case EFFECT_JUMP: sample = sampleJump; break;
    case EFFECT_SMASH: sample = sampleSmash; break;
    case EFFECT_CRY: sample = sampleCry; break;
    case EFFECT_UPGRADE: sample = sampleUpgrade; break;
    case EFFECT_CRUMBLE: sample = sampleCrumble; break;
    }
    soundPlaySample(sample, channel, 255, rate, 64, 0);
}
