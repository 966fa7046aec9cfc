// The instrument synthesiser. Tones are rendered so that the sample holds
// middle C at its rate; drums hold their own pitch at 44.1 kHz. Played higher,
// a sample's harmonics rise past half the output rate and fold back as
// inharmonic whistles, so each octave an instrument is struck in gets its own
// sample, holding only what stays under that at the highest note it plays.
#include "tools/xm/synth.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

static const double PI = 3.14159265358979323846;
static const double middleC = 261.6255653;       // notation C4, played by XM note 49
static const int cyclePoints = 128;              // points in one cycle of a tone at C4
static const double toneRate = cyclePoints * middleC;
static const int minChorusCycles = 174;             // 1200 * log2(175 / 174) is under 10 cents
static const double drumRate = 44100.0;
static const int maxHarmonics = 63;              // a cycle of 128 points holds no more
static const double outputRate = 44100.0;   // the sound kit's rate, at which the music is mixed
static const double highestKept = 20000.0;   // Hz as heard: the top of a band-limited sample, under half
                                             // the output rate with room for the player's resampler
static const double sharedSemitones = 3.0;   // one-shots: how close two octaves' highest pitches share a sample
static const double inaudibleShare = 1e-6;   // -60 dB: a share of a sound's energy that goes unheard folded back

struct WaveName {
    const char *word;
    SynthWave wave;
};

static const WaveName waveNames[] = {
    {"pulse", WAVE_PULSE}, {"saw", WAVE_SAW}, {"triangle", WAVE_TRIANGLE}, {"sine", WAVE_SINE},
    {"organ", WAVE_ORGAN}, {"fm", WAVE_FM}, {"pluck", WAVE_PLUCK}, {"epiano", WAVE_EPIANO},
    {"bell", WAVE_BELL}, {"marimba", WAVE_MARIMBA}, {"kick", WAVE_KICK}, {"snare", WAVE_SNARE},
    {"hat", WAVE_HAT}, {"openhat", WAVE_OPENHAT}, {"clap", WAVE_CLAP}, {"tom", WAVE_TOM},
    {"crash", WAVE_CRASH}, {"ride", WAVE_RIDE}, {"brush", WAVE_BRUSH},
};

// The wave named by a word of the notation, or WAVE_COUNT.
SynthWave waveByName(const std::string &word)
{
    for (const WaveName &w : waveNames)
        if (word == w.word)
            return w.wave;
    return WAVE_COUNT;
}

// True for waves that loop one cycle and live on the volume envelope.
static bool isLoopedWave(SynthWave w)
{
    return w <= WAVE_FM;
}

// True for the drum kit, which plays at its own pitch.
static bool isDrum(SynthWave w)
{
    return w >= WAVE_KICK;
}

// The recipe defaults for a wave.
InstrumentRecipe defaultRecipe(SynthWave wave)
{
    InstrumentRecipe r{};
    r.wave = wave;
    r.duty = 0.5;
    r.harmonics = 48;
    r.ratio = 2;
    r.index = 1.5;
    r.drawbars[0] = 1;
    r.attack = 5;
    r.sustain = 1;
    r.release = 80;
    r.volume = 48;
    r.seed = 1;
    r.sweep = 0;
    switch (wave) {
    case WAVE_PLUCK: r.length = 1500; r.decay = 1200; r.cutoff = 5000; break;
    case WAVE_EPIANO: r.length = 3000; r.decay = 3000; break;
    case WAVE_BELL: r.length = 4000; r.decay = 4000; break;
    case WAVE_MARIMBA: r.length = 1200; r.decay = 1200; break;
    case WAVE_KICK: r.pitch = 48; r.sweep = 3; r.decay = 500; r.length = 520; break;
    case WAVE_SNARE: r.pitch = 185; r.decay = 380; r.tone = 0.35; r.length = 400; break;
    case WAVE_HAT: r.decay = 120; r.length = 130; break;
    case WAVE_OPENHAT: r.decay = 650; r.length = 700; break;
    case WAVE_CLAP: r.decay = 400; r.length = 450; break;
    case WAVE_TOM: r.pitch = 110; r.sweep = 0.6; r.decay = 700; r.length = 750; break;
    case WAVE_CRASH: r.decay = 2500; r.length = 2600; break;
    case WAVE_RIDE: r.decay = 1800; r.length = 1900; break;
    case WAVE_BRUSH: r.decay = 380; r.length = 400; break;
    default: break;
    }
    return r;
}

