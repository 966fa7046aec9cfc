// Sound-effect recipes: every number is checked against its range before it
// is used, and each voice is drawn from its harmonics below half the rate, so
// nothing folds back as aliasing and no wave carries DC.
#include "tools/datagen/sfx.h"
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace {

// A number that fills the word, is finite and lies in low..high.
bool readNumber(const std::string &word, double low, double high, double &value)
{
    char *end = nullptr;
    value = strtod(word.c_str(), &end);
    return !word.empty() && *end == 0 && std::isfinite(value) && value >= low && value <= high;
}

// The words of one recipe line and where the reader stands in them.
struct LineWords {
    std::vector<std::string> words;
    size_t next;
    bool more() const { return next < words.size(); }
};

// The value of a key: one number in its range, or a reason.
bool takeNumber(LineWords &w, const std::string &key, double low, double high, double &value, std::string &error)
{
    if (!w.more() || !readNumber(w.words[w.next], low, high, value)) {
        std::ostringstream why;
        why << "'" << key << "' needs a number from " << low << " to " << high;
        error = why.str();
        return false;
    }
    w.next++;
    return true;
}

struct VoiceKey {
    const char *key;
    double SfxVoice::*value;
    double low, high;
};

const VoiceKey voiceKeys[] = {
    {"start", &SfxVoice::start, 0, 10}, {"length", &SfxVoice::length, 0.001, 10},
    {"amp", &SfxVoice::amp, 0, 4}, {"attack", &SfxVoice::attack, 0, 10}, {"decay", &SfxVoice::decay, 0, 10},
    {"duty", &SfxVoice::duty, 0.01, 0.99}, {"hold", &SfxVoice::hold, 0, 48000},
    {"lowpass", &SfxVoice::lowpass, 0, 24000},
};

bool waveByName(const std::string &name, SfxWave &wave)
{
    static const char *names[] = {"sine", "triangle", "saw", "square", "noise"};
    for (int i = 0; i < 5; i++)
        if (name == names[i]) {
            wave = SfxWave(i);
            return true;
        }
    return false;
}

// One key of a voice line and its values.
bool readVoiceKey(LineWords &w, SfxVoice &v, std::string &error)
{
    std::string key = w.words[w.next++];
    for (const VoiceKey &k : voiceKeys)
        if (key == k.key)
            return takeNumber(w, key, k.low, k.high, v.*k.value, error);
    if (key == "freq") {
        if (!takeNumber(w, key, 1, 20000, v.freq0, error))
            return false;
        v.freq1 = v.freq0;
        double second;
        if (w.more() && readNumber(w.words[w.next], 1, 20000, second)) {  // an optional glide target
            v.freq1 = second;
            w.next++;
        }
        return true;
    }
    if (key == "vibrato")
        return takeNumber(w, key, 0, 100, v.vibratoRate, error) && takeNumber(w, key, 0, 1200, v.vibratoCents, error);
    if (key == "seed") {
        double seed;
        if (!takeNumber(w, key, 0, 4294967295.0, seed, error))
            return false;
        v.seed = uint32_t(seed);
        return true;
    }
    error = "unknown key '" + key + "'";
    return false;
}

// "voice WAVE key value ..."
bool readVoice(LineWords &w, SfxVoice &v, std::string &error)
{
    v = SfxVoice{};
    v.length = -1;
    v.freq0 = v.freq1 = 440;
    v.amp = 1;
    v.duty = 0.5;
    v.seed = 1;
    if (!w.more() || !waveByName(w.words[w.next], v.wave)) {
        error = "unknown wave '" + (w.more() ? w.words[w.next] : std::string()) + "' (sine, triangle, saw, square, noise)";
        return false;
    }
    w.next++;
    while (w.more())
        if (!readVoiceKey(w, v, error))
            return false;
    return true;
}

// A file name that stays inside the output folder.
bool isPlainFileName(const std::string &name)
{
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\:") == std::string::npos &&
           name[0] != '.';
}

// One statement of a recipe.
bool readStatement(LineWords &w, SfxRecipe &r, std::string &error)
{
    std::string word = w.words[w.next++];
    double value = 0;
    if (word == "file") {
        if (w.words.size() != 2 || !isPlainFileName(w.words[1])) {
            error = "file needs one plain file name (no folders)";
            return false;
        }
        r.file = w.words[w.next++];
    } else if (word == "rate" || word == "channels") {
        bool rate = word == "rate";
        if (!takeNumber(w, word, rate ? 1000 : 1, rate ? 48000 : 4, value, error))
            return false;
        (rate ? r.rate : r.channels) = int(value);
    } else if (word == "length") {
        if (!takeNumber(w, word, 0.001, 10, r.length, error))
            return false;
    } else if (word == "voice") {
        if (r.voiceCount == SFX_MAX_VOICES) {
            error = "more than 16 voices";
            return false;
        }
        return readVoice(w, r.voices[r.voiceCount++], error);
    } else {
        error = "unknown line '" + word + "'";
        return false;
    }
    if (w.more()) {
        error = "'" + w.words[w.next] + "' after " + word;
        return false;
    }
    return true;
}

}  // namespace

