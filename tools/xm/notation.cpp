// Parser of the composition notation. A statement starts at the left margin;
// indented lines continue it (more notes of a line or grid, or the channel
// lines of a pattern).
#include "tools/xm/notation.h"
#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>
#include <vector>
#include "tools/xm/played_range.h"
#include "tools/xm/synth.h"

enum { MAX_CHORD = 4, DEFAULT_LENGTH = 4 };

// No pattern is longer, so no line may be: this also stops references that
// repeat each other from growing without bound.
enum { MAX_LINE_ROWS = XM_MAX_ROWS };

// One note (or chord, rest, silence) of a line, in rows from the line's start.
struct NoteEvent {
    int row, length;
    int notes[MAX_CHORD];
    int noteCount;   // 0 with keyOff clear = silence, the channel rings on
    bool keyOff;
    int volume;      // -1 = the instrument's own
    int instrument;  // -1 = the channel's own
    bool vibrato;
};

struct NoteLine {
    std::vector<NoteEvent> events;
    int length;
};

struct ChannelInfo {
    std::string name;
    int instrument;  // 0-based
    int pan;         // -1 = leave alone, else 0..255
};

// A drum grid's letters: which instrument (and note) each plays.
struct GridKey {
    int instrument;
    int note;
};

enum BlockKind { BLOCK_NONE, BLOCK_LINE, BLOCK_GRID, BLOCK_PATTERN };

// Everything known while reading one composition.
struct CompositionReader {
    std::string source;
    int lineNumber;
    std::string error;
    int rowsPerPattern = 64;
    int barRows = 0;  // when set, every '|' must fall on a bar line
    std::map<std::string, int> instrumentIndex;
    std::vector<InstrumentRecipe> recipes;
    std::vector<ChannelInfo> channels;
    std::map<std::string, NoteLine> lines;
    std::map<std::string, int> patternIndex;
    std::vector<std::string> orderNames;
    int restart = 0;
    std::string title;
    int speed = 6, bpm = 125;
    bool channelsFixed = false;
    // the statement being read: a line, grid or pattern goes on over indented lines
    BlockKind block = BLOCK_NONE;
    std::string blockName;
    NoteLine current{};
    int currentLength = DEFAULT_LENGTH, currentInstrument = -1, currentPattern = -1;
    std::map<char, GridKey> gridKeys;
};

// Records the first error with the source name and line number.
static bool fail(CompositionReader &c, const std::string &why)
{
    if (c.error.empty())
        c.error = c.source + ":" + std::to_string(c.lineNumber) + ": " + why;
    return false;
}

// Splits text at white space.
static std::vector<std::string> splitWords(const std::string &text)
{
    std::vector<std::string> words;
    std::istringstream in(text);
    std::string w;
    while (in >> w)
        words.push_back(w);
    return words;
}

// Reads a whole number that fills the text exactly.
static bool readInt(const std::string &text, int &value)
{
    if (text.empty())
        return false;
    size_t used = 0;
    try {
        value = std::stoi(text, &used);
    } catch (...) {
        return false;
    }
    return used == text.size();
}

// Reads a pitch such as C4, F#3 or Bb2 from text at pos; returns the XM note or 0.
static int readPitch(const std::string &t, size_t &pos)
{
    static const int semitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A..G
    if (pos >= t.size() || t[pos] < 'A' || t[pos] > 'G')
        return 0;
    int s = semitone[t[pos] - 'A'];
    size_t p = pos + 1;
    if (p < t.size() && t[p] == '#') { s++; p++; }
    else if (p < t.size() && t[p] == 'b') { s--; p++; }
    if (p >= t.size() || !isdigit(static_cast<unsigned char>(t[p])))
        return 0;
    int octave = t[p] - '0';
    pos = p + 1;
    int note = octave * 12 + s + 1;
    return note >= 1 && note <= 96 ? note : -1;
}

// True when a word names a line (lower-case start, and not a rest such as r or r:4).
static bool isReferenceWord(const std::string &w)
{
    if (w.empty() || !islower(static_cast<unsigned char>(w[0])))
        return false;
    size_t end = 0;
    while (end < w.size() && (isalnum(static_cast<unsigned char>(w[end])) || w[end] == '_'))
        end++;
    return w.substr(0, end) != "r";
}

