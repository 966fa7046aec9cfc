// The headless runner's stage loop: the level loop's frame with the keys
// coming from a script or a demo, the waits answered at once.
#include "tools/karvo-replay/replay.h"
#include "tools/png/png_out.h"
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <sys/stat.h>
#include "display/display.h"
#include "display/font.h"
#include "display/picture.h"
#include "display/startup_graphics.h"
#include "display/world.h"
#include "gameplay/effects.h"
#include "gameplay/enemies.h"
#include "gameplay/input.h"
#include "gameplay/level.h"
#include "gameplay/level_loop.h"
#include "gameplay/player.h"
#include "gameplay/stage_table.h"
#include "platform/headless.h"
#include "shell/game_state.h"

using nlohmann::json;

static const std::map<std::string, int> keyNames = {
    {"Left", DIK_LEFT}, {"Right", DIK_RIGHT}, {"Up", DIK_UP}, {"Down", 0xD0},
    {"Escape", DIK_ESCAPE}, {"Space", DIK_SPACE}, {"RCtrl", DIK_RCONTROL}, {"End", DIK_END},
    {"F1", DIK_F1}, {"Return", 0x1C}, {"Backspace", 0x0E}, {"KpMultiply", DIK_MULTIPLY},
    {"Q", 0x10}, {"W", 0x11}, {"E", 0x12}, {"R", 0x13}, {"T", 0x14}, {"Y", 0x15}, {"U", 0x16},
    {"I", 0x17}, {"O", 0x18}, {"P", 0x19}, {"A", 0x1E}, {"S", 0x1F}, {"D", 0x20}, {"F", 0x21},
    {"G", 0x22}, {"H", 0x23}, {"J", 0x24}, {"K", 0x25}, {"L", 0x26}, {"Z", 0x2C}, {"X", 0x2D},
    {"C", 0x2E}, {"V", 0x2F}, {"B", 0x30}, {"N", 0x31}, {"M", 0x32},
    {"1", 0x02}, {"2", 0x03}, {"3", 0x04}, {"4", 0x05}, {"5", 0x06}, {"6", 0x07}, {"7", 0x08},
    {"8", 0x09}, {"9", 0x0A}, {"0", 0x0B},
};

int keyCodeOfName(const std::string &name)
{
    auto it = keyNames.find(name);
    return it == keyNames.end() ? 0 : it->second;
}

bool parseKeyScript(const std::string &text, std::vector<KeyRun> &runs, std::string &error)
{
    std::istringstream in(text);
    std::string line;
    for (int lineNo = 1; std::getline(in, line); lineNo++) {
        size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.erase(hash);
        std::istringstream words(line);
        std::string countWord, keysWord, extra;
        if (!(words >> countWord))
            continue;
        char *end = nullptr;
        long count = strtol(countWord.c_str(), &end, 10);
        if (*end || count < 0) {
            error = "line " + std::to_string(lineNo) + ": '" + countWord + "' is not a frame count";
            return false;
        }
        if (!(words >> keysWord) || (words >> extra)) {
            error = "line " + std::to_string(lineNo) + ": expected COUNT KEYS";
            return false;
        }
        KeyRun run{count, {}};
        if (keysWord != "-") {
            std::istringstream names(keysWord);
            std::string name;
            while (std::getline(names, name, '+')) {
                int code = keyCodeOfName(name);
                if (!code) {
                    error = "line " + std::to_string(lineNo) + ": unknown key '" + name + "'";
                    return false;
                }
                run.keys.push_back(code);
            }
        }
        runs.push_back(run);
    }
    return true;
}

// Feeds the script's keys frame by frame; nothing is held after its end.
struct ScriptCursor {
    const std::vector<KeyRun> *runs;
    size_t run = 0;
    long used = 0;

    void press()
    {
        memset(keyState, 0, sizeof keyState);
        while (run < runs->size() && used >= (*runs)[run].count) {
            run++;
            used = 0;
        }
        if (run == runs->size())
            return;
        for (int k : (*runs)[run].keys)
            keyState[k] = 0x80;
        used++;
    }
};