bool parseSfxRecipe(const std::string &text, const std::string &source, SfxRecipe &r, std::string &error)
{
    r = SfxRecipe{};
    r.channels = 1;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        lineNo++;
        line.erase(std::min(line.size(), line.find('#')));
        LineWords w{{}, 0};
        std::istringstream words(line);
        for (std::string word; words >> word;)
            w.words.push_back(word);
        if (w.words.empty())
            continue;
        std::string why;
        if (!readStatement(w, r, why)) {
            error = source + ":" + std::to_string(lineNo) + ": " + why;
            return false;
        }
    }
    if (r.file.empty() || r.rate == 0 || r.length == 0 || r.voiceCount == 0) {
        error = source + ": needs file, rate, length and at least one voice";
        return false;
    }
    return true;
}

namespace {

const double PI = 3.14159265358979323846;

// Harmonic k's share near half the rate: full up to 85 % of the way, then
// fading to nothing, so a gliding note lets its top harmonics go without a click.
double bandEdge(double harmonicHz, double nyquist)
{
    double g = (nyquist - harmonicHz) / (0.15 * nyquist);
    return g >= 1 ? 1 : g > 0 ? g : 0;
}

// One point of a pitched wave at phase (0..1) and frequency, from its harmonics below half the rate.
double pitchedPoint(const SfxVoice &v, double phase, double freq, int rate)
{
    double nyquist = rate / 2.0, s = 0;
    if (v.wave == SFX_SINE)
        return std::sin(2 * PI * phase) * bandEdge(freq, nyquist);
    for (int k = 1; k * freq < nyquist; k++) {
        double g = bandEdge(k * freq, nyquist), x = 2 * PI * k * phase;
        if (v.wave == SFX_SAW) {
            s -= 2 / PI * std::sin(x) / k * g;
        } else if (v.wave == SFX_TRIANGLE) {
            if (k % 2)
                s += 8 / (PI * PI) * std::cos(x) / (double(k) * k) * g;
        } else {  // a pulse of the duty cycle, its DC left out
            double d = 2 * PI * k * v.duty;
            s += 2 / (PI * k) * (std::sin(d) * std::cos(x) + (1 - std::cos(d)) * std::sin(x)) * g;
        }
    }
    return s;
}

// Random steps held for a while: noise with a pitch of its own.
struct HeldNoise {
    uint32_t state;
    double held = 0, phase = 1;
    double next(double hold, int rate)
    {
        phase += (hold > 0 ? hold : rate) / rate;
        if (phase >= 1) {
            phase -= std::floor(phase);
            state = state * 1664525u + 1013904223u;
            held = double(state >> 8) / double(1 << 23) - 1;
        }
        return held;
    }
};

// One layer added into the effect's buffer, between its start and its end.
void renderVoice(const SfxVoice &v, int rate, std::vector<double> &out)
{
    long first = std::lround(v.start * rate);
    long last = v.length < 0 ? long(out.size()) : first + std::lround(v.length * rate);
    last = std::min(last, long(out.size()));
    long count = last - first;
    if (first < 0 || count <= 0)
        return;
    double phase = 0, filtered = 0;
    HeldNoise noise{v.seed * 2654435761u + 12345};
    double fadeLength = 0.004 * rate;
    double k = v.lowpass > 0 ? 1 - std::exp(-2 * PI * v.lowpass / rate) : 1;
    // Noise is grit, not rumble: its steps lose what lies below 250 Hz.
    double rumble = std::exp(-2 * PI * 250.0 / rate), lastNoise = 0, gritty = 0;
    for (long i = 0; i < count; i++) {
        double t = double(i) / rate;
        double freq = v.freq0 * std::pow(v.freq1 / v.freq0, double(i) / count);
        if (v.vibratoRate > 0)
            freq *= std::pow(2.0, v.vibratoCents / 1200.0 * std::sin(2 * PI * v.vibratoRate * t));
        double s;
        if (v.wave == SFX_NOISE) {
            double step = noise.next(v.hold, rate);
            gritty = step - lastNoise + rumble * gritty;
            lastNoise = step;
            s = gritty;
        } else {
            s = pitchedPoint(v, phase, freq, rate);
        }
        phase += freq / rate;
        phase -= std::floor(phase);
        filtered += k * (s - filtered);
        double level = v.amp;
        if (v.attack > 0 && t < v.attack)
            level *= t / v.attack;
        else if (v.decay > 0)
            level *= std::exp(-(t - v.attack) / v.decay);
        if (count - i < fadeLength)
            level *= (count - i) / fadeLength;
        out[size_t(first + i)] += filtered * level;
    }
}

// Takes out what lies below the effects' lowest notes (noise's slow wander, a
// held note's envelope, DC): a Butterworth high pass at 90 Hz run forwards and
// backwards, so it shifts nothing in time and falls at 24 dB an octave.
void removeDc(std::vector<double> &s, int rate)
{
    double w = 2 * PI * 90.0 / rate, c = std::cos(w), alpha = std::sin(w) / std::sqrt(2.0), a0 = 1 + alpha;
    double b0 = (1 + c) / 2 / a0, b1 = -(1 + c) / a0, a1 = -2 * c / a0, a2 = (1 - alpha) / a0;
    for (int pass = 0; pass < 2; pass++) {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (size_t n = 0; n < s.size(); n++) {
            size_t i = pass == 0 ? n : s.size() - 1 - n;
            double y = b0 * s[i] + b1 * x1 + b0 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = s[i];
            y2 = y1;
            s[i] = y1 = y;
        }
    }
}

}  // namespace

std::vector<double> synthesiseSfx(const SfxRecipe &r)
{
    std::vector<double> mix(size_t(r.length * r.rate), 0.0);
    for (int i = 0; i < r.voiceCount; i++)
        renderVoice(r.voices[i], r.rate, mix);
    removeDc(mix, r.rate);
    return mix;
}