// Makes room for more rows in a line, refusing a line longer than any pattern.
static bool growLine(CompositionReader &c, NoteLine &line, long rows)
{
    if (line.length + rows > MAX_LINE_ROWS)
        return fail(c, "the line grows past " + std::to_string(MAX_LINE_ROWS) + " rows, longer than any pattern");
    return true;
}

// Appends one note word (pitch, chord, rest or silence with length and marks) to a line.
static bool readNoteWord(CompositionReader &c, const std::string &w, NoteLine &line, int &length, int instrument)
{
    NoteEvent e{};
    e.volume = -1;
    e.instrument = instrument;
    size_t pos = 0;
    if (w[0] == 'r') {
        e.keyOff = true;
        pos = 1;
    } else if (w[0] == '_') {
        pos = 1;
    } else {
        for (;;) {
            int note = readPitch(w, pos);
            if (note == 0)
                return fail(c, "'" + w + "' is not a note, chord, rest (r) or silence (_)");
            if (note < 0)
                return fail(c, "'" + w + "' is outside C0..B7");
            if (e.noteCount == MAX_CHORD)
                return fail(c, "'" + w + "' has more than 4 notes");
            e.notes[e.noteCount++] = note;
            if (pos < w.size() && w[pos] == '+') { pos++; continue; }
            break;
        }
    }
    if (pos < w.size() && w[pos] == ':') {
        size_t end = w.find_first_not_of("0123456789", pos + 1);
        if (end == std::string::npos) end = w.size();
        if (!readInt(w.substr(pos + 1, end - pos - 1), length) || length < 1 || length > XM_MAX_ROWS)
            return fail(c, "'" + w + "' needs a length of 1.." + std::to_string(XM_MAX_ROWS) + " rows after ':'");
        pos = end;
    }
    while (pos < w.size()) {
        if (w[pos] == '~') {
            e.vibrato = true;
            pos++;
        } else if (w[pos] == 'v') {
            size_t end = w.find_first_not_of("0123456789", pos + 1);
            if (end == std::string::npos) end = w.size();
            if (!readInt(w.substr(pos + 1, end - pos - 1), e.volume) || e.volume > 64)
                return fail(c, "'" + w + "' needs a volume of 0..64 after 'v'");
            pos = end;
        } else {
            return fail(c, "'" + w + "' has an unknown mark '" + w.substr(pos) + "'");
        }
    }
    if (!growLine(c, line, length))
        return false;
    e.row = line.length;
    e.length = length;
    line.events.push_back(e);
    line.length += length;
    return true;
}

// Appends a reference to a defined line, as name[+N|-N][*K]; an instrument
// chosen in front of it plays the notes that do not choose their own.
static bool readReference(CompositionReader &c, const std::string &w, NoteLine &line, int instrument)
{
    size_t end = 0;
    while (end < w.size() && (isalnum(static_cast<unsigned char>(w[end])) || w[end] == '_'))
        end++;
    std::string name = w.substr(0, end);
    auto found = c.lines.find(name);
    if (found == c.lines.end())
        return fail(c, "no line called '" + name + "' above this point");
    int transpose = 0, repeat = 1;
    size_t star = w.find('*', end);
    std::string shift = w.substr(end, (star == std::string::npos ? w.size() : star) - end);
    if (!shift.empty() && (!readInt(shift[0] == '+' ? shift.substr(1) : shift, transpose) || transpose < -48 || transpose > 48))
        return fail(c, "'" + w + "': transpose by +N or -N semitones");
    if (star != std::string::npos && (!readInt(w.substr(star + 1), repeat) || repeat < 1 || repeat > 64))
        return fail(c, "'" + w + "': repeat with *K, K from 1 to 64");
    const NoteLine source = found->second;  // a line may repeat itself into a longer one
    if (!growLine(c, line, (long)source.length * repeat))
        return false;
    for (int k = 0; k < repeat; k++) {
        for (NoteEvent e : source.events) {
            if (e.instrument < 0)
                e.instrument = instrument;
            for (int n = 0; n < e.noteCount; n++) {
                e.notes[n] += transpose;
                if (e.notes[n] < 1 || e.notes[n] > 96)
                    return fail(c, "'" + w + "' moves a note outside C0..B7");
            }
            e.row += line.length;
            line.events.push_back(e);
        }
        line.length += source.length;
    }
    return true;
}