// Reads a list of numbers separated by commas into values; returns how many.
static int readNumbers(const std::string &text, double *values, int capacity)
{
    int count = 0;
    const char *p = text.c_str();
    while (*p && count < capacity) {
        char *end;
        double v = strtod(p, &end);
        if (end == p || !std::isfinite(v))  // nan and inf pass every range check
            return -1;
        values[count++] = v;
        p = end;
        if (*p == ',')
            p++;
        else if (*p)
            return -1;
    }
    return *p ? -1 : count;
}

// Sets one key=value of a recipe; false with a reason when the key or value is wrong.
bool setRecipeValue(InstrumentRecipe &r, const std::string &key, const std::string &value, std::string &error)
{
    double v[8];
    int n = readNumbers(value, v, 8);
    if (n < 1) {
        error = "'" + value + "' is not a number for " + key;
        return false;
    }
    struct Field { const char *key; double *target; double low, high; };
    const Field fields[] = {
        {"duty", &r.duty, 0.01, 0.99}, {"cutoff", &r.cutoff, 0, 40000}, {"ratio", &r.ratio, 0.25, 16},
        {"index", &r.index, 0, 20}, {"attack", &r.attack, 0, 10000}, {"decay", &r.decay, 0, 10000},
        {"sustain", &r.sustain, 0, 1}, {"release", &r.release, 0, 10000}, {"length", &r.length, 10, 8000},
        {"pitch", &r.pitch, 10, 10000}, {"sweep", &r.sweep, 0, 20}, {"tone", &r.tone, 0, 1},
    };
    for (const Field &f : fields)
        if (key == f.key) {
            if (n != 1 || v[0] < f.low || v[0] > f.high) {
                error = key + "=" + value + " is out of range";
                return false;
            }
            *f.target = v[0];
            return true;
        }
    auto whole = [&](int &target, double low, double high) {
        if (n != 1 || v[0] < low || v[0] > high || v[0] != std::floor(v[0])) {
            error = key + "=" + value + " must be a whole number from " + std::to_string(int(low)) + " to " + std::to_string(int(high));
            return false;
        }
        target = int(v[0]);
        return true;
    };
    if (key == "harmonics") return whole(r.harmonics, 1, maxHarmonics);
    if (key == "chorus") {
        // One cycle apart over the loop: fewer than 174 cycles would detune the side voices past 10 cents.
        if (!whole(r.chorus, 0, 400)) return false;
        if (r.chorus > 0 && r.chorus < minChorusCycles) {
            error = key + "=" + value + " detunes more than 10 cents: use 0 or " + std::to_string(minChorusCycles) + " to 400";
            return false;
        }
        return true;
    }
    if (key == "volume") return whole(r.volume, 0, 64);
    if (key == "pan") return whole(r.pan, -100, 100);
    if (key == "seed") {
        int s = 0;
        if (!whole(s, 0, 1000000)) return false;
        r.seed = unsigned(s);
        return true;
    }
    if (key == "bars") {
        for (int i = 0; i < 8; i++)
            r.drawbars[i] = i < n ? v[i] : 0;
        return true;
    }
    if (key == "echo") {
        if (n != 2 || v[0] < 10 || v[0] > 1000 || v[1] < 0 || v[1] > 0.9) {
            error = "echo=MS,FEEDBACK wants 10..1000 ms and feedback 0..0.9";
            return false;
        }
        r.echoMs = v[0];
        r.echoFeedback = v[1];
        return true;
    }
    if (key == "vibrato") {
        if (n < 2 || n > 3 || v[0] < 0 || v[0] > 15 || v[1] < 0 || v[1] > 63 || (n == 3 && (v[2] < 0 || v[2] > 255))) {
            error = "vibrato=DEPTH,RATE[,SWEEP] wants 0..15, 0..63, 0..255";
            return false;
        }
        r.vibratoDepth = int(v[0]);
        r.vibratoRate = int(v[1]);
        r.vibratoSweep = n == 3 ? int(v[2]) : 0;
        return true;
    }
    error = "unknown instrument setting '" + key + "'";
    return false;
}

