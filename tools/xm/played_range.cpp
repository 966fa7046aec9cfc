// Follows the song channel by channel as a player would: a note without an
// instrument plays the channel's last one, an arpeggio lifts the sounding note
// by up to its larger step, and a slide upwards could take it anywhere.
#include "tools/xm/played_range.h"
#include <algorithm>

enum {
    EFFECT_ARPEGGIO = 0x0,
    EFFECT_SLIDE_UP = 0x1,
    EFFECT_TONE_PORTAMENTO = 0x3,
    EFFECT_VIBRATO = 0x4,
    EFFECT_PORTAMENTO_VOLUME = 0x5,
    EFFECT_VIBRATO_VOLUME = 0x6,
    EFFECT_EXTENDED = 0xE,
    EFFECT_EXTRA_FINE = 0x21,   // X: extra fine slides
    TOP_NOTE = XM_NOTES,
};

struct ChannelSound {
    int note;   // the note that sounds, 0 = none yet
    int instrument;   // 0-based, -1 = none yet
};

// How far above its note a cell's effects take the sounding note (TOP_NOTE for any slide upwards).
static int climbOf(const XmCell &c)
{
    int climb = (c.volume & 0xF0) == 0xF0 ? TOP_NOTE : 0;   // tone portamento in the volume column
    switch (c.effect) {
    case EFFECT_ARPEGGIO: return std::max({climb, c.param >> 4, c.param & 15});
    case EFFECT_SLIDE_UP:
    case EFFECT_TONE_PORTAMENTO:
    case EFFECT_PORTAMENTO_VOLUME: return TOP_NOTE;
    case EFFECT_EXTENDED:   // fine slide up
    case EFFECT_EXTRA_FINE: return (c.param >> 4) == 1 ? TOP_NOTE : climb;
    default: return climb;
    }
}

// Semitones a cell's vibrato sways the note either way: a depth of y sways it y / 8,
// and a vibrato that goes on at the depth it had may go on at the deepest.
static double swayOf(const XmCell &c)
{
    const double deepest = 15 / 8.0;
    if (c.effect == EFFECT_VIBRATO)
        return (c.param & 15) ? (c.param & 15) / 8.0 : deepest;
    if (c.effect == EFFECT_VIBRATO_VOLUME)
        return deepest;
    if ((c.volume & 0xF0) == 0xB0)
        return (c.volume & 15) ? (c.volume & 15) / 8.0 : deepest;
    return 0;
}

// One row of one channel: a struck note starts sounding, the effects lift it.
static void followCell(const XmCell &c, ChannelSound &sound, std::vector<XmPlayedRange> &ranges)
{
    if (c.note >= 1 && c.note <= TOP_NOTE) {
        sound.note = c.note;
        if (c.instrument > 0)
            sound.instrument = c.instrument - 1;
    }
    if (sound.note == 0 || sound.instrument < 0 || sound.instrument >= int(ranges.size()))
        return;
    XmPlayedRange &range = ranges[size_t(sound.instrument)];
    uint8_t &highest = range.highest[sound.note - 1];
    highest = uint8_t(std::clamp(std::max<int>(highest, sound.note + climbOf(c)), 1, int(TOP_NOTE)));
    range.vibrato = std::max(range.vibrato, swayOf(c));
}

std::vector<XmPlayedRange> findPlayedRanges(const XmModule &m)
{
    std::vector<XmPlayedRange> ranges(size_t(std::max(0, m.instrumentCount)), XmPlayedRange{});
    std::vector<ChannelSound> sounds(size_t(m.channelCount), ChannelSound{0, -1});
    // once through the order list and once more from the restart: the loop enters
    // its first pattern with the notes the song's end left sounding
    std::vector<int> positions;
    for (int i = 0; i < m.orderCount; i++)
        positions.push_back(i);
    for (int i = m.restartPosition; i < m.orderCount; i++)
        positions.push_back(i);
    for (int position : positions) {
        int pattern = m.orders[position];
        if (pattern >= m.patternCount)
            continue;
        const XmPattern &p = m.patterns[pattern];
        for (int row = 0; row < p.rows; row++)
            for (int channel = 0; channel < m.channelCount; channel++)
                followCell(p.cells[size_t(row) * m.channelCount + channel], sounds[size_t(channel)], ranges);
    }
    return ranges;
}