// Reads the words of a note line: notes, chords, rests, @instrument switches, references, bar signs.
static bool readNoteWords(CompositionReader &c, const std::vector<std::string> &words, NoteLine &line, int &length, int &instrument)
{
    for (const std::string &w : words) {
        if (w == "|") {
            if (c.barRows > 0 && line.length % c.barRows != 0)
                return fail(c, "a bar line at row " + std::to_string(line.length) + ", not a whole number of " + std::to_string(c.barRows) + "-row bars");
            continue;
        }
        if (w[0] == '@') {
            auto found = c.instrumentIndex.find(w.substr(1));
            if (found == c.instrumentIndex.end())
                return fail(c, "no instrument called '" + w.substr(1) + "'");
            instrument = found->second;
        } else if (isReferenceWord(w)) {
            if (!readReference(c, w, line, instrument))
                return false;
        } else if (!readNoteWord(c, w, line, length, instrument)) {
            return false;
        }
    }
    return true;
}

// Reads grid characters: a letter strikes its drum (upper case accented), '.' waits a row.
static bool readGridChars(CompositionReader &c, const std::string &text, const std::map<char, GridKey> &keys, NoteLine &line)
{
    for (char ch : text) {
        if (ch == ' ' || ch == '\t' || ch == '|')
            continue;
        if (!growLine(c, line, 1))
            return false;
        if (ch == '.') {
            if (!line.events.empty()) {
                line.events.back().length++;
            } else {
                NoteEvent e{};
                e.volume = -1;
                e.instrument = -1;
                e.length = 1;
                line.events.push_back(e);
            }
            line.length++;
            continue;
        }
        auto found = keys.find(char(tolower(static_cast<unsigned char>(ch))));
        if (found == keys.end())
            return fail(c, std::string("grid letter '") + ch + "' has no drum");
        NoteEvent e{};
        e.row = line.length;
        e.length = 1;
        e.notes[0] = found->second.note;
        e.noteCount = 1;
        e.instrument = found->second.instrument;
        int full = c.recipes[size_t(e.instrument)].volume;
        e.volume = isupper(static_cast<unsigned char>(ch)) ? full : full * 5 / 8;
        line.events.push_back(e);
        line.length++;
    }
    return true;
}

// Reads "instrument NAME WAVE key=value...".
static bool readInstrument(CompositionReader &c, const std::vector<std::string> &w)
{
    if (w.size() < 3)
        return fail(c, "instrument NAME WAVE [key=value...]");
    if (c.instrumentIndex.count(w[1]))
        return fail(c, "instrument '" + w[1] + "' is defined twice");
    SynthWave wave = waveByName(w[2]);
    if (wave == WAVE_COUNT)
        return fail(c, "unknown wave '" + w[2] + "'");
    InstrumentRecipe r = defaultRecipe(wave);
    r.name = w[1];
    r.seed = unsigned(c.recipes.size() * 7919 + 17);
    for (size_t i = 3; i < w.size(); i++) {
        size_t eq = w[i].find('=');
        std::string why;
        if (eq == std::string::npos)
            return fail(c, "'" + w[i] + "' should be key=value");
        if (!setRecipeValue(r, w[i].substr(0, eq), w[i].substr(eq + 1), why))
            return fail(c, why);
    }
    if (c.recipes.size() >= XM_MAX_INSTRUMENTS)
        return fail(c, "too many instruments");
    c.instrumentIndex[w[1]] = int(c.recipes.size());
    c.recipes.push_back(r);
    return true;
}

// Reads "channel NAME INSTRUMENT [pan=N]".
static bool readChannel(CompositionReader &c, const std::vector<std::string> &w)
{
    if (w.size() < 3 || w.size() > 4)
        return fail(c, "channel NAME INSTRUMENT [pan=-100..100]");
    for (const ChannelInfo &ch : c.channels)
        if (ch.name == w[1])
            return fail(c, "channel '" + w[1] + "' is defined twice");
    auto found = c.instrumentIndex.find(w[2]);
    if (found == c.instrumentIndex.end())
        return fail(c, "no instrument called '" + w[2] + "'");
    ChannelInfo ch{w[1], found->second, -1};
    if (w.size() == 4) {
        int pan;
        if (w[3].compare(0, 4, "pan=") != 0 || !readInt(w[3].substr(4), pan) || pan < -100 || pan > 100)
            return fail(c, "channel pan is pan=-100..100");
        ch.pan = 128 + pan * 127 / 100;
    }
    if (c.channels.size() >= XM_MAX_CHANNELS)
        return fail(c, "at most " + std::to_string(XM_MAX_CHANNELS) + " channels");
    c.channels.push_back(ch);
    return true;
}