// Repeatable white noise in -1..1.
struct Noise {
    uint32_t state;
    double next()
    {
        state = state * 1664525u + 1013904223u;
        return double(int32_t(state)) / 2147483648.0;
    }
};

// A two-pole filter from the usual cookbook formulas.
struct Biquad {
    double b0, b1, b2, a1, a2, x1, x2, y1, y2;
    double run(double x)
    {
        double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1; x1 = x; y2 = y1; y1 = y;
        return y;
    }
};

enum FilterKind { LOWPASS, HIGHPASS, BANDPASS };

// Sets up a filter of the given kind at frequency f (Hz) for a rate.
static Biquad makeFilter(FilterKind kind, double f, double q, double rate)
{
    f = std::min(f, rate * 0.45);
    double w = 2 * PI * f / rate, c = std::cos(w), alpha = std::sin(w) / (2 * q);
    double b0, b1, b2;
    if (kind == LOWPASS) { b0 = (1 - c) / 2; b1 = 1 - c; b2 = b0; }
    else if (kind == HIGHPASS) { b0 = (1 + c) / 2; b1 = -(1 + c); b2 = b0; }
    else { b0 = alpha; b1 = 0; b2 = -alpha; }
    double a0 = 1 + alpha;
    return Biquad{b0 / a0, b1 / a0, b2 / a0, -2 * c / a0, (1 - alpha) / a0, 0, 0, 0, 0};
}

// Harmonic amplitudes (cosine and sine parts) of one cycle of a looped wave.
static void harmonicsOf(const InstrumentRecipe &r, double *cosPart, double *sinPart, int count)
{
    for (int k = 1; k <= count; k++) {
        double a = 0, b = 0;
        switch (r.wave) {
        case WAVE_SAW: b = 1.0 / k; break;
        case WAVE_PULSE:
            a = 2 * std::sin(2 * PI * k * r.duty) / (k * PI);
            b = 2 * (1 - std::cos(2 * PI * k * r.duty)) / (k * PI);
            break;
        case WAVE_TRIANGLE: if (k % 2) b = ((k / 2) % 2 ? -1.0 : 1.0) / (double(k) * k); break;
        case WAVE_SINE: b = k == 1 ? 1 : 0; break;
        case WAVE_ORGAN: {
            static const int bar[8] = {1, 2, 3, 4, 5, 6, 8, 10};
            for (int i = 0; i < 8; i++)
                if (bar[i] == k) b = r.drawbars[i];
            break;
        }
        default: break;
        }
        cosPart[k] = a;
        sinPart[k] = b;
    }
    if (r.wave == WAVE_FM) {
        // FM has no closed form worth writing: take the harmonics of a finely sampled cycle
        const int n = 2048;
        std::vector<double> cycle(n);
        for (int i = 0; i < n; i++) {
            double t = 2 * PI * i / n;
            cycle[i] = std::sin(t + r.index * std::sin(std::round(r.ratio) * t));
        }
        for (int k = 1; k <= count; k++) {
            double a = 0, b = 0;
            for (int i = 0; i < n; i++) {
                a += cycle[i] * std::cos(2 * PI * k * i / n);
                b += cycle[i] * std::sin(2 * PI * k * i / n);
            }
            cosPart[k] = 2 * a / n;
            sinPart[k] = 2 * b / n;
        }
    }
    if (r.cutoff > 0)
        for (int k = 1; k <= count; k++) {
            double x = k * middleC / r.cutoff;
            double g = 1 / std::sqrt(1 + x * x * x * x);
            cosPart[k] *= g;
            sinPart[k] *= g;
        }
}

