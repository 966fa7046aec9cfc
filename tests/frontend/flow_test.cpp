// The game flow's decisions: worlds, music, lives, the end sequence and quitting.
#include <gtest/gtest.h>
#include <unistd.h>
#include <string>
#include <vector>
#include "c64/sid_player.h"
#include "core/exit_paths.h"
#include "core/settings.h"
#include "gameplay/stage_table.h"
#include "platform/headless.h"
#include "shell/game_flow.h"
#include "core/game_state.h"
#include "shell/messages.h"
#include "shell/shell.h"
#include "shell/startup.h"
#include "sound/sound_log.h"

// What the fake screens are told to do, and what they saw.
struct FlowScript {
    // TitleChoice values in call order. In these tests 0 starts a game, 2 plays the attract demo,
    // 3 plays record.dmo and 255 quits.
    std::vector<int> titleResults;
    std::vector<int> stageResults;       // used in order; when used up, every stage is completed
    // The next positions in the two result lists. stageCalls stops at the end of its list, so
    // stagesPlayed is the place to count stages.
    size_t titleCalls, stageCalls;
    std::vector<int> worldLoads;         // worldTheme at each graphics load
    std::vector<int> stagesPlayed;
    // Taken on entry to the title, so the last entry shows what the game before it left behind.
    std::vector<int> livesAtTitle, stageAtTitle;
    int hallOfFameRuns;
    std::vector<std::string> demos;
};

static FlowScript script;

// at() throws when the flow comes to the title more often than scripted, so a flow that fails to
// quit fails the test instead of looping.
static TitleChoice fakeTitle(Game &game)
{
    script.livesAtTitle.push_back(game.lives);
    script.stageAtTitle.push_back(game.stage);
    return (TitleChoice)script.titleResults.at(script.titleCalls++);
}

// Results are 0 for a life lost, 1 for completed and 255 for Escape. With an empty list the whole
// game is played through.
static LevelResult fakeStage(Game &, int stage)
{
    script.stagesPlayed.push_back(stage);
    return (LevelResult)(script.stageCalls < script.stageResults.size() ? script.stageResults[script.stageCalls++] : 1);
}

class FlowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        headlessReset();
        game = gameAtStart();
        shell = Shell{};
    markWindowClosed(false);
        connectScreens();
        settings = Settings{44100, false, false, ""};
        // The braces matter: the counters have no initialisers of their own, and value
        // initialisation sets them to zero.
        script = FlowScript{};
        // The fakes are set after connectScreens, so they stand whatever that call puts into the
        // hooks.
        flowHooks.titleScreen = fakeTitle;
        flowHooks.playStage = fakeStage;
        flowHooks.hallOfFame = [](const Game &) { script.hallOfFameRuns++; };
        flowHooks.playDemo = [](Game &, const char *name) { script.demos.push_back(name); };
        flowHooks.loadWorld = [](int theme) { script.worldLoads.push_back(theme); };
        ASSERT_EQ(chdir(KARVO_GAME_DIR), 0);
        startSoundKit();
        // Cleared after startSoundKit, so that the tests count only the calls made from here on.
        soundLogClear(true);
    }
    // Paths in the order of loading, repeats included, so a module loaded again without need shows
    // up as an extra entry.
    std::vector<std::string> modulesLoaded()
    {
        std::vector<std::string> files;
        for (int i = 0; i < soundCallLog.count; i++)
            if (soundCallLog.calls[i].kind == SOUND_CALL_LOAD_MODULE)
                files.push_back(soundCallLog.calls[i].path);
        return files;
    }
    int callsOf(int kind)
    {
        int n = 0;
        for (int i = 0; i < soundCallLog.count; i++)
            n += soundCallLog.calls[i].kind == kind;
        return n;
    }
};

