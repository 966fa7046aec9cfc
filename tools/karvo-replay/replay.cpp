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
#include "core/file_read.h"
#include "core/safe_write.h"
#include "display/display.h"
#include "display/font.h"
#include "display/picture.h"
#include "display/startup_graphics.h"
#include "display/world.h"
#include "core/game_state.h"
#include "core/key_codes.h"
#include "frontend/demo_file.h"
#include "frontend/level_loop.h"
#include "frontend/stage_frame.h"
#include "gameplay/input.h"
#include "gameplay/stage_step.h"
#include "gameplay/stage_table.h"
#include "platform/headless.h"

using nlohmann::json;

// Names are matched exactly, capitals included. None may contain a space, '+' or '#', because
// parseKeyScript splits its text at these.
static const std::map<std::string, int> keyNames = {
    {"Left", DIK_LEFT}, {"Right", DIK_RIGHT}, {"Up", DIK_UP}, {"Down", DIK_DOWN},
    {"Escape", DIK_ESCAPE}, {"Space", DIK_SPACE}, {"RCtrl", DIK_RCONTROL}, {"End", DIK_END},
    {"F1", DIK_F1}, {"F12", DIK_F12}, {"Return", DIK_RETURN}, {"Backspace", DIK_BACK},
    {"KpMultiply", DIK_MULTIPLY},
    {"Q", DIK_Q}, {"W", DIK_W}, {"E", DIK_E}, {"R", DIK_R}, {"T", DIK_T}, {"Y", DIK_Y}, {"U", DIK_U},
    {"I", DIK_I}, {"O", DIK_O}, {"P", DIK_P}, {"A", DIK_A}, {"S", DIK_S}, {"D", DIK_D}, {"F", DIK_F},
    {"G", DIK_G}, {"H", DIK_H}, {"J", DIK_J}, {"K", DIK_K}, {"L", DIK_L}, {"Z", DIK_Z}, {"X", DIK_X},
    {"C", DIK_C}, {"V", DIK_V}, {"B", DIK_B}, {"N", DIK_N}, {"M", DIK_M},
    {"1", DIK_1}, {"2", DIK_2}, {"3", DIK_3}, {"4", DIK_4}, {"5", DIK_5}, {"6", DIK_6}, {"7", DIK_7},
    {"8", DIK_8}, {"9", DIK_9}, {"0", DIK_0},
};

// Returns 0 for an unknown name, which no key in the table has as its code.
int keyCodeOfName(const std::string &name)
{
    auto it = keyNames.find(name);
    return it == keyNames.end() ? 0 : it->second;
}

