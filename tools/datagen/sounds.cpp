// Sound effects: the .sfx recipes in assets/sounds synthesised into the
// signed 8-bit raw samples the game loads.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "tools/datagen/datagen.h"

enum { MAX_VOICES = 16 };

struct SfxVoice {
    std::string wave;
    double start, length;     // seconds; length < 0: to the end
    double freq0, freq1;
    double amp, attack, decay, duty;
    double vibratoRate, vibratoCents;
    double hold, lowpass;
    uint32_t seed;
};

struct SfxRecipe {
    std::string file;
    int rate;
    double length;
    SfxVoice voices[MAX_VOICES];
    int voiceCount;
};

// ============================================================================
// parseVoice: one "voice WAVE key value ..." line
// ============================================================================
static bool parseVoice(std::istringstream &in, SfxVoice &v, std::string &error)
{
    v = SfxVoice{};
    v.length = -1;
    v.freq0 = v.freq1 = 440;
    v.amp = 1;
    v.duty = 0.5;
    v.seed = 1;
    in >> v.wave;
    if (v.wave != "sine" && v.wave != "triangle" && v.wave != "saw" && v.wave != "square" && v.wave != "noise") {
        error = "unknown wave '" + v.wave + "'";
        return false;
    }
    std::string key;
    while (in >> key) {
        double value = 0;
        if (!(in >> value)) {
            error = "'" + key + "' needs a number";
            return false;
        }
        if (key == "start") v.start = value;
        else if (key == "length") v.length = value;
        else if (key == "freq") {
            v.freq0 = v.freq1 = value;
            std::streampos at = in.tellg();
            double second;
            if (in >> second)
                v.freq1 = second;
            else {
                in.clear();
                in.seekg(at);
            }
        }
        else if (key == "amp") v.amp = value;
        else if (key == "attack") v.attack = value;
        else if (key == "decay") v.decay = value;
        else if (key == "duty") v.duty = value;
        else if (key == "vibrato") {
            v.vibratoRate = value;
            if (!(in >> v.vibratoCents)) {
                error = "vibrato needs a rate and a depth in cents";
                return false;
            }
        }
        else if (key == "hold") v.hold = value;
        else if (key == "lowpass") v.lowpass = value;
        else if (key == "seed") v.seed = (uint32_t)value;
        else {
            error = "unknown key '" + key + "'";
            return false;
        }
    }
    return true;
}

// ============================================================================
// parseRecipe: a whole .sfx file; errors name the file and line
// ============================================================================
static bool parseRecipe(const std::string &path, SfxRecipe &r)
{
    std::ifstream f(path);
    if (!f) {
        fprintf(stderr, "%s: cannot open\n", path.c_str());
        return false;
    }
    r = SfxRecipe{};
    std::string line;
    int lineNo = 0;
    while (std::getline(f, line)) {
        lineNo++;
        size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.erase(hash);
        std::istringstream in(line);
        std::string word, error;
        if (!(in >> word))
            continue;
        bool ok = true;
        if (word == "file") ok = (bool)(in >> r.file);
        else if (word == "rate") ok = (bool)(in >> r.rate) && r.rate >= 1000 && r.rate <= 48000;
        else if (word == "length") ok = (bool)(in >> r.length) && r.length > 0 && r.length < 10;
        else if (word == "voice") {
            if (r.voiceCount == MAX_VOICES) error = "too many voices";
            else ok = parseVoice(in, r.voices[r.voiceCount++], error);
        } else error = "unknown line '" + word + "'";
        if (!ok && error.empty())
            error = "bad value for '" + word + "'";
        if (!error.empty() || !ok) {
            fprintf(stderr, "%s:%d: %s\n", path.c_str(), lineNo, error.c_str());
            return false;
        }
    }
    if (r.file.empty() || r.rate == 0 || r.length == 0 || r.voiceCount == 0) {
        fprintf(stderr, "%s: needs file, rate, length and at least one voice\n", path.c_str());
        return false;
    }
    return true;
}