// The index of a named channel, or -1.
static int channelByName(const CompositionReader &c, const std::string &name)
{
    for (size_t i = 0; i < c.channels.size(); i++)
        if (c.channels[i].name == name)
            return int(i);
    return -1;
}

// Where a note line's events start and hold, row by row: the event index or -1.
static std::vector<int> eventRows(const NoteLine &line)
{
    std::vector<int> eventAt(size_t(line.length), -1);
    for (size_t i = 0; i < line.events.size(); i++)
        for (int r = 0; r < line.events[i].length && line.events[i].row + r < line.length; r++)
            eventAt[size_t(line.events[i].row + r)] = int(i);
    return eventAt;
}

// The channel's panning on a note's first row. The effect column is the
// precise place; an arpeggio needs that column, so its chord pans from the
// volume column instead, which the volume must then leave free.
static bool placePanning(CompositionReader &c, XmCell &cell, int pan, bool arpeggio)
{
    if (!arpeggio) {
        cell.effect = 8;
        cell.param = uint8_t(std::min(255, pan));
        return true;
    }
    if (cell.volume != 0)
        return fail(c, "an arpeggio chord on a panned channel cannot also set its volume");
    cell.volume = uint8_t(0xC0 + std::min(255, pan) / 16);
    return true;
}

// The first row of a note on one channel of a group: note, instrument, volume, panning.
static bool placeNoteStart(CompositionReader &c, XmCell &cell, const ChannelInfo &ch, const NoteEvent &e, int g,
                           int scale, bool arpeggio)
{
    if (e.keyOff || (e.noteCount > 0 && g >= e.noteCount)) {
        cell.note = XM_NOTE_OFF;
        return true;
    }
    if (e.noteCount == 0)
        return true;
    int instrument = e.instrument >= 0 ? e.instrument : ch.instrument;
    cell.note = uint8_t(e.notes[g]);
    cell.instrument = uint8_t(instrument + 1);
    int volume = e.volume >= 0 ? e.volume : c.recipes[size_t(instrument)].volume;
    if (e.volume >= 0 || scale != 100)
        cell.volume = uint8_t(0x10 + std::min(64, volume * scale / 100));
    return ch.pan < 0 || placePanning(c, cell, ch.pan, arpeggio);
}

// The effect column of every row a note holds: its arpeggio, or its vibrato after the first row.
static bool placeNoteEffect(CompositionReader &c, XmCell &cell, const NoteEvent &e, bool arpeggio, bool start)
{
    if (arpeggio) {
        int x = std::min(15, e.notes[1] - e.notes[0]);
        int y = e.noteCount > 2 ? std::min(15, e.notes[2] - e.notes[0]) : 0;
        if (x < 0 || y < 0)
            return fail(c, "an arpeggio chord must rise from its first note");
        cell.effect = 0;
        cell.param = uint8_t(x << 4 | y);
    } else if (e.vibrato && !start) {
        cell.effect = 4;
        cell.param = 0x34;
    }
    return true;
}

// Writes one note line onto a group of channels of a pattern, repeating it to fill the pattern.
// delay shifts it later by rows (an echo: it starts late and is cut at the pattern's end),
// scale multiplies its volumes (percent).
static bool placeLine(CompositionReader &c, XmModule &m, int pattern, const std::vector<int> &group,
                      const NoteLine &line, int delay, int scale)
{
    int rows = m.patterns[pattern].rows;
    if (line.length == 0)
        return fail(c, "a channel line with no notes");
    if (line.length > rows)
        return fail(c, "the line is " + std::to_string(line.length) + " rows long, the pattern " + std::to_string(rows));
    std::vector<int> eventAt = eventRows(line);
    for (int row = delay; row < rows; row++) {
        int src = (row - delay) % line.length;
        int index = eventAt[size_t(src)];
        if (index < 0)
            continue;
        const NoteEvent &e = line.events[size_t(index)];
        bool start = e.row == src;
        bool arpeggio = group.size() == 1 && e.noteCount > 1;
        for (size_t g = 0; g < group.size(); g++) {
            XmCell &cell = xmCell(m, pattern, row, group[g]);
            if (start && !placeNoteStart(c, cell, c.channels[size_t(group[g])], e, int(g), scale, arpeggio))
                return false;
            if (!placeNoteEffect(c, cell, e, arpeggio, start))
                return false;
        }
    }
    return true;
}