static bool drawing;

enum { DEFAULT_FRAME_LIMIT = 500000 };   // over an hour and a half of game time

void setupReplay(const ReplayOptions &options)
{
    headlessReset();
    setupDisplay();
    setupTextColours();
    buildTileClassTable();
    buildBounceTable();
    effectSink = nullptr;   // the runner is silent
    drawing = options.draw || !options.dumps.empty();
    if (drawing) {
        loadStartupGraphics();
        game.worldTheme = options.theme >= 0 ? options.theme
                          : options.stage > 0 ? stageTable[options.stage].theme : 0;
        loadWorldGraphics();   // also for world 3: the sprites are cut from the sheet loaded after it
    }
    renderLevelCaptions();
}

// The play field as an 8-bit RGB PNG.
static bool writeFieldPng(const std::string &path)
{
    lockFrameBuffer();
    bool written = writePng(path, fieldPixel(0, 0), FIELD_WIDTH, FIELD_HEIGHT, frameBuffer.pitch / 2, 1);
    unlockFrameBuffer();
    return written;
}

// FNV-1a over the values that make up the stage, independent of how they are stored.
struct StateHash {
    uint64_t h = 1469598103934665603ull;
    void bytes(const void *p, size_t n)
    {
        for (size_t i = 0; i < n; i++) {
            h ^= ((const uint8_t *)p)[i];
            h *= 1099511628211ull;
        }
    }
    void i(int64_t v) { bytes(&v, sizeof v); }
    void d(double v) { bytes(&v, sizeof v); }
    void object(const MapObject &o) { i(o.x); d(o.y); i(o.state); i(o.flag); }
};

// Everything the stage simulation keeps, as one number per frame.
static std::string stateHash()
{
    StateHash s;
    s.bytes(level.levelBuffer, LEVEL_BUFFER_SIZE);
    s.i(level.numEnemies);
    for (int k = 0; k < level.numEnemies; k++) {
        const EnemyRecord &e = level.enemies[k];
        s.d(e.x); s.d(e.y); s.d(e.dx); s.d(e.dy);
        s.i(e.frame); s.i(e.width); s.i(e.height); s.i(e.stompable); s.i(e.mode); s.i(e.type);
        s.i(e.airTime); s.i(e.baseY); s.i(e.phase); s.i(e.alive);
    }
    s.i(level.numGems);
    for (int k = 0; k < level.numGems; k++) s.object(level.gems[k]);
    s.i(level.numBonusBlocks);
    for (int k = 0; k < level.numBonusBlocks; k++) s.object(level.bonusBlocks[k]);
    s.i(level.numBricks);
    for (int k = 0; k < level.numBricks; k++) s.object(level.bricks[k]);
    s.i(level.numLedges);
    for (int k = 0; k < level.numLedges; k++) s.object(level.crumblingLedges[k]);
    for (const FlyingGem &g : level.flyingGems) { s.i(g.x); s.d(g.y); s.d(g.dy); }
    s.d(camera.scrollX); s.d(camera.backgroundScroll); s.d(camera.cloudScroll[0]); s.d(camera.cloudScroll[1]);
    s.i(camera.tilePhase);
    for (int32_t t : {ticks.dying, ticks.leaving, ticks.deathStarted, ticks.inputTick, ticks.walkTick,
                      ticks.gravityTick, ticks.frameTick, ticks.directionHeld, ticks.upHeldBefore,
                      ticks.jumpArmed, ticks.walkStep})
        s.i(t);
    s.i(levelRandomState);
    s.i(enemyAnimTick);
    s.i(game.nextLifeAt);
    char text[20];
    snprintf(text, sizeof text, "%016llx", (unsigned long long)s.h);
    return text;
}