// Renders a looped wave of count harmonics: one cycle, or three slightly detuned voices over a longer loop.
static std::vector<double> renderLoop(const InstrumentRecipe &r, int count)
{
    double cosPart[maxHarmonics + 1], sinPart[maxHarmonics + 1];
    harmonicsOf(r, cosPart, sinPart, count);
    int cycles = r.chorus > 1 ? r.chorus : 1;
    int length = cyclePoints * cycles;
    std::vector<double> out(length, 0.0);
    int voices[3] = {cycles, cycles - 1, cycles + 1};
    int voiceCount = r.chorus > 1 ? 3 : 1;
    const double gains[3] = {1.0, 0.6, 0.6};  // the side voices sit under the centre one
    for (int v = 0; v < voiceCount; v++) {
        double offset = v * 2.1;  // voices start apart so they do not cancel
        for (int i = 0; i < length; i++) {
            double t = 2 * PI * double(voices[v]) * i / length;
            double s = 0;
            for (int k = 1; k <= count; k++)
                if (voices[v] * k * 2 < length)  // keep every voice below half the rate
                    s += cosPart[k] * std::cos(k * (t + offset)) + sinPart[k] * std::sin(k * (t + offset));
            out[i] += gains[v] * s;
        }
    }
    return out;
}

// Karplus-Strong string: a noise burst circulating through a gently damped delay line of one cycle.
static std::vector<double> renderPluck(const InstrumentRecipe &r, int length)
{
    std::vector<double> out(length, 0.0);
    Noise noise{r.seed};
    Biquad colour = makeFilter(LOWPASS, r.cutoff > 0 ? r.cutoff : 5000, 0.7, toneRate);
    double perCycle = std::pow(10.0, -3.0 / (r.decay / 1000.0 * middleC));
    for (int i = 0; i < length; i++) {
        if (i < cyclePoints + 2)
            out[i] = colour.run(noise.next());
        else  // a symmetric three-point average keeps the loop exactly one cycle long
            out[i] = perCycle * (0.25 * out[i - cyclePoints + 1] + 0.5 * out[i - cyclePoints] + 0.25 * out[i - cyclePoints - 1]);
    }
    return out;
}

// Decaying partials (inharmonic ratios make bells, integer ones keys).
static std::vector<double> renderPartials(const double (*partials)[3], int count, const InstrumentRecipe &r, int length)
{
    std::vector<double> out(length, 0.0);
    for (int i = 0; i < length; i++) {
        double t = i / toneRate, s = 0;
        for (int p = 0; p < count; p++)
            s += partials[p][1] * std::exp(-t * 6900.0 / (r.decay * partials[p][2])) * std::sin(2 * PI * middleC * partials[p][0] * t);
        out[i] = s * std::min(1.0, t / 0.002);
    }
    return out;
}

// Electric piano: FM whose brightness falls away after the strike, plus a short tine.
static std::vector<double> renderEpiano(const InstrumentRecipe &r, int length)
{
    std::vector<double> out(length, 0.0);
    for (int i = 0; i < length; i++) {
        double t = i / toneRate, w = 2 * PI * middleC * t;
        double index = r.index * std::exp(-t / 0.25) + 0.25;
        double body = std::sin(w + index * std::sin(w)) * std::exp(-t * 6900.0 / r.decay);
        double tine = 0.12 * std::sin(14 * w) * std::exp(-t / 0.02);
        out[i] = (body + tine) * std::min(1.0, t / 0.002);
    }
    return out;
}