// Reads one "CHANNEL[,CHANNEL...]: words [>DELAY] [%SCALE]" line of a pattern.
static bool readPatternLine(CompositionReader &c, XmModule &m, int pattern, const std::string &text)
{
    size_t colon = text.find(':');
    if (colon == std::string::npos)
        return fail(c, "pattern lines are CHANNEL: notes");
    std::vector<int> group;
    std::string names = text.substr(0, colon);
    names.erase(std::remove_if(names.begin(), names.end(), isspace), names.end());
    std::stringstream list(names);
    std::string name;
    while (std::getline(list, name, ',')) {
        int ch = channelByName(c, name);
        if (ch < 0)
            return fail(c, "no channel called '" + name + "'");
        group.push_back(ch);
    }
    std::vector<std::string> words = splitWords(text.substr(colon + 1)), notes;
    int delay = 0, scale = 100;
    for (const std::string &w : words) {
        if (w[0] == '>') {
            if (!readInt(w.substr(1), delay) || delay < 0 || delay > XM_MAX_ROWS)
                return fail(c, "'" + w + "': delay by >ROWS");
        } else if (w[0] == '%') {
            if (!readInt(w.substr(1), scale) || scale < 0 || scale > 200)
                return fail(c, "'" + w + "': volume scale %0..200");
        } else {
            notes.push_back(w);
        }
    }
    NoteLine line{};
    int length = DEFAULT_LENGTH, instrument = -1;
    return readNoteWords(c, notes, line, length, instrument) && placeLine(c, m, pattern, group, line, delay, scale);
}

// Reads the first line of "grid NAME key=drum[/NOTE]...: characters".
static bool readGridHead(CompositionReader &c, const std::string &head, std::map<char, GridKey> &keys)
{
    std::vector<std::string> w = splitWords(head);
    for (size_t i = 2; i < w.size(); i++) {
        if (w[i].size() < 3 || w[i][1] != '=' || !islower(static_cast<unsigned char>(w[i][0])))
            return fail(c, "grid keys are letter=instrument[/NOTE]");
        std::string drum = w[i].substr(2);
        int note = XM_NOTE_C4;
        size_t slash = drum.find('/');
        if (slash != std::string::npos) {
            size_t pos = slash + 1;
            note = readPitch(drum, pos);
            if (note <= 0 || pos != drum.size())
                return fail(c, "'" + w[i] + "' has a bad note");
            drum = drum.substr(0, slash);
        }
        auto found = c.instrumentIndex.find(drum);
        if (found == c.instrumentIndex.end())
            return fail(c, "no instrument called '" + drum + "'");
        keys[w[i][0]] = GridKey{found->second, note};
    }
    return true;
}

// The text before a comment: '#' at the start or after a space (C#4 is a note, not a comment).
static std::string withoutComment(const std::string &raw)
{
    for (size_t i = 0; i < raw.size(); i++)
        if (raw[i] == '#' && (i == 0 || isspace(static_cast<unsigned char>(raw[i - 1]))))
            return raw.substr(0, i);
    return raw;
}

// Ends the line or grid being read, keeping it under its name.
static bool closeBlock(CompositionReader &c)
{
    bool noteBlock = c.block == BLOCK_LINE || c.block == BLOCK_GRID;
    if (noteBlock && c.current.length == 0)
        return fail(c, "'" + c.blockName + "' holds no notes");
    if (noteBlock)
        c.lines[c.blockName] = c.current;
    c.block = BLOCK_NONE;
    return true;
}

// Sizes the module on the first pattern: the channel list is final from there.
static bool fixChannels(CompositionReader &c, XmModule &m)
{
    if (c.channelsFixed)
        return true;
    if (c.channels.empty())
        return fail(c, "declare the channels before the first pattern");
    int count = int(c.channels.size() + c.channels.size() % 2);  // the format wants an even count
    clearXmModule(m, std::max(2, count));
    c.channelsFixed = true;
    return true;
}

