// Small hand-made stages and a headless frame runner for the gameplay tests.
#pragma once
#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "gameplay/effects.h"
#include "gameplay/input.h"
#include "gameplay/level.h"
#include "gameplay/level_loop.h"
#include "gameplay/player.h"
#include "shell/game_state.h"

struct PlayedEffect {
    Effect effect;
    int channel;
    int rate;
};

inline std::vector<PlayedEffect> playedEffects;

inline void recordEffect(Effect effect, int channel, int rate)
{
    playedEffects.push_back({effect, channel, rate});
}

// A block of the stored format with a given number of columns.
struct TestBlock {
    std::vector<uint8_t> bytes;
    int entries = 0;

    explicit TestBlock(int columns) : bytes(LEVEL_HEADER_SIZE + MAP_ROWS * columns + 2, 0) {}
    TestBlock &tile(int column, int row, int code)
    {
        bytes[LEVEL_HEADER_SIZE + MAP_ROWS * column + row] = (uint8_t)code;
        return *this;
    }
    TestBlock &row(int row, int firstColumn, int lastColumn, int code)
    {
        for (int c = firstColumn; c <= lastColumn; c++)
            tile(c, row, code);
        return *this;
    }
    TestBlock &enemy(int code, int column, int row)
    {
        uint8_t *e = bytes.data() + 1 + 4 * entries++;
        e[0] = (uint8_t)code;
        e[1] = (uint8_t)(column >> 8);
        e[2] = (uint8_t)(column & 0xFF);
        e[3] = (uint8_t)row;
        return *this;
    }
    void begin() { beginStage(bytes.data(), (int32_t)bytes.size()); }
};

// Every test starts from the game's state at the start of a game.
class GameplayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        buildTileClassTable();
        buildBounceTable();
        memset(keyState, 0, sizeof keyState);
        game = Game{};
        game.nextLifeAt = 100;
        game.lives = 4;
        game.stage = 1;
        game.timeLeft = 69;
        effectSink = recordEffect;
        playedEffects.clear();
        camera = Camera{};
    }

    static void hold(std::initializer_list<int> keys)
    {
        memset(keyState, 0, sizeof keyState);
        for (int k : keys)
            keyState[k] = 0x80;
    }

    // Runs frames the way the level loop does once the keys are read.
    static FrameOutcome run(int frames)
    {
        FrameOutcome outcome = FRAME_GOES_ON;
        for (int i = 0; i < frames && outcome == FRAME_GOES_ON; i++) {
            if (ticks.dying && ticks.leaving)
                break;
            outcome = simulateFrame();
        }
        return outcome;
    }

    // A flat stage: solid ground in row 20 over every column; lands the player.
    static TestBlock flatGround(int columns = 120)
    {
        TestBlock b(columns);
        b.row(20, 0, columns - 1, 7);
        return b;
    }
};
