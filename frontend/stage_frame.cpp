// runStageFrame: the frame order of a stage, for the game and the headless runner.
#include "frontend/stage_frame.h"
#include "frontend/level_loop.h"
#include "gameplay/stage_step.h"

StageFrameEnd runStageFrame(StageState &s, uint8_t keys[KEY_STATE_SIZE], const StageFrameWays &ways)
{
    if (stageOver(s))
        return StageFrameEnd::StageOver;
    if (ways.start && !ways.start())
        return StageFrameEnd::Stopped;
    toggleStatistics(s.game, keys);
    if (ways.draw)
        drawLevelFrame(s);
    if (ways.drawn)
        ways.drawn();
    if (ways.readKeys && !ways.readKeys(keys))
        return StageFrameEnd::Stopped;
    escapeStage(s, stageKeysFrom(keys));   // the player's own Escape, also during a demo
    demoHook(keys);
    if (ways.keysFinal)
        ways.keysFinal(keys);
    StageEvents events = stepStage(s, stageKeysFrom(keys));
    if (ways.stepped)
        ways.stepped(events);
    if (events.outcome == StepOutcome::ExitReached)
        return StageFrameEnd::ExitReached;
    if (events.outcome == StepOutcome::CheatEnd)
        return StageFrameEnd::CheatEnd;
    if (ways.finish && !ways.finish())
        return StageFrameEnd::Stopped;
    return StageFrameEnd::GoesOn;
}