TEST_F(FlowTest, WorldChangesOnlyAfterACompletedStage)
{
    script.titleResults = {0, 255};
    script.stageResults = {1, 1, 1, 0, 255};      // stage 3 done, a life lost in 4, then Escape
    runGameFlow();
    EXPECT_EQ(script.stagesPlayed, (std::vector<int>{1, 2, 3, 4, 4}));
    // World 3 is for the title, 0 for stages 1 to 3 and 2 for stage 4. The second attempt at stage
    // 4 loads nothing, and the title brings 3 back.
    EXPECT_EQ(script.worldLoads, (std::vector<int>{3, 0, 2, 3}));
    EXPECT_EQ(modulesLoaded(), (std::vector<std::string>{"Data\\TITLE.XM", "Data\\LEVEL1.XM", "Data\\CAVE.XM",
                                                         "Data\\TITLE.XM"}));
    // A game starts with 4 lives, and the one lost in stage 4 leaves 3.
    EXPECT_EQ(game.lives, 3);                     // Escape took no life
    EXPECT_EQ(script.livesAtTitle.back(), 3);
}

TEST_F(FlowTest, TheWholeGameEndsInTheHallOfFameAndBackAtTheTitle)
{
    script.titleResults = {0, 255};
    runGameFlow();
    ASSERT_EQ(script.stagesPlayed.size(), 19u);
    EXPECT_EQ(script.hallOfFameRuns, 1);
    // By stages: title 3, 1-3 in world 0, 4 in 2, 5-6 in 1, 7-9 in 5, 10-13 in 3, 14-15 in 2,
    // 16-19 in 7, then the title again.
    EXPECT_EQ(script.worldLoads, (std::vector<int>{3, 0, 2, 1, 5, 3, 2, 7, 3}));
    // One module for each world load. World 3 has two: TITLE.XM behind the title and JAZZ.XM in
    // its stages.
    EXPECT_EQ(modulesLoaded(),
              (std::vector<std::string>{"Data\\TITLE.XM", "Data\\LEVEL1.XM", "Data\\CAVE.XM", "Data\\ICE.XM",
                                        "Data\\CAVE2.XM", "Data\\JAZZ.XM", "Data\\CAVE.XM", "Data\\LAVA.XM",
                                        "Data\\TITLE.XM"}));
    EXPECT_EQ(script.livesAtTitle.back(), 0);
    EXPECT_EQ(script.stageAtTitle.back(), 1);
}

TEST_F(FlowTest, EveryStageIsPlayedInTheWorldItIsMadeFor)
{
    // Static because the hook lambdas capture nothing; set afresh here so that a repeated run
    // starts clean.
    static std::vector<int> worldAtStage;
    // Indexed by stage number, so entry 0 is unused; a stage that is never played keeps -1 and
    // fails the comparison below.
    worldAtStage.assign(STAGE_COUNT + 1, -1);
    static int loadedWorld;
    loadedWorld = -1;
    flowHooks.loadWorld = [](int theme) { loadedWorld = theme; };
    flowHooks.playStage = [](Game &game, int stage) -> LevelResult {
        // Checked at the moment the stage starts: the graphics loaded last must belong to the
        // theme the game holds.
        EXPECT_EQ(loadedWorld, game.worldTheme) << "stage " << stage;
        worldAtStage.at(stage) = loadedWorld;
        return LevelResult::Completed;
    };
    script.titleResults = {0, 255};
    runGameFlow();
    for (int stage = 1; stage <= STAGE_COUNT; stage++)
        EXPECT_EQ(worldAtStage[stage], stageTable[stage].theme) << "stage " << stage;
}

TEST_F(FlowTest, LastLifeLostReturnsToTheTitle)
{
    script.titleResults = {0, 255};
    // Four losses for the four lives at the start; the flow must not ask for a fifth attempt.
    script.stageResults = {0, 0, 0, 0};
    runGameFlow();
    EXPECT_EQ(script.stagesPlayed, (std::vector<int>{1, 1, 1, 1}));
    EXPECT_EQ(script.livesAtTitle.back(), 0);
}

