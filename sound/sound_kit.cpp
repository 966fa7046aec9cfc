// The sound kit's calls, in the order the game makes them: start-up, options,
// output, channels, loading samples and modules, playing, stopping, closing.
#include <libopenmpt/libopenmpt.h>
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
// logCall: note one kit call for tests and tools
// ============================================================================
static void logCall(int kind, const char *path, long a0 = 0, long a1 = 0, long a2 = 0, long a3 = 0, long a4 = 0,
                    long a5 = 0)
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

static void mixFromDevice(int16_t *stereo, int frames, void *)
{
    soundRender(stereo, frames);
}

// ============================================================================
// soundStartup: every option back to its default
// ============================================================================
void soundStartup()
{
    std::lock_guard<std::mutex> g(soundKit.lock);
    memset(soundKit.options, 0, sizeof soundKit.options);
    soundKit.options[SOUND_OPTION_MIXRATE] = 44100;
    soundKit.started = true;
    logCall(SOUND_CALL_STARTUP, nullptr);
}

void soundSetOption(int option, intptr_t value)
{
    if (option >= 0 && option < 16)
        soundKit.options[option] = (int)value;
    logCall(SOUND_CALL_SET_OPTION, nullptr, option, (long)value);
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
    soundKit.deviceOpen = platAudioOpen(rate, mixFromDevice, nullptr, &obtained);
    if (soundKit.deviceOpen) {
        std::lock_guard<std::mutex> g(soundKit.lock);
        soundKit.rate = obtained;
    }
    logCall(SOUND_CALL_INIT, nullptr, soundKit.deviceOpen);
    return soundKit.deviceOpen;
}

bool soundOpenChannels(int count)
{
    soundKit.channels = count < SOUND_CHANNELS ? count : SOUND_CHANNELS;
    logCall(SOUND_CALL_OPEN_CHANNELS, nullptr, count);
    return true;
}

// ============================================================================
// readWholeFile: a data file's bytes, false when it cannot be read
// ============================================================================
static bool readWholeFile(const char *name, std::vector<uint8_t> &bytes)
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
    if (readWholeFile(path, bytes)) {
        std::lock_guard<std::mutex> g(soundKit.lock);
        for (int i = 1; i < SOUND_MAX_SAMPLES; i++)
            if (!soundKit.samples[i].used) {
                RawSample &s = soundKit.samples[i];
                s.data = new int8_t[bytes.size() + 1];
                memcpy(s.data, bytes.data(), bytes.size());
                s.length = (int)bytes.size();
                s.used = true;
                handle = i;
                break;
            }
    }
    logCall(SOUND_CALL_LOAD_RAW_SAMPLE, path, format, loop, handle);
    return handle;
}

// ============================================================================
// soundLoadModule: an XM module through libopenmpt; 0 when it will not load
// ============================================================================
static void ignoreModuleLog(const char *, void *) {}

SoundModule soundLoadModule(const char *path)
{
    std::vector<uint8_t> bytes;
    int handle = 0;
    if (readWholeFile(path, bytes)) {
        int error = 0;
        openmpt_module *mod = openmpt_module_create_from_memory2(bytes.data(), bytes.size(), ignoreModuleLog, nullptr,
                                                                 nullptr, nullptr, &error, nullptr, nullptr);
        if (mod) {
            std::lock_guard<std::mutex> g(soundKit.lock);
            for (int i = 1; i < SOUND_MAX_MODULES; i++)
                if (!soundKit.modules[i].used) {
                    soundKit.modules[i].used = true;
                    soundKit.modules[i].mod = mod;
                    handle = i;
                    break;
                }
            if (!handle)
                openmpt_module_destroy(mod);
        }
    }
    logCall(SOUND_CALL_LOAD_MODULE, path, handle);
    return handle;
}

// ============================================================================
// soundPlayModule: start a module from its beginning, looping when asked
// ============================================================================
SoundPlayback soundPlayModule(SoundModule module, int loop)
{
    int playback = 0;
    {
        std::lock_guard<std::mutex> g(soundKit.lock);
        if (module > 0 && module < SOUND_MAX_MODULES && soundKit.modules[module].used) {
            openmpt_module *mod = soundKit.modules[module].mod;
            openmpt_module_set_repeat_count(mod, loop ? -1 : 0);
            openmpt_module_set_position_seconds(mod, 0.0);
            soundKit.playingModule = module;
            playback = module;
        }
    }
    logCall(SOUND_CALL_PLAY_MODULE, nullptr, module, loop, playback);
    return playback;
}

void soundStopModule(SoundPlayback playback)
{
    {
        std::lock_guard<std::mutex> g(soundKit.lock);
        if (playback != 0 && soundKit.playingModule == playback)
            soundKit.playingModule = 0;
    }
    logCall(SOUND_CALL_STOP_MODULE, nullptr, playback);
}

void soundFreeModule(SoundModule module)
{
    {
        std::lock_guard<std::mutex> g(soundKit.lock);
        if (module > 0 && module < SOUND_MAX_MODULES && soundKit.modules[module].used) {
            if (soundKit.playingModule == module)
                soundKit.playingModule = 0;
            openmpt_module_destroy(soundKit.modules[module].mod);
            soundKit.modules[module] = LoadedModule{};
        }
    }
    logCall(SOUND_CALL_FREE_MODULE, nullptr, module);
}

// ============================================================================
// soundPlaySample: an effect on a channel, replacing what plays there
// ============================================================================
void soundPlaySample(SoundSample sample, int channel, int priority, int rate, int volume, int panning)
{
    {
        std::lock_guard<std::mutex> g(soundKit.lock);
        if (sample > 0 && sample < SOUND_MAX_SAMPLES && soundKit.samples[sample].used && channel >= 0 &&
            channel < SOUND_CHANNELS && rate > 0 && soundKit.rate > 0) {
            Voice &v = soundKit.voices[channel];
            v.sample = sample;
            v.position = 0;
            v.step = ((uint64_t)rate << 32) / (uint64_t)soundKit.rate;
            v.volume = volume < 0 ? 0 : volume > 64 ? 64 : volume;
            v.panning = panning < -64 ? -64 : panning > 64 ? 64 : panning;
        }
    }
    logCall(SOUND_CALL_PLAY_SAMPLE, nullptr, sample, channel, priority, rate, volume, panning);
}

// ============================================================================
// soundPoll: the frame's turn; the device pulls its sound on its own thread
// ============================================================================
void soundPoll()
{
    logCall(SOUND_CALL_POLL, nullptr);
}

// ============================================================================
// soundClose: stop everything and close the output
// ============================================================================
void soundClose()
{
    platAudioClose();
    {
        std::lock_guard<std::mutex> g(soundKit.lock);
        soundKit.deviceOpen = false;
        soundKit.playingModule = 0;
        for (Voice &v : soundKit.voices)
            v = Voice{};
    }
    logCall(SOUND_CALL_CLOSE, nullptr);
}

void soundSetStreamSource(SoundStreamRender render, void *user)
{
    std::lock_guard<std::mutex> g(soundKit.lock);
    soundKit.streamRender = render;
    soundKit.streamUser = user;
}

int soundOutputRate()
{
    return soundKit.rate > 0 ? soundKit.rate : 44100;
}

uint64_t soundFramesMixed()
{
    std::lock_guard<std::mutex> g(soundKit.lock);
    return soundKit.framesMixed;
}

void soundLock()
{
    soundKit.lock.lock();
}

void soundUnlock()
{
    soundKit.lock.unlock();
}
