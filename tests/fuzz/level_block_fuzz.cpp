// Level blocks (the 20,000 bytes karvo-replay --level reads): the set-up's
// pattern passes, then the player walking and jumping through whatever it made.
#include <cstring>
#include <string>
#include "gameplay/stage_step.h"
#include "gameplay/stage_table.h"
#include "tests/fuzz/fuzz_support.h"

// Feeds the input bytes to beginStage as a level block, then steps the stage under a fixed key
// pattern until 400 frames have passed or the stage ends. The initializer offers the built-in
// blocks as seeds.
static StageState stage;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    for (int i = 1; i <= STAGE_COUNT; i++)
        writeSeed(("stage" + std::to_string(i) + ".blk").c_str(), stageTable[i].block, (size_t)stageTable[i].length);
    writeSeed("title.blk", titleMap, (size_t)titleMapLength);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 20000)
        return 0;
    stage = StageState{};
    stage.game.lives = 3;
    stage.game.stage = 1;
    stage.game.timeLeft = STAGE_TIME;
    beginStage(stage, size > 0 ? data : nullptr, (int32_t)size);
    for (int frame = 0; frame < 400 && !stageOver(stage); frame++) {
        // In each 200 frames right is held for 160 and left for 40, so the player gains ground but
        // also turns back. Up is down for 20 of every 45 frames.
        StageKeys keys{};
        keys.right = frame % 200 < 160;
        keys.left = !keys.right;
        keys.up = frame % 45 < 20;
        if (stepStage(stage, keys).outcome != StepOutcome::GoesOn)
            break;
    }
    return 0;
}