// Turns each line "COUNT KEYS" into one KeyRun: "12 Right+Up" holds both keys for 12 frames, "30
// -" holds nothing for 30. It stops at the first bad line and names it in error; the runs of the
// lines before it are already in runs by then, so a caller should not use them after false.
bool parseKeyScript(const std::string &text, std::vector<KeyRun> &runs, std::string &error)
{
    std::istringstream in(text);
    std::string line;
    // Blank and comment lines are counted too, so an error names the line as an editor shows it.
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
        // Anything left after the digits, as in "12x", is refused, and so is a negative count.
        // Zero passes; ScriptCursor steps over such a run.
        if (*end || count < 0) {
            error = "line " + std::to_string(lineNo) + ": '" + countWord + "' is not a frame count";
            return false;
        }
        // Exactly two words are allowed, so keys must be joined without spaces: "10 Left + Right"
        // is an error.
        if (!(words >> keysWord) || (words >> extra)) {
            error = "line " + std::to_string(lineNo) + ": expected COUNT KEYS";
            return false;
        }
        KeyRun run{count, {}};
        if (keysWord != "-") {
            std::istringstream names(keysWord);
            std::string name;
            // An empty name between two plus signs or before the first is reported as unknown,
            // while a single plus at the end is ignored, since getline finds nothing after it.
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
    // Not owned: the list must outlive the cursor. In runReplay it belongs to the options.
    const std::vector<KeyRun> *runs;
    size_t run = 0;
    // Frames already played of the current run.
    long used = 0;

    // Each call uses up one frame of the script, so it must be called once per frame and no more.
    // With runs of 2 x Right and 1 x Up, the first two calls press Right, the third Up, and later
    // ones leave every key up.
    void press(uint8_t keys[KEY_STATE_SIZE])
    {
        memset(keys, 0, KEY_STATE_SIZE);
        // A loop rather than a single test, so that several runs with a count of 0 in a row are
        // passed over in the same frame.
        while (run < runs->size() && used >= (*runs)[run].count) {
            run++;
            used = 0;
        }
        if (run == runs->size())
            return;
        for (int k : (*runs)[run].keys)
            keys[k] = 0x80;
        used++;
    }
};

// Set by setupReplay and read by runReplay, so setupReplay has to come first, with options that
// ask for the same drawing.
static bool drawing;

// Taken when maxFrames is negative. A maxFrames of 0 is a real limit and plays no frame at all.
constexpr long DEFAULT_FRAME_LIMIT = 500000;   // over an hour and a half of game time

// The world a run is played in: the options' own, or its stage's.
static int32_t themeOfRun(const ReplayOptions &options)
{
    // Theme 0 counts as given; only a negative one falls back to the stage's entry. A level file
    // played without stage or theme gets world 0.
    return options.theme >= 0 ? options.theme : options.stage > 0 ? stageTable[options.stage].theme : 0;
}

void setupReplay(const ReplayOptions &options)
{
    headlessReset();
    setupDisplay(false);
    setupTextColours();
    // Asking for a dump turns drawing on by itself, as there would be no picture to write
    // otherwise.
    drawing = options.draw || !options.dumps.empty();
    if (drawing) {
        // Runs that draw nothing skip loading the pictures.
        loadStartupGraphics();
        loadWorldGraphics(themeOfRun(options));   // also for world 3: the sprites are cut from the sheet loaded after it
    }
    renderLevelCaptions();
}

// The play field as an 8-bit RGB PNG.
static bool writeFieldPng(const std::string &path)
{
    lockFrameBuffer();
    // The pixels are read while the buffer is locked, so the outcome is kept until it has been
    // unlocked again.
    bool written = writePng(path, fieldPixel(0, 0), FIELD_WIDTH, FIELD_HEIGHT, frameBuffer.pitch / 2, 1);
    unlockFrameBuffer();
    return written;
}

// FNV-1a over the values that make up the stage, independent of how they are stored.
struct StateHash {
    // This start value and the multiplier below are part of every traced hash; changing either
    // makes new traces differ from stored ones even when the game plays the same.
    uint64_t h = 1469598103934665603ull;
    // Each byte is mixed in before the multiplication, so the order of the bytes counts, not just
    // their values.
    void bytes(const void *p, size_t n)
    {
        for (size_t i = 0; i < n; i++) {
            h ^= ((const uint8_t *)p)[i];
            h *= 1099511628211ull;
        }
    }
    // Widened to 64 bits first, so a field gives the same hash whether it is stored in one, four
    // or eight bytes.
    void i(int64_t v) { bytes(&v, sizeof v); }
    // Hashes the bit pattern: 0.0 and -0.0 compare equal but hash differently, so the smallest
    // drift in a sum shows up.
    void d(double v) { bytes(&v, sizeof v); }
    void object(const MapObject &o) { i(o.x); d(o.y); i(o.state); i(o.flag); }
};

// Everything the stage simulation keeps, as one number per frame.
static std::string stateHash(const StageState &st)
{
    // The order of the calls below is part of the result, so adding, dropping or moving a field
    // changes every hash. The player's own fields are not mixed in; traceLine writes them out next
    // to the hash.
    const Level &level = st.level;
    const Camera &camera = st.camera;
    const StageTicks &ticks = st.ticks;
    StateHash s;
    s.bytes(level.levelBuffer, LEVEL_BUFFER_SIZE);
    // Each count goes in before its records, and only records below the count are read, so
    // leftovers further up the array have no influence.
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
    // This list has no count: all slots are hashed, whether in use or not.
    for (const FlyingGem &g : level.flyingGems) { s.i(g.x); s.d(g.y); s.d(g.dy); }
    s.d(camera.scrollX); s.d(camera.backgroundScroll); s.d(camera.cloudScroll[0]); s.d(camera.cloudScroll[1]);
    s.i(camera.tilePhase);
    for (int32_t t : {ticks.dying, ticks.leaving, ticks.deathStarted, ticks.inputTick, ticks.walkTick,
                      ticks.gravityTick, ticks.frameTick, ticks.directionHeld, ticks.upHeldBefore,
                      ticks.jumpArmed, ticks.walkStep})
        s.i(t);
    // With the generator's state included, an extra or missing random draw shows in the frame
    // where it happens, before anything visible differs.
    s.i(st.random);
    s.i(st.enemyAnimTick);
    s.i(st.game.nextLifeAt);
    char text[20];
    // Padded to sixteen digits, which fit the buffer with their closing zero. It is text because
    // many JSON readers hold numbers as doubles and would round a 64-bit value.
    snprintf(text, sizeof text, "%016llx", (unsigned long long)s.h);
    return text;
}

// One line of the trace.
static json traceLine(const StageState &s, long frame)
{
    const Player &player = s.player;
    // The library sorts an object's keys, so a line comes out in alphabetical order and not in the
    // order given here.
    return json{
        {"frame", frame},
        {"playerX", player.playerX},
        {"playerY", player.playerY},
        {"playerDx", player.playerDx},
        {"playerDy", player.playerDy},
        {"playerFrame", player.playerFrame},
        {"scrollX", s.camera.scrollX},
        {"belowClass", (int)player.belowClass},
        {"aboveClass", (int)player.aboveClass},
        {"rightClass", (int)player.rightClass},
        {"leftClass", (int)player.leftClass},
        {"score", s.game.score},
        {"gemCount", s.game.gemCount},
        {"lives", s.game.lives},
        {"timeLeft", s.game.timeLeft},
        {"powerLevel", s.game.powerLevel},
        {"dying", s.ticks.dying},
        {"state", stateHash(s)},
    };
}

// Reads a raw level block of at most 20000 bytes.
static bool readLevelFile(const std::string &path, std::vector<uint8_t> &block, std::string &error)
{
    std::string bytes;
    // The size limit is that of the level buffer, so a longer file is refused here rather than
    // handed on.
    if (readRegularFile(path, LEVEL_BUFFER_SIZE, bytes, &error) != FileRead::Ok) {
        error = "level file: " + error;
        return false;
    }
    block.assign(bytes.begin(), bytes.end());
    return true;
}

// The game's figures at the start of the run, as the flow leaves them before a stage.
static Game gameOfRun(const ReplayOptions &options)
{
    Game game{};
    game.score = options.score;
    game.gemCount = 0;
    game.nextLifeAt = 100;
    game.lives = options.lives;
    // A level file may come without a stage number; it is then played as stage 1, though
    // themeOfRun still gives it world 0.
    game.stage = options.stage > 0 ? options.stage : 1;
    game.timeLeft = STAGE_TIME;
    game.powerLevel = options.power;
    game.worldTheme = themeOfRun(options);
    game.cheatMode = false;
    game.statsVisible = false;
    game.demoMode = 0;
    if (!options.demoFile.empty()) {
        // With mode and path set, openDemoFile finds the demo through the Game alone. A path too
        // long for demoPath would be cut short here, which is why runReplay refuses it beforehand.
        game.demoMode = 2;
        snprintf(game.demoPath, sizeof game.demoPath, "%s", options.demoFile.c_str());
    }
    return game;
}

// How the run ended, and the tally counted down as the game does.
static void finishRun(StageState &s, bool cut, const uint8_t keys[KEY_STATE_SIZE], ReplayResult &out)
{
    // The order of the tests decides mixed cases: a run stopped at the limit is "cut" even if the
    // player is dying, and Escape held in the last frame counts before a death.
    if (cut)
        out.result = -1;
    else if (keyByteDown(keys[DIK_ESCAPE]))
        out.result = (int)LevelResult::Escaped;
    else if (s.ticks.dying)
        out.result = (int)LevelResult::LifeLost;
    else {
        // Space is answered once the tally is done
        Tally tally{};
        // Plays the whole tally at once: tallyCount works on the stage's figures until it reports
        // being idle. Only a completed stage is tallied.
        while (tally.idle == 0)
            tallyCount(tally, s.game);
        out.result = (int)LevelResult::Completed;
    }
    out.figures = Game{};
    // Has to come after the tally, so that score and time left are those the tally ends with.
    storeStageFigures(out.figures, s);
    // The player's place on the screen; adding scrollX gives the place in the world.
    out.playerX = s.player.playerX;
    out.playerY = s.player.playerY;
    out.scrollX = s.camera.scrollX;
}

// The runner's stage; a fresh one for each run, so every run starts the generator at 1.
static StageState replayStage;

// Prepares a stage without playing a frame. A level file takes precedence over the stage number.
// On false the stage s is untouched, because it is assigned only once a block has been found.
bool startReplayStage(const ReplayOptions &options, StageState &s, std::string &error)
{
    // Declared out here because block may point into it, and the bytes must still exist when
    // beginStage reads them.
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
    // The order matters: this assignment resets the generator, so the skipped draws must follow
    // it, and they come before beginStage so that a draw made during set-up is shifted as well.
    s = StageState{};
    s.game = gameOfRun(options);
    for (long i = 0; i < options.rngSkip; i++)
        nextLevelRandom(s.random);
    beginStage(s, block, length);
    return true;
}

bool runReplay(const ReplayOptions &options, ReplayResult &out, std::string &error)
{
    out.writeFailed = false;
    if (!options.demoFile.empty()) {
        // The name needs room for its closing zero, so one exactly as long as the array is refused
        // too.
        if (options.demoFile.size() >= sizeof(Game::demoPath)) {
            error = "demo file name is too long";
            return false;
        }
        // Read here only to check the file and compare its stage. The keys that are played come
        // through openDemoFile further down.
        DemoFile demo;
        if (readDemoFile(options.demoFile, demo, &error) != DemoRead::Ok) {
            error = "demo file: " + error;
            return false;
        }
        // The header names the stage the keys were recorded on; playing them
        // elsewhere is allowed but never what the header promised.
        if (options.stage > 0 && demo.stage != options.stage)
            fprintf(stderr, "karvo-replay: demo %s was recorded on stage %d, played on stage %d\n",
                    options.demoFile.c_str(), demo.stage, options.stage);
    }
    StageState &s = replayStage;
    if (!startReplayStage(options, s, error))
        return false;

    std::vector<uint8_t> record;
    // The recording has the layout of a demo file: world and stage, then four bytes a frame, so
    // three frames make 2 + 12 = 14 bytes.
    if (!options.recordFile.empty())
        record = {(uint8_t)(s.game.worldTheme & 0xFF), (uint8_t)(s.game.stage & 0xFF)};
    std::ofstream trace;
    if (!options.traceFile.empty()) {
        // Opened before the first frame, so a path that cannot be created is reported without
        // playing the run.
        trace.open(options.traceFile);
        if (!trace) {
            error = "cannot create " + options.traceFile;
            out.writeFailed = true;
            return false;
        }
    }

    // a player who stands still never ends the stage; the runner always does
    const long frameLimit = options.maxFrames >= 0 ? options.maxFrames : DEFAULT_FRAME_LIMIT;
    // Lives outside the frame loop because finishRun looks at the Escape key of the last frame.
    uint8_t keys[KEY_STATE_SIZE] = {};
    resetStatisticsToggle();
    openDemoFile(s.game);
    ScriptCursor script{&options.keys};
    long frames = 0;
    bool dumpFailed = false;
    // The level loop's frame with no waits: the keys from the script, drawn
    // only when asked, and every frame traced and recorded.
    StageFrameWays ways;
    // Refusing to start a frame is what ends the run as Stopped, which is reported as cut.
    ways.start = [&] { return frames < frameLimit; };
    ways.draw = drawing;
    if (drawing)
        ways.drawn = [&] {
            if (options.frameDrawn)
                options.frameDrawn();
            // frames counts finished steps, so the first picture is number 0. The |= still calls
            // writeFieldPng after an earlier failure, so one bad path does not cost the other
            // dumps.
            for (const auto &d : options.dumps)
                if (d.first == frames)
                    dumpFailed |= !writeFieldPng(d.second);
        };
    ways.readKeys = [&](uint8_t frameKeys[KEY_STATE_SIZE]) {
        script.press(frameKeys);
        return true;
    };
    if (!options.recordFile.empty())
        ways.keysFinal = [&](const uint8_t frameKeys[KEY_STATE_SIZE]) {
            // Left, Right, Up, Escape is the order a demo file keeps for each frame.
            for (int k : {DIK_LEFT, DIK_RIGHT, DIK_UP, DIK_ESCAPE})
                record.push_back(frameKeys[k]);
        };
    ways.stepped = [&](const StageEvents &) {
        // The line is written before the count goes up, so the trace begins with frame 0.
        if (trace.is_open())
            trace << traceLine(s, frames).dump() << "\n";
        frames++;
    };
    // the exit, or End with the cheat (released by the runner at once), ends the run
    StageFrameEnd end;
    do
        end = runStageFrame(s, keys, ways);
    while (end == StageFrameEnd::GoesOn);
    bool cut = end == StageFrameEnd::Stopped;
    closeDemoFile();
    if (trace.is_open()) {
        // A device or a full disk takes the lines without a word until asked.
        trace.close();
        if (!trace) {
            error = "cannot write the trace to " + options.traceFile;
            out.writeFailed = true;
            return false;
        }
    }

    if (drawing) {
        // Dumps with a negative number show the state after the last step. This drawing comes
        // before finishRun, so the time and score in it are not yet tallied.
        drawLevelFrame(s);
        for (const auto &d : options.dumps)
            if (d.first < 0)
                dumpFailed |= !writeFieldPng(d.second);
    }
    // Set in advance so that every early return below reports a failed output; it is cleared once
    // all outputs are done.
    out.writeFailed = true;
    if (!options.recordFile.empty() && !writeFileAtomically(options.recordFile, record, &error))
        return false;
    if (dumpFailed) {
        error = "cannot write a dump file";
        return false;
    }
    // Frames are numbered from 0, so a run of 120 frames has 119 as its last. Negative numbers
    // were served above and pass this test.
    for (const auto &d : options.dumps)
        if (d.first >= frames) {
            error = "no frame " + std::to_string(d.first) + " to dump: the run has " + std::to_string(frames) + " frames";
            return false;
        }
    out.writeFailed = false;
    out.frames = frames;
    // Left until last because the tally changes the stage's figures, which the trace and the dumps
    // show as they were played.
    finishRun(s, cut, keys, out);
    return true;
}

std::string replayResultJson(const ReplayResult &r)
{
    json j;
    // Any negative result is written as the word "cut"; otherwise it is the number of the
    // LevelResult.
    if (r.result < 0)
        j["result"] = "cut";
    else
        j["result"] = r.result;
    j["frames"] = r.frames;
    j["score"] = r.figures.score;
    j["gemCount"] = r.figures.gemCount;
    j["lives"] = r.figures.lives;
    j["timeLeft"] = r.figures.timeLeft;
    j["powerLevel"] = r.figures.powerLevel;
    j["playerX"] = r.playerX;
    j["playerY"] = r.playerY;
    j["scrollX"] = r.scrollX;
    return j.dump();
}

// Figures of one block after loadLevel.
static json blockInfo(const uint8_t *block, int32_t length)
{
    // Shared by all calls and filled anew in each, so the figures must be read before the next
    // call.
    static Level level;
    // Every block starts with the same generator state, so its figures do not depend on which
    // blocks were looked at before.
    uint32_t random = 1;
    loadLevel(level, random, block, length);
    // Bytes that do not fill a whole column are dropped, and a block no longer than its header has
    // no columns.
    int columns = length > LEVEL_HEADER_SIZE ? (length - LEVEL_HEADER_SIZE) / MAP_ROWS : 0;
    int endMarker = -1, exitTiles = 0;
    for (int c = 0; c < columns; c++)
        for (int r = 0; r < MAP_ROWS; r++)
            if (tileAt(level, c, r) == END_MARKER_TILE) {
                // The same tile code has two meanings: in row 0 it marks the end of the map,
                // further down it belongs to the exit. Only the first marker in row 0 is kept;
                // later ones there are counted nowhere.
                if (r == 0 && endMarker < 0)
                    endMarker = c;
                else if (r > 0)
                    exitTiles++;
            }
    int spent = 0, powerUps = 0;
    for (int i = 0; i < level.numBonusBlocks; i++) {
        // A true comparison adds 1, so these are plain counts of matching blocks.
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
    json stages = json::array();
    for (int s = 1; s <= STAGE_COUNT; s++) {
        const StageEntry &e = stageTable[s];
        if (!e.block)
            continue;
        json j = blockInfo(e.block, e.length);
        // Stages without a block are left out, so the place in the array does not tell the stage
        // number and it has to be written down.
        j["stage"] = s;
        j["theme"] = e.theme;
        stages.push_back(j);
    }
    json title = blockInfo(titleMap, titleMapLength);
    // The title map has no entry in the stage table, so its world is given here.
    title["theme"] = 3;
    return json{{"stages", stages}, {"title", title}}.dump(2);
}
