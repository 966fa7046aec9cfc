// The "music" kind: builds the game's eight modules from the compositions in
// assets/music, each set by its global volume to the music's loudness.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include "sound/module_render.h"
#include "tools/datagen/datagen.h"
#include "tools/datagen/loudness.h"
#include "tools/xm/notation.h"
#include "tools/xm/xm_writer.h"

struct MusicFile {
    const char *source;  // in assets/music
    const char *module;  // in Data/, as the game names it
};

// Title screen, the six world themes and the hall of fame.
static const MusicFile musicFiles[] = {
    {"title.song", "TITLE.XM"}, {"level1.song", "LEVEL1.XM"}, {"ice.song", "ICE.XM"},
    {"cave.song", "CAVE.XM"}, {"jazz.song", "JAZZ.XM"}, {"cave2.song", "CAVE2.XM"},
    {"lava.song", "LAVA.XM"}, {"endpart.song", "ENDPART.XM"},
};

enum { MEASURE_RATE = 44100, XM_EFFECT_GLOBAL_VOLUME = 0x10 };

// Puts "set global volume" on the first row of the song's first pattern and of the
// pattern it loops back to, in a channel whose effect column is free there.
static bool setGlobalVolume(XmModule &m, int volume, std::string &error)
{
    int starts[2] = {m.orders[0], m.orders[m.restartPosition]};
    for (int pattern : starts) {
        int channel = 0;
        while (channel < m.channelCount && xmCell(m, pattern, 0, channel).effect != 0 &&
               xmCell(m, pattern, 0, channel).effect != XM_EFFECT_GLOBAL_VOLUME)
            channel++;
        if (channel == m.channelCount) {
            error = "no channel has a free effect column on the first row of the pattern the song starts or loops at";
            return false;
        }
        XmCell &cell = xmCell(m, pattern, 0, channel);
        cell.effect = XM_EFFECT_GLOBAL_VOLUME;
        cell.param = (uint8_t)volume;
    }
    return true;
}

// Loudness of one pass of the module as the game plays it.
static bool measureModule(const XmModule &m, double &lufs, std::string &error)
{
    std::vector<uint8_t> bytes;
    std::vector<int16_t> stereo;
    if (!encodeXm(m, bytes, error))
        return false;
    if (!renderModuleOnce(bytes.data(), bytes.size(), MEASURE_RATE, stereo)) {
        error = "libopenmpt does not load the module";
        return false;
    }
    lufs = stereoLoudness(stereo, MEASURE_RATE);
    return true;
}

// Sets the global volume that brings the module to the music's loudness.
static bool levelModule(XmModule &m, std::string &error)
{
    double lufs;
    if (!measureModule(m, lufs, error))
        return false;
    double gain = std::pow(10.0, (MUSIC_LOUDNESS - lufs) / 20);
    if (gain > 1.0 && gain <= MUSIC_SHORTFALL_ALLOWED)
        gain = 1.0;
    if (gain > 1.0) {
        char why[200];
        snprintf(why, sizeof why, "plays at %.1f LUFS at full global volume, %.1f LU under the music's %.0f: raise its instruments",
                 lufs, MUSIC_LOUDNESS - lufs, MUSIC_LOUDNESS);
        error = why;
        return false;
    }
    return setGlobalVolume(m, (int)std::lround(64 * gain), error);
}

// Builds every module; stops at the first composition that does not read.
int generateMusic(const std::string &assetsDir, const std::string &outDir)
{
    auto module = std::make_unique<XmModule>();
    for (const MusicFile &f : musicFiles) {
        std::string path = assetsDir + "/music/" + f.source;
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            fprintf(stderr, "karvo-datagen: cannot read %s\n", path.c_str());
            return 1;
        }
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        if (!buildComposition(text.str(), path, *module, error)) {
            fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        if (!levelModule(*module, error)) {
            fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
            return 1;
        }
        if (!writeXmFile(*module, outDir + "/" + f.module, error)) {
            fprintf(stderr, "karvo-datagen: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
