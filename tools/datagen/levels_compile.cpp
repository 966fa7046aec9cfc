// Level sources as text:
//
//   # comment              anywhere; blank lines are ignored
//   length 9181            block size: header, whole columns, trailing zero bytes
//   theme 0                world the stage is drawn in
//   reserved 0             byte 0 of the block (optional)
//   legend                 one line per map character: CHAR CODE [words] (not '#')
//   map                    exactly 25 lines of equal width, one character per tile
//   enemies                one line per entry: KIND COLUMN ROW (up to 32)
//
// KIND is one of the names in enemyKinds below, or its type code.
#include "tools/datagen/levels_compile.h"
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>

namespace {

// Works in two stages: one pass over the lines gathers settings, legend, map rows and enemy
// entries, then the whole is checked and packed into bytes. The current section decides how a line
// without a keyword is read. Checks that need the finished map wait until after the pass, so the
// legend may stand below the map and enemies above it. The first error ends the work, and the
// caller's level is written only once every check has passed.
const int headerSize = 129, rows = 25, maxEntries = 32, maxBlock = 20000;

struct EnemyKind {
    const char *name;
    int code;
};

const EnemyKind enemyKinds[] = {
    {"walker0", 0}, {"walker1", 1}, {"walker2", 2}, {"walker3", 3},
    {"flyer", 4}, {"spiky", 5}, {"bouncer", 6}, {"fastflyer", 100},
};

struct Source {
    std::string file;
    std::string error;

    bool fail(int line, int column, const std::string &message)
    {
        // Keeps the first message if called again, and returns false so that a caller can pass the
        // result straight on.
        if (error.empty())
            error = file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + message;
        return false;
    }
};

// Splits a line into words, remembering the 1-based column of each.
void splitWords(const std::string &line, std::vector<std::string> &words, std::vector<int> &columns)
{
    words.clear();
    columns.clear();
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            i++;
        // A '#' starts a comment only at the start of a word; "a#b" stays one word. This is why
        // '#' cannot be a legend character.
        if (i >= line.size() || line[i] == '#')
            break;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            i++;
        words.push_back(line.substr(start, i - start));
        columns.push_back((int)start + 1);
    }
}

// A whole decimal number in a range.
bool parseNumber(const std::string &word, long low, long high, long &value)
{
    if (word.empty())
        return false;
    char *end = nullptr;
    // The end pointer rejects "12x" and "abc". A number too big for a long is clamped by strtol
    // and then fails the range test, given the ranges used here. The value is overwritten even
    // when the result is false.
    value = strtol(word.c_str(), &end, 10);
    return *end == 0 && value >= low && value <= high;
}

} // namespace

