// Creatures patrol and fly without getting caught: none is left pressing
// against a brick or a block, turning back and forth on the same spot.
#include <gtest/gtest.h>
#include <algorithm>
#include <vector>
#include "gameplay/enemies.h"
#include "gameplay/level.h"
#include "gameplay/stage_table.h"

TEST(StageCreatures, NoCreatureIsCaughtOnTheSpot)
{
    enum { FRAMES = 3000, WINDOW = 200 };
    static StageState stage;
    Level &level = stage.level;
    for (int s = 1; s <= STAGE_COUNT; s++) {
        SCOPED_TRACE("stage " + std::to_string(s));
        loadLevel(level, stage.random, stageTable[s].block, stageTable[s].length);
        // the creatures alone, going about their ways
        std::vector<std::vector<double>> xs(MAX_ENEMIES), ys(MAX_ENEMIES);
        for (int f = 0; f < FRAMES; f++) {
            updateEnemies(stage);
            for (int i = 0; i < level.numEnemies; i++) {
                xs[i].push_back(level.enemies[i].x);
                ys[i].push_back(level.enemies[i].y);
            }
        }
        for (int i = 0; i < level.numEnemies; i++) {
            const EnemyRecord &e = level.enemies[i];
            if (e.mode == MODE_BOUNCER || !e.alive)
                continue;
            // still alive at the end and never further than 3 pixels from where it was
            // for the last WINDOW frames, at the same height: it is caught
            auto x0 = xs[i].end() - WINDOW, y0 = ys[i].end() - WINDOW;
            auto [xMin, xMax] = std::minmax_element(x0, xs[i].end());
            auto [yMin, yMax] = std::minmax_element(y0, ys[i].end());
            EXPECT_FALSE(*xMax - *xMin < 3 && *yMax - *yMin < 1)
                << "creature " << i << " (type " << e.type << ") is caught at x " << e.x << ", y " << e.y;
        }
    }
}