// The drum kit: noise bursts through filters and sine heads with falling pitch.
static std::vector<double> renderDrum(const InstrumentRecipe &r, int length)
{
    std::vector<double> out(length, 0.0);
    Noise noise{r.seed};
    double tau = r.decay / 1000.0 / 6.9;  // decay is the time to fall by 60 dB
    double phase = 0;
    Biquad f1{}, f2{};
    switch (r.wave) {
    case WAVE_SNARE: f1 = makeFilter(BANDPASS, 3200, 0.6, drumRate); f2 = makeFilter(HIGHPASS, 900, 0.7, drumRate); break;
    case WAVE_HAT: case WAVE_OPENHAT: f1 = makeFilter(HIGHPASS, 7000, 0.7, drumRate); f2 = makeFilter(HIGHPASS, 6000, 0.7, drumRate); break;
    case WAVE_CLAP: f1 = makeFilter(BANDPASS, 1200, 1.2, drumRate); break;
    case WAVE_CRASH: f1 = makeFilter(HIGHPASS, 4000, 0.7, drumRate); f2 = makeFilter(LOWPASS, 14000, 0.7, drumRate); break;
    case WAVE_RIDE: f1 = makeFilter(HIGHPASS, 5000, 0.7, drumRate); break;
    case WAVE_BRUSH: f1 = makeFilter(BANDPASS, 4500, 0.5, drumRate); break;
    case WAVE_KICK: f1 = makeFilter(LOWPASS, 3000, 0.7, drumRate); break;
    default: break;
    }
    static const double metal[6] = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
    for (int i = 0; i < length; i++) {
        double t = i / drumRate, s = 0;
        switch (r.wave) {
        case WAVE_KICK: {
            double f = r.pitch * (1 + r.sweep * std::exp(-t / 0.035));
            phase += 2 * PI * f / drumRate;
            double click = f1.run(noise.next()) * std::exp(-t / 0.004);
            s = std::sin(phase) * std::exp(-t / tau) + 0.5 * click;
            break;
        }
        case WAVE_TOM: {
            double f = r.pitch * (1 + r.sweep * std::exp(-t / 0.08));
            phase += 2 * PI * f / drumRate;
            s = std::sin(phase) * std::exp(-t / tau);
            break;
        }
        case WAVE_SNARE: {
            phase += 2 * PI * r.pitch * (1 + 0.4 * std::exp(-t / 0.02)) / drumRate;
            double head = std::sin(phase) * std::exp(-t / 0.06);
            double wires = f2.run(f1.run(noise.next())) * 2.2 * std::exp(-t / tau);
            s = r.tone * head + (1 - r.tone) * wires;
            break;
        }
        case WAVE_HAT: case WAVE_OPENHAT:
            s = f2.run(f1.run(noise.next())) * std::exp(-t / tau);
            break;
        case WAVE_CLAP: {
            double bursts = 0;
            for (int b = 0; b < 3; b++) {
                double tb = t - b * 0.011;
                if (tb >= 0) bursts += std::exp(-tb / 0.006);
            }
            double tail = t > 0.022 ? std::exp(-(t - 0.022) / tau) : 0;
            s = f1.run(noise.next()) * 3 * std::max(bursts, tail);
            break;
        }
        case WAVE_CRASH:
            s = f2.run(f1.run(noise.next())) * std::exp(-t / tau) * std::min(1.0, t / 0.003);
            break;
        case WAVE_RIDE: {
            double m = 0;
            for (double f : metal)
                m += std::sin(2 * PI * f * 2.1 * t) > 0 ? 1 : -1;
            s = f1.run(m / 6 + 0.3 * noise.next()) * std::exp(-t / tau);
            break;
        }
        case WAVE_BRUSH:
            s = f1.run(noise.next()) * std::min(1.0, t / 0.015) * std::exp(-t / tau);
            break;
        default: break;
        }
        out[i] = s;
    }
    return out;
}

// Adds a fading echo to a one-shot, lengthening its tail.
static void addEcho(std::vector<double> &s, double rate, double ms, double feedback)
{
    size_t delay = size_t(ms * rate / 1000.0);
    int repeats = int(std::ceil(std::log(0.02) / std::log(feedback)));
    size_t length = std::min(s.size() + delay * repeats, size_t(rate * 6));
    s.resize(length, 0.0);
    for (size_t i = delay; i < length; i++)
        s[i] += feedback * s[i - delay];
}

