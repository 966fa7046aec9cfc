// The player and the enemies are drawn in every world the stages use: the
// runner cuts their frames out of the sprite sheet for each stage's world,
// the title world too (its graphics are loaded before the sprite sheet).
#include <gtest/gtest.h>
#include <unistd.h>
#include <set>
#include "display/picture.h"
#include "display/world.h"
#include "gameplay/stage_table.h"
#include "tools/karvo-replay/replay.h"

// Pixels of a sprite frame that are not transparent.
static int visiblePixels(const uint16_t *frame, int count)
{
    int n = 0;
    for (int i = 0; i < count; i++)
        n += frame[i] != 0;
    return n;
}

TEST(StageSprites, EveryStageWorldHasThePlayerAndTheEnemies)
{
    ASSERT_EQ(chdir(KARVO_GAME_DIR), 0);
    std::set<int> worlds;
    for (int s = 1; s <= STAGE_COUNT; s++)
        if (worlds.insert(stageTable[s].theme).second) {
            SCOPED_TRACE("stage " + std::to_string(s) + ", world " + std::to_string(stageTable[s].theme));
            // as in a fresh run: no sprite sheet and no frames yet
            memset(spriteSheet, 0, sizeof spriteSheet);
            memset(playerFrames, 0, sizeof playerFrames);
            memset(enemyFrames, 0, sizeof enemyFrames);
            ReplayOptions o;
            o.stage = s;
            setupReplay(o);
            EXPECT_GT(visiblePixels(playerFrames[0], 24 * 24), 100);           // standing
            EXPECT_GT(visiblePixels(playerFrames[10], 24 * 24), 100);          // powered
            EXPECT_GT(visiblePixels(enemyFrames[40 * 0 + 20], 24 * 18), 50);   // a walker
            EXPECT_GT(visiblePixels(enemyFrames[40 * 4], 24 * 18), 50);        // a flyer
        }
    EXPECT_EQ(worlds, (std::set<int>{0, 1, 2, 3, 5, 7}));
}
