// The "sounds" kind: the .sfx recipes in assets/sounds synthesised into the
// signed 8-bit raw samples the game loads, each set to the effects' loudness.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "sound/effect_resample.h"
#include "tools/datagen/datagen.h"
#include "tools/datagen/loudness.h"
#include "tools/datagen/sfx.h"

// The effect's points scaled to the effects' loudness as the game plays it; false when
// even full scale cannot reach it.
static bool levelEffect(const SfxRecipe &r, const std::vector<double> &mix, std::vector<int8_t> &points, std::string &error)
{
    double peak = 0;
    for (double s : mix)
        peak = std::max(peak, std::fabs(s));
    if (peak == 0) {
        error = "the effect is silent";
        return false;
    }
    std::vector<double> unit(mix.size());
    for (size_t i = 0; i < mix.size(); i++)
        unit[i] = mix[i] / peak;
    double gain = std::pow(10.0, (EFFECT_LOUDNESS - effectLoudness(unit, r.rate, r.channels)) / 20);
    // Played band-limited, an effect rises between its points above the highest of them.
    double playedPeak = 0;
    for (double v : resampleEffectPoints(unit, r.rate, 44100))
        playedPeak = std::max(playedPeak, std::fabs(v));
    double fullScale = std::min(1.0, EFFECT_PEAK_LIMIT / playedPeak);
    // The effects may spread by 2 LU: one that falls short by a little plays at full scale.
    if (gain > fullScale && gain <= fullScale * EFFECT_SHORTFALL_ALLOWED)
        gain = fullScale;
    if (gain > fullScale) {
        char why[160];
        double shortBy = 20 * std::log10(gain / fullScale);
        snprintf(why, sizeof why, "reaches only %.1f LUFS at full scale, %.1f short of the effects' level",
                 EFFECT_LOUDNESS - shortBy, shortBy);
        error = why;
        return false;
    }
    points.resize(unit.size());
    for (size_t i = 0; i < unit.size(); i++)
        points[i] = (int8_t)std::clamp(std::lround(unit[i] * gain * 127), -127L, 127L);
    return true;
}

// Writes bytes to a temporary name and renames it into place.
static bool writeFileSafely(const std::string &target, const std::vector<int8_t> &points)
{
    std::string temporary = target + ".tmp";
    FILE *f = fopen(temporary.c_str(), "wb");
    bool ok = f && fwrite(points.data(), 1, points.size(), f) == points.size();
    if (f && fclose(f) != 0)
        ok = false;
    std::error_code failed;
    if (ok)
        std::filesystem::rename(temporary, target, failed);
    if (!ok || failed)
        std::filesystem::remove(temporary, failed);
    return ok && !failed;
}

// Reads, synthesises, levels and writes one recipe; prints what went wrong.
static bool buildEffect(const std::string &path, const std::string &outDir)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in) {
        fprintf(stderr, "%s: cannot read\n", path.c_str());
        return false;
    }
    SfxRecipe r;
    std::string error;
    if (!parseSfxRecipe(text.str(), path, r, error)) {
        fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    std::vector<int8_t> points;
    if (!levelEffect(r, synthesiseSfx(r), points, error)) {
        fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    std::string target = outDir + "/" + r.file;
    if (!writeFileSafely(target, points)) {
        fprintf(stderr, "%s: cannot write\n", target.c_str());
        return false;
    }
    return true;
}

int generateSounds(const std::string &assetsDir, const std::string &outDir)
{
    namespace fs = std::filesystem;
    std::vector<std::string> recipes;
    std::error_code failed;
    for (fs::directory_iterator it(assetsDir + "/sounds", failed), end; !failed && it != end; it.increment(failed))
        if (it->path().extension() == ".sfx")
            recipes.push_back(it->path().string());
    if (failed || recipes.empty()) {
        fprintf(stderr, "%s/sounds: %s\n", assetsDir.c_str(), failed ? failed.message().c_str() : "no recipes");
        return 1;
    }
    std::sort(recipes.begin(), recipes.end());
    for (const std::string &path : recipes)
        if (!buildEffect(path, outDir))
            return 1;
    return 0;
}
