// Playing register scripts through both SIDs. The script player is a few
// bytes of 6502 in a PSID file: init points at the script and sets the CIA
// timer to 20 ms; each play call writes one frame's pairs to $D400+reg.
#include "tests/c64/sid_reference.h"
#include <sidplayfp/SidConfig.h>
#include <sidplayfp/SidInfo.h>
#include <sidplayfp/SidTune.h>
#include <sidplayfp/builders/residfp.h>
#include <sidplayfp/sidplayfp.h>
#include <cmath>
#include <complex>
#include <fstream>
#include "tests/common/fft.h"
#include "c64/tune_render.h"
#include "tests/c64/psid_fixture.h"

namespace {

const uint16_t initAddress = 0x1000, playAddress = 0x1020, scriptAddress = 0x1043;

// The script player; the script follows it as (reg, value) pairs, $FF ending a frame, $FE the script.
std::vector<uint8_t> scriptPlayer()
{
    std::vector<uint8_t> code = {
        0xA9, scriptAddress & 0xFF, 0x85, 0xFB, 0xA9, scriptAddress >> 8, 0x85, 0xFC,  // script pointer
        0xA9, 0xF8, 0x8D, 0x04, 0xDC, 0xA9, 0x4C, 0x8D, 0x05, 0xDC,                      // CIA A: 19705 cycles
        0x60,
    };
    code.resize(playAddress - initAddress, 0xEA);
    const uint8_t play[] = {
        0xA0, 0x00,              // ldy #0
        0xB1, 0xFB,              // next: lda (ptr),y
        0xC9, 0xFF, 0xF0, 0x0F,  // cmp #$ff / beq frameDone
        0xC9, 0xFE, 0xF0, 0x16,  // cmp #$fe / beq done
        0xAA, 0xC8,              // tax / iny
        0xB1, 0xFB,              // lda (ptr),y
        0x9D, 0x00, 0xD4,        // sta $d400,x
        0xC8,                    // iny
        0x4C, 0x22, 0x10,        // jmp next
        0xC8, 0x98, 0x18,        // frameDone: iny / tya / clc
        0x65, 0xFB, 0x85, 0xFB,  // adc ptr / sta ptr
        0x90, 0x02, 0xE6, 0xFC,  // bcc done / inc ptr+1
        0x60,                    // done: rts
    };
    code.insert(code.end(), play, play + sizeof play);
    return code;
}

std::vector<uint8_t> scriptTune(const SidScript &script)
{
    std::vector<uint8_t> program = scriptPlayer();
    for (const auto &frame : script) {
        for (auto [reg, value] : frame) {
            program.push_back((uint8_t)reg);
            program.push_back((uint8_t)value);
        }
        program.push_back(0xFF);
    }
    program.push_back(0xFE);
    std::vector<uint8_t> psid = makePsid(0x7C, initAddress, playAddress, 0, std::vector<uint8_t>());
    psid.pop_back();
    psid.pop_back();
    psid[15] = 1;     // one song
    psid[17] = 1;     // starting with it
    psid[21] = 1;     // timed by the CIA
    psid[0x77] = 0x24;  // PAL, 8580
    psid.push_back(initAddress & 0xFF);
    psid.push_back(initAddress >> 8);
    psid.insert(psid.end(), program.begin(), program.end());
    return psid;
}

}  // namespace

std::vector<double> renderOurs(const SidScript &script, double seconds)
{
    ScratchFolder scratch;
    std::string path = scratch.path + "/script.sid";
    std::vector<uint8_t> psid = scriptTune(script);
    std::ofstream(path, std::ios::binary).write((const char *)psid.data(), (std::streamsize)psid.size());
    std::vector<int16_t> stereo;
    std::vector<double> mono;
    if (!renderTune(path.c_str(), 0, seconds, REFERENCE_RATE, stereo))
        return mono;
    for (size_t i = 0; i < stereo.size(); i += 2)
        mono.push_back(stereo[i]);
    return mono;
}