// One line of the trace.
static json traceLine(long frame)
{
    return json{
        {"frame", frame},
        {"playerX", player.playerX},
        {"playerY", player.playerY},
        {"playerDx", player.playerDx},
        {"playerDy", player.playerDy},
        {"playerFrame", player.playerFrame},
        {"scrollX", camera.scrollX},
        {"belowClass", (int)player.belowClass},
        {"aboveClass", (int)player.aboveClass},
        {"rightClass", (int)player.rightClass},
        {"leftClass", (int)player.leftClass},
        {"score", game.score},
        {"gemCount", game.gemCount},
        {"lives", game.lives},
        {"timeLeft", game.timeLeft},
        {"powerLevel", game.powerLevel},
        {"dying", ticks.dying},
        {"state", stateHash()},
    };
}

// Reads a raw level block of at most 20000 bytes.
static bool readLevelFile(const std::string &path, std::vector<uint8_t> &block, std::string &error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open level file " + path;
        return false;
    }
    block.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (block.size() > LEVEL_BUFFER_SIZE) {
        error = "level file " + path + " is longer than 20000 bytes";
        return false;
    }
    return true;
}

bool runReplay(const ReplayOptions &options, ReplayResult &out, std::string &error)
{
    std::vector<uint8_t> fileBlock;
    const uint8_t *block;
    int32_t length;
    if (!options.levelFile.empty()) {
        if (!readLevelFile(options.levelFile, fileBlock, error))
            return false;
        block = fileBlock.data();
        length = (int32_t)fileBlock.size();
    } else if (options.stage >= 1 && options.stage <= STAGE_COUNT && stageTable[options.stage].block) {
        block = stageTable[options.stage].block;
        length = stageTable[options.stage].length;
    } else {
        error = "stage " + std::to_string(options.stage) + " is not in the stage table";
        return false;
    }
    if (!options.demoFile.empty()) {
        struct stat st;
        if (stat(options.demoFile.c_str(), &st) != 0) {
            error = "cannot open demo file " + options.demoFile;
            return false;
        }
        if (options.demoFile.size() >= sizeof game.demoPath) {
            error = "demo file name is too long";
            return false;
        }
    }

    game.score = options.score;
    game.gemCount = 0;
    game.nextLifeAt = 100;
    game.lives = options.lives;
    game.stage = options.stage > 0 ? options.stage : 1;
    game.timeLeft = 69;
    game.powerLevel = options.power;
    game.worldTheme = options.theme >= 0 ? options.theme
                      : options.stage > 0 ? stageTable[options.stage].theme : 0;
    game.cheatMode = false;
    game.statsVisible = false;
    game.demoMode = 0;
    if (!options.demoFile.empty()) {
        game.demoMode = 2;
        snprintf(game.demoPath, sizeof game.demoPath, "%s", options.demoFile.c_str());
    }
    for (long i = 0; i < options.rngSkip; i++)
        nextLevelRandom();

    FILE *record = nullptr;
    if (!options.recordFile.empty()) {
        record = fopen(options.recordFile.c_str(), "wb");
        if (!record) {
            error = "cannot create " + options.recordFile;
            return false;
        }
        fputc(game.worldTheme & 0xFF, record);
        fputc(game.stage & 0xFF, record);
    }
    std::ofstream trace;
    if (!options.traceFile.empty()) {
        trace.open(options.traceFile);
        if (!trace) {
            error = "cannot create " + options.traceFile;
            if (record)
                fclose(record);
            return false;
        }
    }

    // a player who stands still never ends the stage; the runner always does
    const long frameLimit = options.maxFrames >= 0 ? options.maxFrames : DEFAULT_FRAME_LIMIT;
    memset(keyState, 0, sizeof keyState);
    beginStage(block, length);
    openDemoFile();
    ScriptCursor script{&options.keys};
    long frames = 0;
    bool cut = false;
    bool dumpFailed = false;
    for (;;) {
        if (ticks.dying && ticks.leaving)
            break;
        if (frames >= frameLimit) {
            cut = true;
            break;
        }
        toggleStatistics();
        if (drawing) {
            drawLevelFrame();
            for (const auto &d : options.dumps)
                if (d.first == frames)
                    dumpFailed |= !writeFieldPng(d.second);
        }
        script.press();
        checkEscape();
        demoHook();
        if (record)
            for (int k : {DIK_LEFT, DIK_RIGHT, DIK_UP, DIK_ESCAPE})
                fputc(keyState[k], record);
        FrameOutcome outcome = simulateFrame();
        if (trace.is_open())
            trace << traceLine(frames).dump() << "\n";
        frames++;
        if (outcome != FRAME_GOES_ON)
            break;   // the exit, or End with the cheat (released by the runner at once)
    }
    closeDemoFile();
    game.demoMode = 0;
    if (record)
        fclose(record);

    if (drawing) {
        drawLevelFrame();
        for (const auto &d : options.dumps)
            if (d.first < 0)
                dumpFailed |= !writeFieldPng(d.second);
    }
    if (dumpFailed) {
        error = "cannot write a dump file";
        return false;
    }

    if (cut)
        out.result = -1;
    else if (keyDown(DIK_ESCAPE))
        out.result = LEVEL_ESCAPED;
    else if (ticks.dying)
        out.result = LEVEL_LIFE_LOST;
    else {
        // the tally counts the time down; Space is answered once it is done
        Tally tally{};
        while (tally.idle == 0)
            tallyCount(tally);
        out.result = LEVEL_COMPLETED;
    }
    out.frames = frames;
    out.score = game.score;
    out.gemCount = game.gemCount;
    out.lives = game.lives;
    out.timeLeft = game.timeLeft;
    out.powerLevel = game.powerLevel;
    out.playerX = player.playerX;
    out.playerY = player.playerY;
    out.scrollX = camera.scrollX;
    return true;
}