// One statement at the left margin: its words and its whole text.
struct Statement {
    const std::vector<std::string> &words;
    const std::string &text;
};

// "title "NAME""
static bool readTitle(CompositionReader &c, XmModule &, const Statement &s)
{
    size_t q1 = s.text.find('"'), q2 = s.text.rfind('"');
    if (q1 == std::string::npos || q2 == q1)
        return fail(c, "title \"NAME\"");
    c.title = s.text.substr(q1 + 1, q2 - q1 - 1);
    return true;
}

// "speed N", "bpm N", "rows N", "restart N", "bar N": one whole number in its range.
static bool readSetting(CompositionReader &c, XmModule &, const Statement &s)
{
    struct Setting { const char *word; int CompositionReader::*value; int low, high; const char *range; };
    static const Setting settings[] = {
        {"speed", &CompositionReader::speed, 1, 31, "speed is 1..31 ticks per row"},
        {"bpm", &CompositionReader::bpm, 32, 255, "bpm is 32..255"},
        {"rows", &CompositionReader::rowsPerPattern, 1, XM_MAX_ROWS, "rows is 1..256"},
        {"bar", &CompositionReader::barRows, 0, XM_MAX_ROWS, "bar is 0..256 rows (0 = no bar checks)"},
        {"restart", &CompositionReader::restart, 0, XM_MAX_ORDERS - 1, "restart is an order position from 0"},
    };
    const std::string &word = s.words[0];
    int v = 0;
    if (s.words.size() != 2 || !readInt(s.words[1], v))
        return fail(c, word + " takes one whole number");
    for (const Setting &setting : settings) {
        if (word != setting.word)
            continue;
        if (v < setting.low || v > setting.high)
            return fail(c, setting.range);
        if (word == "bpm" && !c.recipes.empty())
            return fail(c, "set bpm before the instruments (their envelopes count ticks)");
        c.*setting.value = v;
    }
    return true;
}

static bool readInstrumentStatement(CompositionReader &c, XmModule &, const Statement &s)
{
    return readInstrument(c, s.words);
}

static bool readChannelStatement(CompositionReader &c, XmModule &, const Statement &s)
{
    return c.channelsFixed ? fail(c, "channels must come before the first pattern") : readChannel(c, s.words);
}

// "line NAME: words" or "grid NAME keys: characters": opens a block that indented lines continue.
static bool readLineOrGrid(CompositionReader &c, XmModule &, const Statement &s)
{
    const std::string &word = s.words[0];
    size_t colon = s.text.find(':');
    std::vector<std::string> head = splitWords(s.text.substr(0, colon == std::string::npos ? 0 : colon));
    if (colon == std::string::npos || head.size() < 2)
        return fail(c, word + " NAME: ...");
    c.blockName = head[1];
    if (!islower(static_cast<unsigned char>(c.blockName[0])) || c.blockName == "r")
        return fail(c, "line names start with a lower-case letter and are not 'r'");
    if (c.lines.count(c.blockName))
        return fail(c, "'" + c.blockName + "' is defined twice");
    c.current = NoteLine{};
    c.currentLength = DEFAULT_LENGTH;
    c.currentInstrument = -1;
    std::string rest = s.text.substr(colon + 1);
    if (word == "line") {
        c.block = BLOCK_LINE;
        return readNoteWords(c, splitWords(rest), c.current, c.currentLength, c.currentInstrument);
    }
    c.block = BLOCK_GRID;
    c.gridKeys.clear();
    return readGridHead(c, s.text.substr(0, colon), c.gridKeys) && readGridChars(c, rest, c.gridKeys, c.current);
}

// "pattern NAME [rows=N]": opens a pattern whose channel lines follow indented.
static bool readPattern(CompositionReader &c, XmModule &m, const Statement &s)
{
    const std::vector<std::string> &w = s.words;
    int rows = c.rowsPerPattern;
    if (w.size() < 2 || w.size() > 3 ||
        (w.size() == 3 && (w[2].compare(0, 5, "rows=") != 0 || !readInt(w[2].substr(5), rows) || rows < 1 || rows > XM_MAX_ROWS)))
        return fail(c, "pattern NAME [rows=N]");
    if (c.patternIndex.count(w[1]))
        return fail(c, "pattern '" + w[1] + "' is defined twice");
    if (!fixChannels(c, m))
        return false;
    c.currentPattern = addXmPattern(m, rows);
    if (c.currentPattern < 0)
        return fail(c, "too many patterns");
    c.patternIndex[w[1]] = c.currentPattern;
    c.block = BLOCK_PATTERN;
    return true;
}

