// The kit's module calls: loading through libopenmpt, playing, stopping and
// freeing, and the game thread's side of letting a freed module go.
#include <libopenmpt/libopenmpt.h>
#include <cstdint>
#include <cstdio>
#include <vector>
#include "sound/sound_log.h"
#include "sound/sound_state.h"

// ============================================================================
// soundDestroyFreedModules: the freed modules the mixer is done with (all of them
// once no audio thread is left)
// ============================================================================
void soundDestroyFreedModules(bool all)
{
    std::vector<FreedModule> &freed = soundKit.freedModules;
    for (size_t i = 0; i < freed.size();) {
        if (all || commandQueueDone(soundKit.commands, freed[i].ticket)) {
            openmpt_module_destroy(freed[i].mod);
            freed.erase(freed.begin() + (long)i);
        } else {
            i++;
        }
    }
}

// ============================================================================
// soundReportRenderError: libopenmpt's complaint from a render, said once
// ============================================================================
void soundReportRenderError()
{
    int error = soundKit.renderError.exchange(OPENMPT_ERROR_OK);
    if (error == OPENMPT_ERROR_OK)
        return;
    const char *text = openmpt_error_string(error);
    fprintf(stderr, "sound: the music could not be rendered: %s (libopenmpt error %d)\n", text ? text : "?", error);
    openmpt_free_string(text);
}

// ============================================================================
// soundLoadModule: an XM module through libopenmpt; 0 when it will not load,
// and on standard error why not
// ============================================================================
static void ignoreModuleLog(const char *, void *) {}

static openmpt_module *createModule(const char *path, const std::vector<uint8_t> &bytes)
{
    int error = OPENMPT_ERROR_OK;
    const char *message = nullptr;
    // Errors are stored in the module, for the mixer to pick up, rather than logged.
    openmpt_module *mod = openmpt_module_create_from_memory2(bytes.data(), bytes.size(), ignoreModuleLog, nullptr,
                                                             openmpt_error_func_store, nullptr, &error, &message,
                                                             nullptr);
    if (!mod) {
        const char *text = openmpt_error_string(error);
        fprintf(stderr, "sound: module \"%s\" could not be loaded: %s (%s)\n", path, text ? text : "?",
                message ? message : "no details");
        openmpt_free_string(text);
    }
    openmpt_free_string(message);
    return mod;
}

SoundModule soundLoadModule(const char *path)
{
    soundDestroyFreedModules(false);
    std::vector<uint8_t> bytes;
    int handle = 0;
    if (!soundReadDataFile(path, bytes)) {
        fprintf(stderr, "sound: module \"%s\" could not be read\n", path);
    } else if (openmpt_module *mod = createModule(path, bytes)) {
        for (int i = 1; i < SOUND_MAX_MODULES; i++)
            if (!soundKit.modules[i].used) {
                soundKit.modules[i].used = true;
                soundKit.modules[i].mod = mod;
                handle = i;
                break;
            }
        if (!handle) {
            fprintf(stderr, "sound: module \"%s\" not loaded: all %d places are taken\n", path,
                    SOUND_MAX_MODULES - 1);
            openmpt_module_destroy(mod);
        }
    }
    soundLogCall(SOUND_CALL_LOAD_MODULE, path, handle);
    return handle;
}

// ============================================================================
// soundPlayModule: start a module from its beginning, looping when asked
// ============================================================================
SoundPlayback soundPlayModule(SoundModule module, int loop)
{
    int playback = 0;
    if (module > 0 && module < SOUND_MAX_MODULES && soundKit.modules[module].used) {
        SoundCommand c = {};
        c.kind = SOUND_COMMAND_PLAY_MODULE;
        c.module = soundKit.modules[module].mod;
        c.loop = loop != 0;
        soundSendCommand(c, true);
        soundKit.requestedModule = module;
        playback = module;
    }
    soundLogCall(SOUND_CALL_PLAY_MODULE, nullptr, module, loop, playback);
    return playback;
}

void soundStopModule(SoundPlayback playback)
{
    if (playback != 0 && soundKit.requestedModule == playback) {
        SoundCommand c = {};
        c.kind = SOUND_COMMAND_STOP_MODULE;
        c.module = soundKit.modules[playback].mod;
        soundSendCommand(c, true);
        soundKit.requestedModule = 0;
    }
    soundLogCall(SOUND_CALL_STOP_MODULE, nullptr, playback);
}

// ============================================================================
// soundFreeModule: the handle is free at once; the module itself goes when the
// mixer has finished with it
// ============================================================================
void soundFreeModule(SoundModule module)
{
    if (module > 0 && module < SOUND_MAX_MODULES && soundKit.modules[module].used) {
        if (soundKit.requestedModule == module)
            soundKit.requestedModule = 0;
        // Sent even when it is not playing: its ticket tells when no render holds the module.
        SoundCommand c = {};
        c.kind = SOUND_COMMAND_STOP_MODULE;
        c.module = soundKit.modules[module].mod;
        uint64_t ticket = soundSendCommand(c, true);
        soundKit.freedModules.push_back({c.module, ticket ? ticket : UINT64_MAX});
        soundKit.modules[module] = LoadedModule{};
    }
    soundDestroyFreedModules(false);
    soundLogCall(SOUND_CALL_FREE_MODULE, nullptr, module);
}
