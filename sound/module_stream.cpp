// The module from libopenmpt into the mix: straight at 22,050 Hz and above,
// through libsoxr below. The resampler pulls the module's frames through an
// input function as it needs them, so each render gets exactly its frames.
#include "sound/module_stream.h"
#include <libopenmpt/libopenmpt.h>
#include <soxr.h>
#include <cmath>
#include <cstring>
#include "sound/sound_state.h"

enum { STREAM_CHUNK = 1024, RENDER_CHUNK = 4096 };

int moduleRenderRate(int outputRate)
{
    if (outputRate <= 0 || outputRate >= 22050)
        return outputRate;
    int times = (44100 + outputRate - 1) / outputRate;
    return outputRate * times;
}

// ============================================================================
// renderModule: frames of the playing module at rate, silence where none
// plays or it has ended; its first error is passed on to the game thread (no
// printing on the audio thread)
// ============================================================================
static void renderModule(int16_t *music, int frames, int rate)
{
    size_t got = 0;
    if (openmpt_module *mod = soundKit.mixModule) {
        got = openmpt_module_read_interleaved_stereo(mod, rate, (size_t)frames, music);
        int error = openmpt_module_error_get_last(mod);
        if (error != OPENMPT_ERROR_OK) {
            openmpt_module_error_clear(mod);
            if (!soundKit.mixModuleFailed) {
                soundKit.mixModuleFailed = true;
                int none = OPENMPT_ERROR_OK;
                soundKit.renderError.compare_exchange_strong(none, error);
            }
        }
    }
    memset(music + 2 * got, 0, sizeof(int16_t) * 2 * ((size_t)frames - got));
}

// ============================================================================
// The resampler's side: it asks for the module's frames at the render rate
// ============================================================================
static int16_t renderedFrames[2 * RENDER_CHUNK];

static size_t feedResampler(void *, soxr_in_t *data, size_t requested)
{
    int frames = requested < RENDER_CHUNK ? (int)requested : RENDER_CHUNK;
    renderModule(renderedFrames, frames, soundKit.moduleRenderRate);
    *data = renderedFrames;
    return (size_t)frames;
}

void moduleStreamOpen(int outputRate)
{
    moduleStreamClose();
    int renderRate = moduleRenderRate(outputRate);
    if (renderRate == outputRate)
        return;
    soxr_io_spec_t io = soxr_io_spec(SOXR_INT16_I, SOXR_FLOAT32_I);
    soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    soxr_error_t error = nullptr;
    soxr_t resampler = soxr_create(renderRate, outputRate, 2, &error, &io, &quality, nullptr);
    if (error || soxr_set_input_fn(resampler, feedResampler, nullptr, RENDER_CHUNK)) {
        soxr_delete(resampler);
        return;   // the module plays straight at the mixing rate
    }
    soundKit.moduleResampler = resampler;
    soundKit.moduleRenderRate = renderRate;
    soundKit.moduleStreamRate = outputRate;
    // A first pass of silence lets the resampler size its buffers here rather than on the audio thread.
    float silence[2 * STREAM_CHUNK];
    soxr_output(resampler, silence, STREAM_CHUNK);
}

void moduleStreamClose()
{
    if (soundKit.moduleResampler)
        soxr_delete(soundKit.moduleResampler);
    soundKit.moduleResampler = nullptr;
    soundKit.moduleRenderRate = 0;
    soundKit.moduleStreamRate = 0;
}

// ============================================================================
// mixModuleStream: the next frames of the module into the (cleared) sum
// ============================================================================
void mixModuleStream(int32_t *sum, int frames, int rate)
{
    if (soundKit.moduleResampler && rate == soundKit.moduleStreamRate) {
        float music[2 * STREAM_CHUNK];
        for (int done = 0; done < frames;) {
            int n = frames - done < STREAM_CHUNK ? frames - done : STREAM_CHUNK;
            size_t got = soxr_output(soundKit.moduleResampler, music, (size_t)n);
            for (size_t i = 0; i < got * 2; i++)
                sum[2 * done + (int)i] = (int32_t)std::lrint(music[i] * 32768.0f);
            done += n;
        }
        return;
    }
    if (!soundKit.mixModule)
        return;
    int16_t music[2 * STREAM_CHUNK];
    for (int done = 0; done < frames;) {
        int n = frames - done < STREAM_CHUNK ? frames - done : STREAM_CHUNK;
        renderModule(music, n, rate);
        for (int i = 0; i < n * 2; i++)
            sum[2 * done + i] = music[i];
        done += n;
    }
}
