// The sound kit's calls, in the order the game makes them: start-up, options,
// output, channels, polling, closing; and the game thread's end of the command
// queue. Samples and effects are in samples.cpp, modules in modules.cpp.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>
#include "platform/platform.h"
#include "core/paths.h"
#include "sound/module_stream.h"
#include "sound/sound_log.h"
#include "sound/sound_state.h"

SoundKit soundKit;
SoundCallLog soundCallLog;

// ============================================================================
// soundLogCall: note one kit call for tests and tools
// ============================================================================
void soundLogCall(int kind, const char *path, long a0, long a1, long a2, long a3, long a4, long a5)
{
    if (!soundCallLog.enabled || (kind == SOUND_CALL_POLL && !soundCallLog.countPolls))
        return;
    if (soundCallLog.count >= SOUND_LOG_CAPACITY) {
        soundCallLog.dropped++;
        return;
    }
    SoundCall &c = soundCallLog.calls[soundCallLog.count++];
    c.kind = kind;
    long args[6] = {a0, a1, a2, a3, a4, a5};
    memcpy(c.args, args, sizeof args);
    snprintf(c.path, sizeof c.path, "%s", path ? path : "");
}

void soundLogClear(bool enabled)
{
    soundCallLog.enabled = enabled;
    soundCallLog.count = 0;
    soundCallLog.dropped = 0;
}

// ============================================================================
// soundSendCommand: a play or stop call on its way to the mixer; without a
// device it takes effect at once. Returns its ticket, 0 when the queue was full.
// ============================================================================
uint64_t soundSendCommand(const SoundCommand &c, bool essential)
{
    uint64_t ticket = commandQueuePush(soundKit.commands, c, essential);
    // Only a stalled audio device lets the queue fill up. Effects give way
    // first; stops and frees have a reserve of their own.
    bool &reported = essential ? soundKit.stopsLostReported : soundKit.effectsDroppedReported;
    if (!ticket && !reported) {
        fprintf(stderr, "sound: the audio device has stopped taking sound; %s\n",
                essential ? "module stops are lost" : "effects are dropped");
        reported = true;
    }
    if (!soundKit.deviceOpen)
        mixerApplyCommands();
    return ticket;
}

// The device's thread: silence until soundInit has set the kit up for it.
static void mixFromDevice(int16_t *stereo, int frames, void *)
{
    if (!soundKit.deviceReady.load(std::memory_order_acquire)) {
        memset(stereo, 0, sizeof(int16_t) * 2 * (size_t)frames);
        return;
    }
    mixerRender(stereo, frames);
}

// ============================================================================
// soundStartup: every option back to its default
// ============================================================================
void soundStartup()
{
    memset(soundKit.options, 0, sizeof soundKit.options);
    soundKit.options[SOUND_OPTION_MIXRATE] = 44100;
    soundKit.started = true;
    soundKit.muted = false;
    for (int &v : soundKit.volumes)
        v = 100;
    if (soundKit.deviceOpen)
        soundSendGains();
    else   // nothing plays yet: the mixer's side starts at full volume at once
        for (GainRamp &g : soundKit.gains)
            g = GainRamp{};
    soundLogCall(SOUND_CALL_STARTUP, nullptr);
}

void soundSetOption(int option, intptr_t value)
{
    if (option >= 0 && option < 16)
        soundKit.options[option] = (int)value;
    soundLogCall(SOUND_CALL_SET_OPTION, nullptr, option, (long)value);
}

// ============================================================================
// soundInit: open the output; without a device the kit goes on silently
// ============================================================================
bool soundInit()
{
    int rate = soundKit.options[SOUND_OPTION_MIXRATE] > 0 ? soundKit.options[SOUND_OPTION_MIXRATE] : 44100;
    soundKit.rate = rate;
    soundKit.initialised = true;
    int obtained = rate;
    // The device's thread starts inside platAudioOpen but mixes nothing before deviceReady.
    soundKit.deviceOpen = platAudioOpen(rate, mixFromDevice, nullptr, &obtained);
    if (soundKit.deviceOpen)
        soundKit.rate = obtained;
    moduleStreamOpen(soundKit.rate);
    if (soundKit.deviceOpen)
        soundKit.deviceReady.store(true, std::memory_order_release);
    soundLogCall(SOUND_CALL_INIT, nullptr, soundKit.deviceOpen);
    return soundKit.deviceOpen;
}

