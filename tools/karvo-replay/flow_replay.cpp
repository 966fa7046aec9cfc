// karvo-replay --flow: the game as a player meets it, from start-up to quit,
// with the keys of a script, no window and no waiting.
#include "tools/karvo-replay/flow_replay.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include "frontend/highscores.h"
#include "platform/headless.h"
#include "shell/game_flow.h"
#include "shell/startup.h"
#include "sound/sound_log.h"

struct FlowReplay {
    FlowReplayOptions options;
};

static FlowReplay flowReplay;

// The keys of the frame about to be shown
static void scriptKeys(uint8_t keys[256], void *)
{
    memset(keys, 0, 256);
    long frame = headless.framesPaced;   // game steps; the loading screens take none
    for (const KeyRun &run : flowReplay.options.keys) {
        if (frame < run.count) {
            for (int k : run.keys)
                keys[k] = 0x80;
            return;
        }
        frame -= run.count;
    }
}

// A name as the table holds it: bytes of any value, each shown as the character of
// that number (so a byte of 0x80 or above is written escaped, never as broken UTF-8).
static std::string nameAsText(const char *name)
{
    std::string text;
    for (const unsigned char *p = (const unsigned char *)name; *p; p++) {
        if (*p < 0x80) {
            text += (char)*p;
        } else {
            text += (char)(0xC0 | (*p >> 6));
            text += (char)(0x80 | (*p & 0x3F));
        }
    }
    return text;
}

// The game's state and the music it loaded
std::string flowReportJson(const char *end)
{
    nlohmann::json modules = nlohmann::json::array();
    for (int i = 0; i < soundCallLog.count; i++)
        if (soundCallLog.calls[i].kind == SOUND_CALL_LOAD_MODULE)
            modules.push_back(soundCallLog.calls[i].path);
    nlohmann::json table = nlohmann::json::array();
    for (const HighscoreEntry &e : highscoreTable)
        table.push_back({{"name", nameAsText(e.name)}, {"score", e.score}, {"level", e.level}});
    nlohmann::json report = {
        {"end", end},
        {"frames", headless.framesPaced},
        {"stage", game.stage},
        {"lives", game.lives},
        {"score", game.score},
        {"worldTheme", game.worldTheme},
        {"demoMode", game.demoMode},
        {"cheatMode", game.cheatMode},
        {"modules", modules},
        {"highscores", table},
    };
    return report.dump(-1, ' ', true);
}

// The report, then the end, once enough frames were shown
static void cutAtFrameLimit(const uint16_t *, int, void *)
{
    if (headless.framesPaced < flowReplay.options.maxFrames)
        return;
    printf("%s\n", flowReportJson("cut").c_str());
    fflush(stdout);
    exit(0);
}

// Start-up and the main loop, the game active from the start
int runFlowReplay(const FlowReplayOptions &options)
{
    flowReplay.options = options;
    headlessReset();
    headless.keyHook = scriptKeys;
    headless.frameHook = cutAtFrameLimit;
    soundLogClear(true);
    headlessPushEvent(PLAT_EV_ACTIVATE, 1);
    int status = gameMain();
    printf("%s\n", flowReportJson("quit").c_str());
    return status;
}