// Semitones (whole and 1/128ths) that make XM note 49 play a sample at rate.
static void tuneSample(double rate, XmSample &s)
{
    double semitones = 12 * std::log2(rate / 8363.0);
    s.relativeNote = int(std::lround(semitones));
    s.finetune = std::clamp(int(std::lround((semitones - s.relativeNote) * 128)), -128, 127);
}

// The volume envelope of an ADSR in milliseconds, counted in ticks of the song's tempo.
static void makeEnvelope(const InstrumentRecipe &r, int bpm, XmInstrument &out)
{
    double tickMs = 2500.0 / bpm;
    auto ticks = [&](double ms) { return std::max(1, int(std::lround(ms / tickMs))); };
    XmEnvelope &e = out.volumeEnvelope;
    e = XmEnvelope{};
    int t = 0;
    auto point = [&](int tick, double level) {
        e.points[e.pointCount].tick = uint16_t(tick);
        e.points[e.pointCount].value = uint16_t(std::lround(std::clamp(level, 0.0, 1.0) * 64));
        e.pointCount++;
    };
    bool looped = isLoopedWave(r.wave);
    point(0, r.attack > 0 && looped ? 0 : 1);
    if (r.attack > 0 && looped) {
        t += ticks(r.attack);
        point(t, 1);
    }
    if (r.decay > 0 && looped && r.sustain < 1) {
        t += ticks(r.decay);
        point(t, r.sustain);
    }
    if (e.pointCount == 1) {  // the sustain needs a point of its own after the start
        t += 1;
        point(t, looped ? r.sustain : 1);
    }
    e.sustainPoint = e.pointCount - 1;
    int release = ticks(r.release);
    t += release;
    point(t, 0);
    out.fadeout = std::clamp(32768 / (2 * release), 1, 4095);
}

// A one-shot's or drum's sound at its own rate: the wave, its colour and its echo.
static std::vector<double> renderOneShot(const InstrumentRecipe &r, double rate)
{
    std::vector<double> wave;
    int length = int(r.length / 1000.0 * rate);
    if (r.wave == WAVE_PLUCK) {
        wave = renderPluck(r, length);
    } else if (r.wave == WAVE_EPIANO) {
        wave = renderEpiano(r, length);
    } else if (r.wave == WAVE_BELL) {
        static const double bell[4][3] = {{1, 1, 1}, {2.76, 0.45, 0.5}, {5.4, 0.22, 0.25}, {8.93, 0.1, 0.12}};
        wave = renderPartials(bell, 4, r, length);
    } else if (r.wave == WAVE_MARIMBA) {
        static const double marimba[3][3] = {{1, 1, 1}, {4, 0.35, 0.25}, {10, 0.08, 0.1}};
        wave = renderPartials(marimba, 3, r, length);
    } else {
        wave = renderDrum(r, length);
    }
    if (r.cutoff > 0 && r.wave != WAVE_PLUCK) {
        Biquad lp = makeFilter(LOWPASS, r.cutoff, 0.7, rate);
        for (double &v : wave)
            v = lp.run(v);
    }
    if (r.echoMs > 0 && r.echoFeedback > 0)
        addEcho(wave, rate, r.echoMs, r.echoFeedback);
    return wave;
}

// A short fade keeps the end of a one-shot from clicking.
static void fadeEnd(std::vector<double> &wave, double rate)
{
    size_t fade = std::min(wave.size(), size_t(rate * 0.01));
    for (size_t i = 0; i < fade; i++)
        wave[wave.size() - 1 - i] *= double(i) / fade;
}

