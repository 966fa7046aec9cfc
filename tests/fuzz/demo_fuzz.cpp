// Demo files: the check that decides whether one can be played, then the
// header's stage from the built-in table and the key bytes read frame by frame
// as the game reads them during playback.
#include <cstdlib>
#include <cstring>
#include "frontend/demo_file.h"
#include <cstdio>
#include "frontend/level_loop.h"
#include "frontend/stage_frame.h"
#include "gameplay/stage_step.h"
#include "gameplay/stage_table.h"
#include "tests/fuzz/fuzz_support.h"

static StageState stage;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    writeCase("Data/fuzz.dmo", data, size);
    // What the check lets through is a demo the game can play: a real world and
    // stage, whole frames, every key up or down.
    DemoFile checked;
    if (readDemoFile("Data\\fuzz.dmo", checked) == DemoRead::Ok) {
        if (checked.theme > 7 || checked.stage < 1 || checked.stage > STAGE_COUNT ||
            checked.keys.size() != (size - 2) / 4 * 4)
            abort();
        for (uint8_t key : checked.keys)
            if (key != 0 && key != 0x80)
                abort();
    }
    int number = size > 1 ? 1 + data[1] % STAGE_COUNT : 1;
    stage = StageState{};
    stage.game.lives = 3;
    stage.game.stage = number;
    stage.game.timeLeft = STAGE_TIME;
    stage.game.worldTheme = stageTable[number].theme;
    stage.game.demoMode = 2;
    snprintf(stage.game.demoPath, sizeof stage.game.demoPath, "%s", "Data\\fuzz.dmo");
    beginStage(stage, stageTable[number].block, stageTable[number].length);
    uint8_t keys[KEY_STATE_SIZE] = {};
    openDemoFile(stage.game);
    int frames = 0;
    StageFrameWays ways;
    ways.start = [&] { return frames++ < 3000; };
    ways.draw = false;
    while (runStageFrame(stage, keys, ways) == StageFrameEnd::GoesOn) {
    }
    closeDemoFile();
    return 0;
}