// ============================================================================
// renderVoice: one layer added into the effect's buffer
// ============================================================================
static void renderVoice(const SfxVoice &v, int rate, std::vector<double> &out)
{
    int first = (int)(v.start * rate);
    int last = v.length < 0 ? (int)out.size() : first + (int)(v.length * rate);
    if (last > (int)out.size())
        last = (int)out.size();
    int count = last - first;
    if (count <= 0)
        return;
    double phase = 0, held = 0, holdPhase = 1, filtered = 0;
    uint32_t noise = v.seed * 2654435761u + 12345;
    double fadeLength = 0.004 * rate;
    for (int i = 0; i < count; i++) {
        double t = (double)i / rate;
        double along = (double)i / count;
        double freq = v.freq0 * pow(v.freq1 / v.freq0, along);
        if (v.vibratoRate > 0)
            freq *= pow(2.0, v.vibratoCents / 1200.0 * sin(2 * M_PI * v.vibratoRate * t));
        double s;
        if (v.wave == "sine") s = sin(2 * M_PI * phase);
        else if (v.wave == "triangle") s = 4 * fabs(phase - 0.5) - 1;
        else if (v.wave == "saw") s = 2 * phase - 1;
        else if (v.wave == "square") s = phase < v.duty ? 1 : -1;
        else {
            holdPhase += (v.hold > 0 ? v.hold : rate) / rate;
            if (holdPhase >= 1) {
                holdPhase -= floor(holdPhase);
                noise = noise * 1664525u + 1013904223u;
                held = (double)(noise >> 8) / (double)(1 << 23) - 1;
            }
            s = held;
        }
        phase += freq / rate;
        phase -= floor(phase);
        if (v.lowpass > 0) {
            double k = 1 - exp(-2 * M_PI * v.lowpass / rate);
            filtered += k * (s - filtered);
            s = filtered;
        }
        double level = v.amp;
        if (v.attack > 0 && t < v.attack)
            level *= t / v.attack;
        else if (v.decay > 0)
            level *= exp(-(t - v.attack) / v.decay);
        if (count - i < fadeLength)
            level *= (count - i) / fadeLength;
        out[first + i] += s * level;
    }
}

// ============================================================================
// synthesiseEffect: all voices summed, normalised, as signed 8-bit points
// ============================================================================
static std::vector<int8_t> synthesiseEffect(const SfxRecipe &r)
{
    std::vector<double> mix((size_t)(r.length * r.rate), 0.0);
    for (int i = 0; i < r.voiceCount; i++)
        renderVoice(r.voices[i], r.rate, mix);
    double peak = 1e-9;
    for (double s : mix)
        peak = fmax(peak, fabs(s));
    std::vector<int8_t> points(mix.size());
    for (size_t i = 0; i < mix.size(); i++)
        points[i] = (int8_t)lrint(mix[i] / peak * 0.9 * 127);
    return points;
}

// ============================================================================
// generateSounds: every recipe in assets/sounds into Data/
// ============================================================================
int generateSounds(const std::string &assetsDir, const std::string &outDir)
{
    namespace fs = std::filesystem;
    std::vector<std::string> recipes;
    for (const fs::directory_entry &e : fs::directory_iterator(assetsDir + "/sounds"))
        if (e.path().extension() == ".sfx")
            recipes.push_back(e.path().string());
    if (recipes.empty()) {
        fprintf(stderr, "%s/sounds: no recipes\n", assetsDir.c_str());
        return 1;
    }
    for (const std::string &path : recipes) {
        SfxRecipe r;
        if (!parseRecipe(path, r))
            return 1;
        std::vector<int8_t> points = synthesiseEffect(r);
        std::string target = outDir + "/" + r.file;
        std::string temporary = target + ".tmp";
        FILE *f = fopen(temporary.c_str(), "wb");
        if (!f || fwrite(points.data(), 1, points.size(), f) != points.size() || fclose(f) != 0) {
            fprintf(stderr, "%s: cannot write\n", target.c_str());
            return 1;
        }
        fs::rename(temporary, target);
    }
    return 0;
}