// Keeps what lies under pass (Hz) and removes what lies over stop by 80 dB: a Kaiser-windowed
// sinc, centred so that the attack stays where it was.
static std::vector<double> lowPass(const std::vector<double> &in, double rate, double pass, double stop)
{
    const double attenuation = 80, beta = 0.1102 * (attenuation - 8.7);
    double width = (stop - pass) / rate, centre = (pass + stop) / 2 / rate;
    int half = int(std::ceil((attenuation - 8) / (2.285 * 2 * PI * width) / 2));
    std::vector<double> taps(size_t(2 * half + 1));
    double windowScale = std::cyl_bessel_i(0.0, beta);
    for (int i = -half; i <= half; i++) {
        double x = double(i) / half;
        double window = std::cyl_bessel_i(0.0, beta * std::sqrt(1 - x * x)) / windowScale;
        double sinc = i == 0 ? 2 * centre : std::sin(2 * PI * centre * i) / (PI * i);
        taps[size_t(i + half)] = sinc * window;
    }
    long size = long(in.size());
    std::vector<double> out(in.size());
    for (long at = 0; at < size; at++) {
        double sum = 0;
        for (long j = std::max(0L, at - half); j <= std::min(size - 1, at + half); j++)
            sum += taps[size_t(at - j + half)] * in[size_t(j)];
        out[size_t(at)] = sum;
    }
    return out;
}

// One sample's sound and the rate it holds its pitch at.
struct BandSound {
    std::vector<double> wave;
    double rate;
};

// The one-shot (rendered at rate) for notes whose highest pitch plays it ratio times faster:
// low-passed for that pitch and stored at a lower rate that still holds twice what is left.
// False when that would take away nothing worth a sample of its own: even its top stays
// under half the output rate, or what lies above is too faint to be heard folded back.
static bool bandLimitedOneShot(const std::vector<double> &wave, double rate, double ratio, BandSound &out)
{
    if (ratio * rate / 2 <= outputRate / 2)
        return false;
    double pass = highestKept / ratio, stop = outputRate / 2 / ratio;
    std::vector<double> kept = lowPass(wave, rate, pass, stop);
    double all = 0, removed = 0;
    for (size_t i = 0; i < wave.size(); i++) {
        all += wave[i] * wave[i];
        removed += (wave[i] - kept[i]) * (wave[i] - kept[i]);
    }
    if (removed <= inaudibleShare * all)
        return false;
    int step = 1;
    while (rate / (2 * step) >= 4 * stop)
        step *= 2;
    out.wave.clear();
    for (size_t i = 0; i < kept.size(); i += size_t(step))
        out.wave.push_back(kept[i]);
    out.rate = rate / step;
    fadeEnd(out.wave, out.rate);
    return true;
}

// The most harmonics a looped wave can hold when its highest note sounds at ceilingHz.
static int harmonicsUnder(const InstrumentRecipe &r, double ceilingHz)
{
    return std::max(1, std::min({r.harmonics, maxHarmonics, int(highestKept / ceilingHz)}));
}

// An octave the instrument is struck in, and the highest pitch its notes reach.
struct OctaveBand {
    int octave;   // notes 12 * octave + 1 .. 12 * octave + 12
    double ceilingHz;   // with room for vibrato
};

// The octaves of the struck notes, lowest first; C4's alone when nothing strikes the instrument.
// A long one-shot would double in size for a few semitones: an octave whose highest pitch lies
// that close under the next one's takes that one's cut (and shares its sample).
static std::vector<OctaveBand> bandsOf(const InstrumentRecipe &r, const XmPlayedRange &range)
{
    double room = range.vibrato + r.vibratoDepth / 64.0;   // the instrument's own vibrato sways depth / 64 semitones
    std::vector<OctaveBand> bands;
    for (int octave = 0; octave < XM_NOTES / 12; octave++) {
        int top = 0;
        for (int note = 12 * octave + 1; note <= 12 * octave + 12; note++)
            top = std::max<int>(top, range.highest[note - 1]);
        if (top > 0)
            bands.push_back(OctaveBand{octave, middleC * std::pow(2.0, (top - int(XM_NOTE_C4) + room) / 12)});
    }
    if (bands.empty())
        bands.push_back(OctaveBand{(XM_NOTE_C4 - 1) / 12, middleC});
    for (size_t i = bands.size() - 1; i-- > 0 && !isLoopedWave(r.wave);)
        if (12 * std::log2(bands[i + 1].ceilingHz / bands[i].ceilingHz) < sharedSemitones + 0.01)
            bands[i].ceilingHz = bands[i + 1].ceilingHz;
    return bands;
}