TEST_F(FlowTest, CheatModeGivesNinetyNineLives)
{
    game.cheatMode = true;
    script.titleResults = {0, 255};
    script.stageResults = {0, 255};
    runGameFlow();
    // 99 lives less the one lost in the first attempt; the Escape after it costs none.
    EXPECT_EQ(script.livesAtTitle.back(), 98);
}

TEST_F(FlowTest, DemosReturnToTheTitle)
{
    script.titleResults = {2, 3, 2, 255};
    runGameFlow();
    // The attract demo is asked for with an empty name, the recorded one by its file name.
    EXPECT_EQ(script.demos, (std::vector<std::string>{"", "record.dmo", ""}));
    EXPECT_EQ(script.titleCalls, 4u);
}

TEST_F(FlowTest, QuittingFreesTheTitleMusicOnceAndClosesTheKit)
{
    script.titleResults = {255};
    runGameFlow();
    EXPECT_EQ(callsOf(SOUND_CALL_LOAD_MODULE), 1);
    EXPECT_EQ(callsOf(SOUND_CALL_STOP_MODULE), 1);
    EXPECT_EQ(callsOf(SOUND_CALL_FREE_MODULE), 1);
    EXPECT_EQ(callsOf(SOUND_CALL_CLOSE), 1);
    // Closing must be the last call of all, after the title module has been stopped and freed.
    EXPECT_EQ(soundCallLog.calls[soundCallLog.count - 1].kind, SOUND_CALL_CLOSE);
}

TEST_F(FlowTest, TimeIsFullAtEveryAttempt)
{
    static std::vector<int> timeAtStart;
    timeAtStart.clear();
    flowHooks.playStage = [](Game &game, int) -> LevelResult {
        timeAtStart.push_back(game.timeLeft);
        // Uses up the time, so that the next attempt has a full clock only if the flow sets it
        // again.
        game.timeLeft = 3;
        // The size already counts this attempt: the first two lose a life, the third escapes.
        return (LevelResult)(timeAtStart.size() < 3 ? 0 : 255);
    };
    script.titleResults = {0, 255};
    runGameFlow();
    EXPECT_EQ(timeAtStart, (std::vector<int>{STAGE_TIME, STAGE_TIME, STAGE_TIME}));
}

TEST_F(FlowTest, WindowClosedBetweenAttemptsEndsTheFlow)
{
    headless.windowOpen = true;
    shell = Shell{};
    markWindowClosed(false);
    shell.windowExists = true;
    flowHooks.playStage = [](Game &, int) -> LevelResult {
        // The key is only queued here; the flow has to notice it before it starts another attempt.
        headlessPushEvent(PLAT_EV_KEYDOWN, 0x58);   // F12 during the stage
        return (LevelResult)(0);
    };
    // A single result is enough: a second visit to the title would throw in fakeTitle.
    script.titleResults = {0};
    runGameFlow();
    EXPECT_TRUE(windowClosed());
    EXPECT_EQ(script.titleCalls, 1u);
    EXPECT_EQ(callsOf(SOUND_CALL_CLOSE), 1);
}

TEST_F(FlowTest, F12InAStageLeftByEscapeEndsTheFlow)
{
    headless.windowOpen = true;
    shell = Shell{};
    markWindowClosed(false);
    shell.windowExists = true;
    flowHooks.playStage = [](Game &, int) -> LevelResult {
        headlessPushEvent(PLAT_EV_KEYDOWN, 0x58);   // F12 during the stage
        return LevelResult::Escaped;
    };
    // The 255 would end the flow as well, so the check that the title was shown once is what
    // proves that F12 did it.
    script.titleResults = {0, 255};
    runGameFlow();
    EXPECT_TRUE(windowClosed());
    EXPECT_EQ(script.titleCalls, 1u);
}

