// Sound effects of the stage, each played on its channel and rate.
#pragma once

enum Effect { EFFECT_STAR, EFFECT_JUMP, EFFECT_SMASH, EFFECT_CRY, EFFECT_UPGRADE, EFFECT_CRUMBLE };

// Where effects go: the sound kit by default; tools that run stages silently
// and tests that listen put their own function here.
extern void (*effectSink)(Effect effect, int channel, int rate);

void playEffect(Effect effect, int channel, int rate);
// Plays the effect's sample through the sound kit (priority 255, volume 64, centre).
void playEffectOnKit(Effect effect, int channel, int rate);
