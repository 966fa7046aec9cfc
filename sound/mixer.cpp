// The mixer: the playing module, the effect voices and the extra stream (the
// C64 chip) summed into one 16-bit stereo stream. Runs on the thread that
// renders and touches only that thread's part of the kit; the game's calls
// reach it through the command queue, applied at the start of each render.
#include <libopenmpt/libopenmpt.h>
#include <cstring>
#include "sound/module_stream.h"
#include "sound/sound_state.h"

enum { MIX_CHUNK = 1024 };

// ============================================================================
// applyCommand: one of the game's calls, now on the mixer's side
// ============================================================================
static void applyCommand(const SoundCommand &c)
{
    switch (c.kind) {
    case SOUND_COMMAND_PLAY_SAMPLE:
        soundKit.voices[c.channel] = c.voice;
        break;
    case SOUND_COMMAND_PLAY_MODULE:
        openmpt_module_set_repeat_count(c.module, c.loop ? -1 : 0);
        openmpt_module_set_position_seconds(c.module, 0.0);
        soundKit.mixModule = c.module;
        soundKit.mixModuleFailed = false;
        break;
    case SOUND_COMMAND_STOP_MODULE:
        if (soundKit.mixModule == c.module)
            soundKit.mixModule = nullptr;
        break;
    case SOUND_COMMAND_SET_STREAM:
        soundKit.streamRender = c.render;
        soundKit.streamUser = c.user;
        break;
    case SOUND_COMMAND_SET_GAINS: {
        int rampFrames = (soundKit.rate > 0 ? soundKit.rate : 44100) * SOUND_GAIN_RAMP_MS / 1000;
        for (int g = 0; g < SOUND_GROUPS; g++)
            if (c.gains[g] != soundKit.gains[g].target)
                gainRampTo(soundKit.gains[g], c.gains[g], rampFrames);
        break;
    }
    }
}

// The end of the commands taken; they stay in their places until finished.
static uint64_t takeCommands()
{
    SoundCommandQueue &q = soundKit.commands;
    uint64_t end = commandQueueAvailable(q);
    for (uint64_t i = q.done.load(std::memory_order_relaxed); i < end; i++)
        applyCommand(q.ring[i % SOUND_COMMAND_CAPACITY]);
    return end;
}

void mixerApplyCommands()
{
    commandQueueFinish(soundKit.commands, takeCommands());
}

// ============================================================================
// mixVoice: one effect voice into the sum (its points are at the mixing rate)
// ============================================================================
static void mixVoice(Voice &v, int32_t *sum, int frames)
{
    int left = (64 - (v.panning > 0 ? v.panning : 0)) * v.volume * SOUND_EFFECT_GAIN / 64;
    int right = (64 + (v.panning < 0 ? v.panning : 0)) * v.volume * SOUND_EFFECT_GAIN / 64;
    int n = v.length - v.position < frames ? v.length - v.position : frames;
    const int32_t *point = v.points + v.position;
    for (int i = 0; i < n; i++) {
        sum[i * 2] += (int32_t)(((int64_t)point[i] * left) >> 22);
        sum[i * 2 + 1] += (int32_t)(((int64_t)point[i] * right) >> 22);
    }
    v.position += n;
    // Quiet from the frame after the last point: a finished effect frees its channel at once.
    if (v.position >= v.length)
        v.sample = 0;
}

// ============================================================================
// limitSample: a soft knee above SOUND_LIMIT_KNEE, so loud moments never crackle
// ============================================================================
static int16_t limitSample(int32_t v)
{
    int32_t magnitude = v < 0 ? -v : v;
    if (magnitude <= SOUND_LIMIT_KNEE)
        return (int16_t)v;
    // Maps knee..infinity onto knee..32767 with a smooth curve.
    const int64_t room = 32767 - SOUND_LIMIT_KNEE;
    int64_t over = magnitude - SOUND_LIMIT_KNEE;
    int32_t bent = SOUND_LIMIT_KNEE + (int32_t)(room * over / (room + over));
    return (int16_t)(v < 0 ? -bent : bent);
}

// ============================================================================
// mixChunk: up to MIX_CHUNK frames of everything that plays, each group at its
// volume (at full volume a group's points pass unchanged)
// ============================================================================
static void mixChunk(int16_t *out, int frames, int rate)
{
    int32_t sum[MIX_CHUNK * 2], part[MIX_CHUNK * 2];
    memset(sum, 0, sizeof(int32_t) * frames * 2);
    mixModuleStream(sum, frames, rate);
    gainScale(soundKit.gains[SOUND_GROUP_MUSIC], sum, frames);
    memset(part, 0, sizeof(int32_t) * frames * 2);
    for (Voice &v : soundKit.voices)
        if (v.sample)
            mixVoice(v, part, frames);
    gainAddScaled(soundKit.gains[SOUND_GROUP_EFFECTS], sum, part, frames);
    memset(part, 0, sizeof(int32_t) * frames * 2);
    if (soundKit.streamRender)
        soundKit.streamRender(part, frames, rate, soundKit.streamUser);
    gainAddScaled(soundKit.gains[SOUND_GROUP_STREAM], sum, part, frames);
    for (int i = 0; i < frames * 2; i++)
        out[i] = limitSample(sum[i]);
    soundKit.framesMixed.fetch_add(frames, std::memory_order_relaxed);
}

// ============================================================================
// mixerRender: the game's calls so far, then the next frames of the output
// ============================================================================
void mixerRender(int16_t *stereo, int frames)
{
    uint64_t through = takeCommands();
    int rate = soundKit.rate > 0 ? soundKit.rate : 44100;
    while (frames > 0) {
        int n = frames < MIX_CHUNK ? frames : MIX_CHUNK;
        mixChunk(stereo, n, rate);
        stereo += n * 2;
        frames -= n;
    }
    // Handed back after mixing, so that a command's ticket also says its sound is out;
    // a freed module is safe from here (it was let go before the mixing began).
    commandQueueFinish(soundKit.commands, through);
}