TEST_F(FlowTest, WithTheC64PlayerTheWorldsChooseSubtunesAndNoModules)
{
    static std::vector<int> subtunes;
    subtunes.clear();
    settings.hardSidEnabled = true;
    startSidPlayer();
    // Without an enabled player the subtunes recorded below would mean nothing, so the test stops
    // here.
    ASSERT_TRUE(sidPlayer.enabled);
    flowHooks.playStage = [](Game &, int) -> LevelResult {
        subtunes.push_back(sidPlayer.currentSubtune);
        return (LevelResult)(1);
    };
    script.titleResults = {0, 255};
    runGameFlow();
    // Stages 1-19: world 0 and 1 play subtune 1, caves 2, the second caves 5;
    // the title world (10-13) and lava (16-19) keep the subtune before them.
    EXPECT_EQ(subtunes, (std::vector<int>{1, 1, 1, 2, 1, 1, 5, 5, 5, 5, 5, 5, 5, 2, 2, 2, 2, 2, 2}));
    EXPECT_EQ(modulesLoaded(), std::vector<std::string>{});
    EXPECT_EQ(sidPlayer.currentSubtune, 0);      // stopped when the flow ended
    settings.hardSidEnabled = false;
}

// A demo leaves its gems and its extra-life threshold in the game's figures;
// the next game must not start with them.
TEST_F(FlowTest, ANewGameStartsWithoutTheGemsADemoLeft)
{
    static std::vector<int> gemsAtStart, thresholdAtStart;
    gemsAtStart.clear();
    thresholdAtStart.clear();
    flowHooks.playDemo = [](Game &game, const char *) {
        // Values a fresh game never has: it starts with 0 gems and the threshold at 100.
        game.gemCount = 21;
        game.nextLifeAt = 200;
    };
    flowHooks.playStage = [](Game &game, int) -> LevelResult {
        gemsAtStart.push_back(game.gemCount);
        thresholdAtStart.push_back(game.nextLifeAt);
        return LevelResult::Escaped;
    };
    // Demo, then a game left by Escape in its first stage, then quit: each list gets exactly one
    // entry.
    script.titleResults = {2, 0, 255};
    runGameFlow();
    EXPECT_EQ(gemsAtStart, std::vector<int>{0});
    EXPECT_EQ(thresholdAtStart, std::vector<int>{100});
}

// Practice: one stage in its own world, again while the player asks, then the
// title; a lost life costs nothing and nothing reaches the hall of fame.
TEST_F(FlowTest, PracticePlaysOneStageInItsWorldThenTheTitle)
{
    static std::vector<int> asked;
    asked.clear();
    flowHooks.practiceAgain = [](LevelResult result, int stage) {
        asked.push_back((int)result);
        EXPECT_EQ(stage, 12);
        // Yes after the first two results and no after the third, so the stage is played three
        // times, whether lost or completed.
        return asked.size() < 3;
    };
    script.stageResults = {0, 0, 1};   // two lives lost, then the exit
    script.titleResults = {(int)TitleChoice::Quit};
    // Takes the flow into practice before the title is shown, which is why one title result is
    // enough.
    practiceStageFirst = 12;
    runGameFlow();
    EXPECT_EQ(script.stagesPlayed, (std::vector<int>{12, 12, 12}));
    EXPECT_EQ(asked, (std::vector<int>{0, 0, 1}));
    ASSERT_FALSE(script.worldLoads.empty());
    EXPECT_EQ(script.worldLoads.front(), worldOfStage(12));
    EXPECT_EQ(script.hallOfFameRuns, 0);
    EXPECT_EQ(script.titleCalls, 1u);
    EXPECT_EQ(game.lives, 4);   // a practice life is never taken
}

TEST_F(FlowTest, EveryStagePractisesInTheWorldAGameReachesItIn)
{
    // A negative themeOfStage means that the stage keeps the world before it, so the walk carries
    // the last theme along, as a game played from stage 1 does.
    int theme = 0;
    for (int stage = 1; stage <= 19; stage++) {
        if (themeOfStage(stage) >= 0)
            theme = themeOfStage(stage);
        EXPECT_EQ(worldOfStage(stage), theme) << stage;
    }
}