bool compileLevelSource(const std::string &fileName, const std::string &text,
                        CompiledLevel &out, std::string &error)
{
    Source src{fileName, ""};
    std::vector<std::string> lines;
    {
        std::istringstream in(text);
        std::string line;
        while (std::getline(in, line)) {
            // Sources with CRLF line ends would otherwise carry a '\r' into the map rows and make
            // each one a tile wider.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            lines.push_back(line);
        }
    }

    // A length of -1 means none was given, and it is then worked out from the map width.
    long length = -1, theme = 0, reserved = 0;
    std::map<char, int> legend;
    std::vector<std::string> mapRows;
    int mapFirstLine = 0;
    struct Entry {
        int code, column, row, line, textColumn;
    };
    std::vector<Entry> entries;
    enum { NONE, LEGEND, MAP, ENEMIES } section = NONE;
    std::vector<std::string> w;
    std::vector<int> at;

    for (size_t n = 0; n < lines.size() && src.error.empty(); n++) {
        int lineNo = (int)n + 1;
        const std::string &line = lines[n];
        if (section == MAP) {
            // map rows are taken whole (no comments inside); a blank line or a keyword ends the map
            bool keyword = line == "enemies" || line == "legend";
            // A setting such as "theme 2" directly below the last row is reported here, since it
            // contains a blank. It needs an empty line before it.
            size_t blank = line.find_first_of(" \t");
            if (!line.empty() && !keyword && blank == std::string::npos) {
                mapRows.push_back(line);
                continue;
            }
            if (!line.empty() && !keyword) {
                src.fail(lineNo, (int)blank + 1, "map rows may not contain blanks");
                break;
            }
            // A keyword line goes on to the dispatch below, which opens its section. After an
            // empty line the map is closed for good, so further rows are not added to it.
            section = NONE;
            if (line.empty())
                continue;
        }
        splitWords(line, w, at);
        if (w.empty())
            continue;
        // Keywords are tested before the section's own lines, so a setting may stand among legend
        // or enemy lines without ending that section.
        if (w[0] == "legend" && w.size() == 1) {
            section = LEGEND;
        } else if (w[0] == "map" && w.size() == 1) {
            // Rows of a second map would be appended to the first, and the line numbers derived
            // from mapFirstLine would be wrong.
            if (!mapRows.empty()) {
                src.fail(lineNo, at[0], "second map section");
                break;
            }
            section = MAP;
            // Map rows are consecutive lines, so row r is found at mapFirstLine + r in later
            // messages.
            mapFirstLine = lineNo + 1;
        } else if (w[0] == "enemies" && w.size() == 1) {
            section = ENEMIES;
        } else if ((w[0] == "length" || w[0] == "theme" || w[0] == "reserved") && w.size() == 2) {
            long value;
            long high = w[0] == "length" ? maxBlock : w[0] == "theme" ? 7 : 255;
            if (!parseNumber(w[1], 0, high, value)) {
                src.fail(lineNo, at[1], w[0] + " must be a number from 0 to " + std::to_string(high));
                break;
            }
            (w[0] == "length" ? length : w[0] == "theme" ? theme : reserved) = value;
        } else if (section == LEGEND) {
            long code;
            // The size counts bytes, so a character that takes several bytes in UTF-8 is refused.
            // Words after the code are ignored.
            if (w[0].size() != 1 || w.size() < 2) {
                src.fail(lineNo, at[0], "legend lines are CHARACTER CODE [description]");
                break;
            }
            if (!parseNumber(w[1], 0, 255, code)) {
                src.fail(lineNo, at[1], "tile code must be a number from 0 to 255");
                break;
            }
            if (legend.count(w[0][0])) {
                src.fail(lineNo, at[0], std::string("character '") + w[0] + "' is already in the legend");
                break;
            }
            legend[w[0][0]] = (int)code;
        } else if (section == ENEMIES) {
            if (w.size() != 3) {
                src.fail(lineNo, at[0], "enemy lines are KIND COLUMN ROW");
                break;
            }
            long code = -1, column, row;
            for (const EnemyKind &k : enemyKinds)
                if (w[0] == k.name)
                    code = k.code;
            // numbers name the same kinds: a code without a sprite row of its own is refused
            bool known = code >= 0;
            // Reached with a word that is no kind name: "4" means the same as "flyer", while "7"
            // is refused because the table has no such code.
            if (!known && parseNumber(w[0], 0, 255, code))
                for (const EnemyKind &k : enemyKinds)
                    known |= k.code == code;
            if (!known) {
                src.fail(lineNo, at[0], "unknown enemy kind '" + w[0] + "'");
                break;
            }
            // Two bytes hold the column in the block, hence 65535. Whether it lies inside the map
            // is checked once the width is known.
            if (!parseNumber(w[1], 0, 65535, column)) {
                src.fail(lineNo, at[1], "enemy column must be a number");
                break;
            }
            if (!parseNumber(w[2], 0, 255, row)) {
                src.fail(lineNo, at[2], "enemy row must be a number");
                break;
            }
            // The header has room for 1 + 32 * 4 = 129 bytes; one more entry would run into the
            // first map column.
            if ((int)entries.size() == maxEntries) {
                src.fail(lineNo, at[0], "more than 32 enemy entries");
                break;
            }
            entries.push_back({(int)code, (int)column, (int)row, lineNo, at[0]});
        } else {
            src.fail(lineNo, at[0], "unknown line '" + w[0] + "'");
            break;
        }
    }
    if (!src.error.empty()) {
        error = src.error;
        return false;
    }

    int lastLine = (int)lines.size();
    if (mapRows.empty()) {
        error = fileName + ":" + std::to_string(lastLine) + ":1: no map section";
        return false;
    }
    if ((int)mapRows.size() != rows) {
        src.fail(mapFirstLine + (int)mapRows.size() - 1, 1,
                 "map has " + std::to_string(mapRows.size()) + " rows, needs 25");
        error = src.error;
        return false;
    }
    int columns = (int)mapRows[0].size();
    for (int r = 0; r < rows; r++) {
        if ((int)mapRows[r].size() != columns) {
            // The column is the first one that differs in width. With a first row of 362 tiles, a
            // row of 360 is reported at column 361 and one of 365 at column 363.
            src.fail(mapFirstLine + r, (int)std::min(mapRows[r].size(), (size_t)columns) + 1,
                     "map row is " + std::to_string(mapRows[r].size()) + " tiles wide, the first row " +
                         std::to_string(columns));
            error = src.error;
            return false;
        }
        for (int c = 0; c < columns; c++) {
            // Uses count because indexing the map would add the missing character with code 0.
            // Once this passes, the lookup in the packing loop finds each character.
            if (!legend.count(mapRows[r][c])) {
                src.fail(mapFirstLine + r, c + 1, std::string("character '") + mapRows[r][c] +
                                                      "' is not in the legend");
                error = src.error;
                return false;
            }
        }
    }
    long needed = headerSize + (long)columns * rows;
    if (length < 0)
        length = needed;
    // Only a derived length can be too big here, as a given one was limited while parsing. The
    // widest map is 794 columns, 129 + 794 * 25 = 19979 bytes; 795 would need 20004.
    if (length > maxBlock) {   // the game would cut the map short without a word
        error = fileName + ":1:1: " + std::to_string(columns) + " columns need " + std::to_string(length) +
                " bytes, more than a level block's " + std::to_string(maxBlock);
        return false;
    }
    // The spare bytes must be fewer than a whole column. For 362 columns, 9179 to 9203 is
    // accepted, so a length of 9181 leaves two zero bytes at the end.
    if (length < needed || length >= needed + rows) {
        error = fileName + ":1:1: length " + std::to_string(length) + " does not fit " +
                std::to_string(columns) + " columns (" + std::to_string(needed) + " to " +
                std::to_string(needed + rows - 1) + ")";
        return false;
    }
    for (const Entry &e : entries) {
        if (e.column < 1 || e.column >= columns || e.row >= rows) {
            src.fail(e.line, e.textColumn, "enemy at column " + std::to_string(e.column) + ", row " +
                                               std::to_string(e.row) + " lies outside the map (columns 1-" +
                                               std::to_string(columns - 1) + ", rows 0-24)");
            error = src.error;
            return false;
        }
    }

    // The zero fill also supplies the unused enemy slots and the trailing bytes, which nothing
    // below writes.
    out.block.assign(length, 0);
    out.block[0] = (uint8_t)reserved;
    for (size_t k = 0; k < entries.size(); k++) {
        // Entry k takes four bytes from 1 + 4 * k, the column high byte first: column 300 is
        // stored as 1, 44.
        out.block[1 + 4 * k] = (uint8_t)entries[k].code;
        out.block[2 + 4 * k] = (uint8_t)(entries[k].column >> 8);
        out.block[3 + 4 * k] = (uint8_t)(entries[k].column & 0xFF);
        out.block[4 + 4 * k] = (uint8_t)entries[k].row;
    }
    // Tiles are stored column by column, from top to bottom: column 2, row 3 lands at 129 + 50 + 3
    // = 182.
    for (int c = 0; c < columns; c++)
        for (int r = 0; r < rows; r++)
            out.block[headerSize + rows * c + r] = (uint8_t)legend[mapRows[r][c]];
    out.theme = (int32_t)theme;
    out.columns = columns;
    out.enemies = (int32_t)entries.size();
    return true;
}