static double peakOf(const std::vector<double> &wave)
{
    double peak = 1e-9;
    for (double v : wave)
        peak = std::max(peak, std::fabs(v));
    return peak;
}

// Fills a sample from a sound at the instrument's common scale.
static void makeSample(const InstrumentRecipe &r, const BandSound &sound, double scale, bool looped, XmSample &s)
{
    s.data.resize(sound.wave.size());
    for (size_t i = 0; i < sound.wave.size(); i++)
        s.data[i] = int16_t(std::lround(sound.wave[i] * scale));
    s.loopStart = 0;
    s.loopLength = looped ? int(sound.wave.size()) : 0;
    s.volume = r.volume;
    s.panning = std::clamp(128 + r.pan * 127 / 100, 0, 255);
    tuneSample(sound.rate, s);
}

// Synthesises the instrument with one sample for each octave it is struck in; bpm turns envelope times into ticks.
void synthesiseInstrument(const InstrumentRecipe &r, int bpm, const XmPlayedRange &range, XmInstrument &out)
{
    out = XmInstrument{};
    out.name = r.name;
    bool looped = isLoopedWave(r.wave);
    double rate = isDrum(r.wave) ? drumRate : toneRate;
    // the whole sound, as heard at middle C: it sets the instrument's level in every octave
    BandSound whole{looped ? renderLoop(r, std::min(r.harmonics, maxHarmonics)) : renderOneShot(r, rate), rate};
    if (!looped)
        fadeEnd(whole.wave, whole.rate);
    std::vector<BandSound> sounds;
    std::vector<int> bandSample, soundOctave;
    std::vector<OctaveBand> bands = bandsOf(r, range);
    for (const OctaveBand &band : bands) {
        // a band whose one-shot needs no cut plays the sample of the band below
        BandSound sound = bandSample.empty() ? whole : sounds[size_t(bandSample.back())];
        if (looped)
            sound = BandSound{renderLoop(r, harmonicsUnder(r, band.ceilingHz)), toneRate};
        else
            bandLimitedOneShot(whole.wave, rate, band.ceilingHz / middleC, sound);
        size_t same = 0;
        while (same < sounds.size() && (sounds[same].wave != sound.wave || sounds[same].rate != sound.rate))
            same++;
        if (same == sounds.size()) {
            sounds.push_back(sound);
            soundOctave.push_back(band.octave);
        }
        bandSample.push_back(int(same));
    }
    double scale = 31000 / peakOf(whole.wave);
    for (const BandSound &sound : sounds)   // a band-limited wave may overshoot the whole one a little
        scale = std::min(scale, 32767 / peakOf(sound.wave));
    out.higherSamples.resize(sounds.size() - 1);
    for (size_t i = 0; i < sounds.size(); i++) {
        XmSample &s = i == 0 ? out.sample : out.higherSamples[i - 1];
        makeSample(r, sounds[i], scale, looped, s);
        s.name = i == 0 ? r.name : r.name + " from C" + std::to_string(soundOctave[i]);
    }
    // a note plays the sample of its octave, or of the nearest struck octave below (under them all, the lowest one)
    for (int note = 1; note <= XM_NOTES; note++) {
        size_t band = 0;
        while (band + 1 < bands.size() && bands[band + 1].octave <= (note - 1) / 12)
            band++;
        out.keymap[note - 1] = uint8_t(bandSample[band]);
    }
    makeEnvelope(r, bpm, out);
    out.vibratoType = 0;
    out.vibratoDepth = r.vibratoDepth;
    out.vibratoRate = r.vibratoRate;
    out.vibratoSweep = r.vibratoSweep;
}

// Synthesises the instrument for notes around middle C alone.
void synthesiseInstrument(const InstrumentRecipe &r, int bpm, XmInstrument &out)
{
    XmPlayedRange range{};
    range.highest[XM_NOTE_C4 - 1] = XM_NOTE_C4;
    synthesiseInstrument(r, bpm, range, out);
}