std::vector<double> renderReference(const SidScript &script, double seconds)
{
    std::vector<uint8_t> psid = scriptTune(script);
    sidplayfp engine;
    ReSIDfpBuilder builder("reference");
    builder.create(engine.info().maxsids());
    builder.filter(true);
    SidConfig config = engine.config();
    config.frequency = REFERENCE_RATE;
    config.playback = SidConfig::MONO;
    config.samplingMethod = SidConfig::RESAMPLE_INTERPOLATE;
    config.sidEmulation = &builder;
    config.defaultSidModel = SidConfig::MOS8580;
    config.forceSidModel = true;
    config.defaultC64Model = SidConfig::PAL;
    config.forceC64Model = true;
    // A fixed start: by default the engine waits a random number of cycles
    // before the tune's init, which moves the free-running envelope counters
    // against the writes and so changes when a re-struck note starts.
    config.powerOnDelay = 0;
    std::vector<double> mono;
    SidTune tune(psid.data(), (uint_least32_t)psid.size());
    if (!tune.getStatus() || !engine.config(config))
        return mono;
    tune.selectSong(1);
    if (!engine.load(&tune))
        return mono;
    std::vector<short> buffer((size_t)(seconds * REFERENCE_RATE));
    engine.play(buffer.data(), (uint_least32_t)buffer.size());
    mono.assign(buffer.begin(), buffer.end());
    return mono;
}

SidScript toneScript(int frequencyRegister, int control, int pulseWidth, const std::vector<std::pair<int, int>> &extra)
{
    std::vector<std::pair<int, int>> first = {
        {0, frequencyRegister & 0xFF}, {1, frequencyRegister >> 8}, {2, pulseWidth & 0xFF}, {3, pulseWidth >> 8},
        {5, 0x00}, {6, 0xF0}, {24, 0x0F},
    };
    first.insert(first.end(), extra.begin(), extra.end());
    first.push_back({4, control});
    return SidScript{first};
}

std::vector<double> powerSpectrum(const std::vector<double> &s, size_t start, size_t n)
{
    std::vector<std::complex<double>> a(n);
    double mean = 0;
    for (size_t i = 0; i < n; i++)
        mean += s[start + i];
    mean /= n;
    for (size_t i = 0; i < n; i++) {
        double x = 2 * M_PI * i / (n - 1);
        double w = 0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) - 0.01168 * std::cos(3 * x);
        a[i] = (s[start + i] - mean) * w;
    }
    fft(a);
    std::vector<double> power(n / 2 + 1);
    for (size_t k = 0; k <= n / 2; k++)
        power[k] = std::norm(a[k]);
    return power;
}

double inharmonicDb(const std::vector<double> &s, double f0, double below)
{
    const size_t n = 32768;
    std::vector<double> p = powerSpectrum(s, s.size() - n, n);
    double binHz = (double)REFERENCE_RATE / n, total = 0, away = 0;
    for (size_t k = 0; k < p.size(); k++) {
        double f = k * binHz;
        if (f < 20 || f > 20000)
            continue;
        total += p[k];
        double nearest = std::round(f / f0) * f0;
        bool offHarmonic = nearest < f0 || std::fabs(f - nearest) > 5 * binHz;  // the window's main lobe is 4 bins wide
        if (offHarmonic && f < below)
            away += p[k];
    }
    return 10 * std::log10(away / total);
}

std::vector<double> averagedSpectrum(const std::vector<double> &s, size_t n)
{
    std::vector<double> sum(n / 2 + 1, 0.0);
    int frames = 0;
    for (size_t start = 0; start + n <= s.size(); start += n / 2, frames++) {
        std::vector<double> p = powerSpectrum(s, start, n);
        for (size_t k = 0; k < p.size(); k++)
            sum[k] += p[k];
    }
    for (double &v : sum)
        v /= frames > 0 ? frames : 1;
    return sum;
}

double dcDbfs(const std::vector<double> &s, size_t from)
{
    double sum = 0;
    for (size_t i = from; i < s.size(); i++)
        sum += s[i];
    double mean = sum / double(s.size() > from ? s.size() - from : 1);
    return 20 * std::log10(std::fabs(mean) / 32768 + 1e-12);
}
