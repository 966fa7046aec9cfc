// The command ring while the audio thread stands still: effects stop short of
// the reserve, stops and frees fill it, and no command ever takes the place of
// one the mixer has not finished with.
#include <gtest/gtest.h>
#include "sound/command_queue.h"

TEST(CommandQueue, AStalledReaderLeavesTheReserveToStopsAndNothingIsOverwritten)
{
    static SoundCommandQueue q;
    SoundCommand c = {};
    int effects = 0, stops = 0;
    while (commandQueuePush(q, c, false))
        effects++;
    while (commandQueuePush(q, c, true))
        stops++;
    EXPECT_EQ(effects, SOUND_COMMAND_CAPACITY - SOUND_COMMAND_RESERVE);
    EXPECT_EQ(stops, SOUND_COMMAND_RESERVE);
    // One place handed back: one more stop, and still no effect.
    commandQueueFinish(q, 1);
    EXPECT_EQ(commandQueuePush(q, c, false), 0u);
    EXPECT_EQ(commandQueuePush(q, c, true), uint64_t(SOUND_COMMAND_CAPACITY + 1));
    EXPECT_EQ(commandQueuePush(q, c, true), 0u);
}
