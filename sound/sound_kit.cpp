// The sound kit's calls, in the order the game makes them: start-up, options,
// output, channels, loading samples, playing effects, polling, closing; and
// the game thread's end of the command queue. Modules are in modules.cpp.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>
#include "platform/platform.h"
#include "core/paths.h"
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
    if (soundKit.deviceOpen) {
        soundKit.rate = obtained;
        soundKit.deviceReady.store(true, std::memory_order_release);
    }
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
// soundLoadRawSample: a whole headerless file as one signed 8-bit sample
// ============================================================================
SoundSample soundLoadRawSample(const char *path, int format, int loop)
{
    std::vector<uint8_t> bytes;
    int handle = 0;
    if (soundReadDataFile(path, bytes)) {
        for (int i = 1; i < SOUND_MAX_SAMPLES; i++)
            if (!soundKit.samples[i].used) {
                RawSample &s = soundKit.samples[i];
                s.data = new int8_t[bytes.size() + 1];
                if (!bytes.empty())   // an empty vector's data may be null
                    memcpy(s.data, bytes.data(), bytes.size());
                s.length = (int)bytes.size();
                s.used = true;
                handle = i;
                break;
            }
    }
    soundLogCall(SOUND_CALL_LOAD_RAW_SAMPLE, path, format, loop, handle);
    return handle;
}

// ============================================================================
// soundPlaySample: an effect on a channel, replacing what plays there
// ============================================================================
void soundPlaySample(SoundSample sample, int channel, int priority, int rate, int volume, int panning)
{
    if (sample > 0 && sample < SOUND_MAX_SAMPLES && soundKit.samples[sample].used && channel >= 0 &&
        channel < SOUND_CHANNELS && rate > 0 && soundKit.rate > 0) {
        const RawSample &s = soundKit.samples[sample];
        SoundCommand c = {};
        c.kind = SOUND_COMMAND_PLAY_SAMPLE;
        c.channel = channel;
        c.voice.sample = sample;
        c.voice.data = s.data;
        c.voice.length = s.length;
        c.voice.step = ((uint64_t)rate << 32) / (uint64_t)soundKit.rate;
        c.voice.volume = volume < 0 ? 0 : volume > 64 ? 64 : volume;
        c.voice.panning = panning < -64 ? -64 : panning > 64 ? 64 : panning;
        // A late effect is worse than none: when the queue is nearly full it is dropped.
        soundSendCommand(c, false);
    }
    soundLogCall(SOUND_CALL_PLAY_SAMPLE, nullptr, sample, channel, priority, rate, volume, panning);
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