// "order NAME...": appends to the order list.
static bool readOrder(CompositionReader &c, XmModule &, const Statement &s)
{
    c.orderNames.insert(c.orderNames.end(), s.words.begin() + 1, s.words.end());
    return true;
}

struct StatementReader {
    const char *word;
    bool (*read)(CompositionReader &c, XmModule &m, const Statement &s);
};

static const StatementReader statementReaders[] = {
    {"title", readTitle}, {"speed", readSetting}, {"bpm", readSetting}, {"rows", readSetting},
    {"restart", readSetting}, {"bar", readSetting}, {"instrument", readInstrumentStatement},
    {"channel", readChannelStatement}, {"line", readLineOrGrid}, {"grid", readLineOrGrid},
    {"pattern", readPattern}, {"order", readOrder},
};

// An indented line: more of the line, grid or pattern above it.
static bool readContinuation(CompositionReader &c, XmModule &m, const std::string &text)
{
    switch (c.block) {
    case BLOCK_LINE: return readNoteWords(c, splitWords(text), c.current, c.currentLength, c.currentInstrument);
    case BLOCK_GRID: return readGridChars(c, text, c.gridKeys, c.current);
    case BLOCK_PATTERN: return readPatternLine(c, m, c.currentPattern, text);
    default: return fail(c, "an indented line belongs to a line, grid or pattern above it");
    }
}

// One line of the source: a continuation or a new statement.
static bool readSourceLine(CompositionReader &c, XmModule &m, const std::string &raw)
{
    std::string text = withoutComment(raw);
    std::vector<std::string> words = splitWords(text);
    if (words.empty())
        return true;
    if (isspace(static_cast<unsigned char>(text[0])))
        return readContinuation(c, m, text);
    if (!closeBlock(c))
        return false;
    for (const StatementReader &reader : statementReaders)
        if (words[0] == reader.word)
            return reader.read(c, m, Statement{words, text});
    return fail(c, "unknown statement '" + words[0] + "'");
}

// The order list by pattern names, and the restart position inside it.
static bool fillOrders(CompositionReader &c, XmModule &m)
{
    if (!c.channelsFixed)
        return fail(c, "no patterns");
    if (c.orderNames.empty())
        return fail(c, "no order list");
    for (const std::string &name : c.orderNames) {
        auto found = c.patternIndex.find(name);
        if (found == c.patternIndex.end())
            return fail(c, "the order names no pattern called '" + name + "'");
        if (m.orderCount >= XM_MAX_ORDERS)
            return fail(c, "the order list is longer than 256");
        m.orders[m.orderCount++] = uint8_t(found->second);
    }
    if (c.restart >= m.orderCount)
        return fail(c, "restart " + std::to_string(c.restart) + " is past the end of the order list");
    return true;
}

// The song's settings and its instruments, synthesised for the notes the patterns play them at.
static void finishModule(const CompositionReader &c, XmModule &m)
{
    m.name = c.title;
    m.speed = c.speed;
    m.bpm = c.bpm;
    m.restartPosition = c.restart;
    m.instrumentCount = int(c.recipes.size());
    std::vector<XmPlayedRange> ranges = findPlayedRanges(m);
    for (size_t i = 0; i < c.recipes.size(); i++)
        synthesiseInstrument(c.recipes[i], c.bpm, ranges[i], m.instruments[i]);
}

// Builds a module from composition text; sourceName prefixes the error messages.
bool buildComposition(const std::string &text, const std::string &sourceName, XmModule &m, std::string &error)
{
    CompositionReader c;
    c.source = sourceName;
    c.title = sourceName;
    std::istringstream in(text);
    std::string raw;
    c.lineNumber = 0;
    bool ok = true;
    while (ok && std::getline(in, raw)) {
        c.lineNumber++;
        ok = readSourceLine(c, m, raw);
    }
    if (!(ok && closeBlock(c) && fillOrders(c, m))) {
        error = c.error;
        return false;
    }
    finishModule(c, m);
    return true;
}