bool soundOpenChannels(int count)
{
    soundKit.channels = count < SOUND_CHANNELS ? count : SOUND_CHANNELS;
    soundLogCall(SOUND_CALL_OPEN_CHANNELS, nullptr, count);
    return true;
}

// ============================================================================
// soundReadDataFile: a data file's bytes, false when it cannot be read
// ============================================================================
bool soundReadDataFile(const char *name, std::vector<uint8_t> &bytes)
{
    std::string path = resolveDataPath(name);
    FILE *f = fopen(path.c_str(), "rb");
    if (!f)
        return false;
    bytes.clear();
    uint8_t chunk[65536];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, f)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + n);
    bool ok = !ferror(f);
    fclose(f);
    return ok;
}

// ============================================================================
// soundPoll: the frame's turn; the device pulls its sound on its own thread,
// and the game thread tidies up after it
// ============================================================================
void soundPoll()
{
    soundDestroyFreedModules(false);
    soundReportRenderError();
    soundLogCall(SOUND_CALL_POLL, nullptr);
}

// ============================================================================
// soundClose: stop everything and close the output
// ============================================================================
void soundClose()
{
    // Once the device is closed its thread is gone: the game thread is the mixer's side too.
    platAudioClose();
    soundKit.deviceReady.store(false, std::memory_order_relaxed);
    soundKit.deviceOpen = false;
    mixerApplyCommands();
    soundKit.mixModule = nullptr;
    soundKit.requestedModule = 0;
    for (Voice &v : soundKit.voices)
        v = Voice{};
    soundForgetRatedSamples();
    moduleStreamClose();
    soundDestroyFreedModules(true);
    soundReportRenderError();
    soundKit.effectsDroppedReported = false;
    soundKit.stopsLostReported = false;
    soundLogCall(SOUND_CALL_CLOSE, nullptr);
}

// ============================================================================
// soundSetStreamSource: the extra stream, from the next render on
// ============================================================================
void soundSetStreamSource(SoundStreamRender render, void *user)
{
    SoundCommand c = {};
    c.kind = SOUND_COMMAND_SET_STREAM;
    c.render = render;
    c.user = user;
    soundSendCommand(c, true);
}

int soundOutputRate()
{
    return soundKit.rate > 0 ? soundKit.rate : 44100;
}

uint64_t soundFramesMixed()
{
    return soundKit.framesMixed.load(std::memory_order_relaxed);
}

// ============================================================================
// soundRender: the next frames on the calling thread (tools and tests; the
// device's thread mixes through mixFromDevice)
// ============================================================================
void soundRender(int16_t *stereo, int frames)
{
    if (soundKit.rate <= 0)
        soundKit.rate = 44100;
    mixerRender(stereo, frames);
    soundReportRenderError();
}

// ============================================================================
// soundSetVolumes, soundSetMuted: the groups' gains on their way to the mixer
// ============================================================================
void soundSendGains()
{
    SoundCommand c = {};
    c.kind = SOUND_COMMAND_SET_GAINS;
    for (int g = 0; g < SOUND_GROUPS; g++)
        c.gains[g] = soundKit.muted ? 0 : (int32_t)((int64_t)soundKit.volumes[g] * SOUND_GAIN_UNITY / 100);
    soundSendCommand(c, true);
}

static int percent(int value)
{
    return value < 0 ? 0 : value > 100 ? 100 : value;
}

void soundSetVolumes(int musicPercent, int effectsPercent, int streamPercent)
{
    soundKit.volumes[SOUND_GROUP_MUSIC] = percent(musicPercent);
    soundKit.volumes[SOUND_GROUP_EFFECTS] = percent(effectsPercent);
    soundKit.volumes[SOUND_GROUP_STREAM] = percent(streamPercent);
    soundSendGains();
}

void soundSetMuted(bool muted)
{
    soundKit.muted = muted;
    soundSendGains();
}
