// Small hand-made stages and a headless frame runner for the gameplay tests.
#pragma once
#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include <memory>
#include "core/key_codes.h"
#include "gameplay/stage_step.h"
#include "tests/gameplay/test_block.h"

// Every test starts from the game's state at the start of a game. The test
// bodies name the stage's parts as the game's code does.
class GameplayTest : public ::testing::Test {
protected:
    std::unique_ptr<StageState> stagePtr = std::make_unique<StageState>();
    StageState &stage = *stagePtr;
    Game &game = stage.game;
    Level &level = stage.level;
    Player &player = stage.player;
    Camera &camera = stage.camera;
    StageTicks &ticks = stage.ticks;
    uint8_t keys[KEY_STATE_SIZE] = {};

    // The effects the stage played: those of the frames run, then those of
    // direct calls to the stage's functions since.
    struct EffectLog {
        GameplayTest &t;
        std::vector<PlayedEffect> ran, seen;
        const std::vector<PlayedEffect> &all()
        {
            seen = ran;
            seen.insert(seen.end(), t.stage.events.effects, t.stage.events.effects + t.stage.events.effectCount);
            return seen;
        }
        size_t size() { return all().size(); }
        PlayedEffect operator[](size_t i) { return all()[i]; }
        std::vector<PlayedEffect>::const_iterator begin() { return all().begin(); }
        std::vector<PlayedEffect>::const_iterator end() { return seen.end(); }
        void clear()
        {
            ran.clear();
            t.stage.events.effectCount = 0;
        }
    };
    EffectLog playedEffects{*this, {}, {}};

    void SetUp() override
    {
        game.nextLifeAt = 100;
        game.lives = 4;
        game.stage = 1;
        game.timeLeft = STAGE_TIME;
    }

    void hold(std::initializer_list<int> held)
    {
        memset(keys, 0, sizeof keys);
        for (int k : held)
            keys[k] = 0x80;
        stage.keys = stageKeysFrom(keys);
    }

    void begin(TestBlock &b) { b.begin(stage); }

    // Runs frames the way the level loop does once the keys are read.
    StepOutcome run(int frames)
    {
        StepOutcome outcome = StepOutcome::GoesOn;
        for (int i = 0; i < frames && outcome == StepOutcome::GoesOn; i++) {
            if (stageOver(stage))
                break;
            StageEvents events = stepStage(stage, stageKeysFrom(keys));
            playedEffects.ran.insert(playedEffects.ran.end(), events.effects, events.effects + events.effectCount);
            stage.events.effectCount = 0;
            outcome = events.outcome;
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