std::string replayResultJson(const ReplayResult &r)
{
    json j;
    if (r.result < 0)
        j["result"] = "cut";
    else
        j["result"] = r.result;
    j["frames"] = r.frames;
    j["score"] = r.score;
    j["gemCount"] = r.gemCount;
    j["lives"] = r.lives;
    j["timeLeft"] = r.timeLeft;
    j["powerLevel"] = r.powerLevel;
    j["playerX"] = r.playerX;
    j["playerY"] = r.playerY;
    j["scrollX"] = r.scrollX;
    return j.dump();
}

// Figures of one block after loadLevel.
static json blockInfo(const uint8_t *block, int32_t length)
{
    uint32_t savedRandom = levelRandomState;
    loadLevel(block, length);
    levelRandomState = savedRandom;   // --info leaves the generator as it was
    int columns = length > LEVEL_HEADER_SIZE ? (length - LEVEL_HEADER_SIZE) / MAP_ROWS : 0;
    int endMarker = -1, exitTiles = 0;
    for (int c = 0; c < columns; c++)
        for (int r = 0; r < MAP_ROWS; r++)
            if (tileAt(c, r) == END_MARKER_TILE) {
                if (r == 0 && endMarker < 0)
                    endMarker = c;
                else if (r > 0)
                    exitTiles++;
            }
    int spent = 0, powerUps = 0;
    for (int i = 0; i < level.numBonusBlocks; i++) {
        spent += level.bonusBlocks[i].state == 18;
        powerUps += level.bonusBlocks[i].flag == 1;
    }
    return json{
        {"length", length},
        {"keptEnemies", level.numEnemies},
        {"columns", columns},
        {"endMarkerColumn", endMarker},
        {"gems", level.numGems},
        {"bonusBlocks", level.numBonusBlocks},
        {"spentBlocks", spent},
        {"powerUpBlocks", powerUps},
        {"bricks", level.numBricks},
        {"ledges", level.numLedges},
        {"exitTiles", exitTiles},
    };
}

std::string stageTableJson()
{
    buildTileClassTable();
    json stages = json::array();
    for (int s = 1; s <= STAGE_COUNT; s++) {
        const StageEntry &e = stageTable[s];
        if (!e.block)
            continue;
        json j = blockInfo(e.block, e.length);
        j["stage"] = s;
        j["theme"] = e.theme;
        stages.push_back(j);
    }
    json title = blockInfo(titleMap, titleMapLength);
    title["theme"] = 3;
    return json{{"stages", stages}, {"title", title}}.dump(2);
}
