// No flashing that can harm: the flash meter on frames made up to fail and
// pass, then every animated screen of the game run headless through the real
// code, each shown frame metered: the title with its scrolling and highscore
// page, the attract demos, every stage's solution to its world's exit with
// the bonus blocks it hits and the tally after it, a death, the game over and
// the hall of fame. At most three flashes in any second, general or red, over
// a quarter of the play field, and also over a quarter of a ten-degree field
// of view; the worst second of each is printed.
#include <gtest/gtest.h>
#include <unistd.h>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>
#include "core/game_state.h"
#include "core/key_codes.h"
#include "display/display.h"
#include "display/world.h"
#include "frontend/demo.h"
#include "frontend/hall_of_fame.h"
#include "frontend/highscores.h"
#include "frontend/level_loop.h"
#include "frontend/title_screen.h"
#include "gameplay/input.h"
#include "gameplay/stage_step.h"
#include "gameplay/stage_table.h"
#include "platform/headless.h"
#include "tests/frontend/headless_game.h"
#include "tools/flash/flash_meter.h"

namespace fs = std::filesystem;

namespace {

enum { AREA_QUARTER = 0, AREA_TEN_DEGREE = 1 };

// ---- the meter on made-up frames ----------------------------------------

struct Rgb8 {
    int r, g, b;
};

uint16_t rgb565(Rgb8 c)
{
    return (uint16_t)((c.r * 31 / 255) << 11 | (c.g * 63 / 255) << 5 | (c.b * 31 / 255));
}

const PixelLayout layout565{11, 5, 0, 5, 6, 5};

// `frames` frames of a grey ground with a w x h box at the top left whose colour
// the function picks per frame; the worst second in the given area.
FlashWorst meterBox(int w, int h, int frames, const std::function<Rgb8(int)> &boxColour, size_t area, bool red)
{
    FlashMeter *m = newFlashMeter(layout565, {quarterFieldArea(), tenDegreeArea()});
    std::vector<uint16_t> field(FIELD_WIDTH * FIELD_HEIGHT);
    for (int f = 0; f < frames; f++) {
        std::fill(field.begin(), field.end(), rgb565({40, 40, 40}));
        uint16_t box = rgb565(boxColour(f));
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                field[y * FIELD_WIDTH + x] = box;
        meterFrame(*m, field.data(), FIELD_WIDTH * 2);
    }
    FlashWorst worst = worstFlashes(*m, area, red);
    deleteFlashMeter(m);
    return worst;
}

// Black and white swapped every `frames` frames.
std::function<Rgb8(int)> blinking(int frames, Rgb8 a = {0, 0, 0}, Rgb8 b = {255, 255, 255})
{
    return [=](int f) { return (f / frames) % 2 ? b : a; };
}

struct MadeUpCase {
    const char *what;
    int w, h, period;   // box size, frames between swaps
    Rgb8 a, b;
    size_t area;
    bool red;
    bool harmful;
};

TEST(FlashMeter, CountsOnlyWhatTheRuleCallsAFlash)
{
    const Rgb8 black{0, 0, 0}, white{255, 255, 255};
    const MadeUpCase cases[] = {
        // 85 / 10 swaps a second: four flashes and a quarter, over a quarter of the field
        {"4 flashes a second over a quarter field", 160, 120, 10, black, white, AREA_QUARTER, false, true},
        {"3 flashes a second over a quarter field", 160, 120, 15, black, white, AREA_QUARTER, false, false},
        {"4 flashes a second, a little less than a quarter", 159, 120, 10, black, white, AREA_QUARTER, false, false},
        {"the same in the ten-degree field", 159, 120, 10, black, white, AREA_TEN_DEGREE, false, true},
        {"a small blinker in the ten-degree field", 40, 40, 10, black, white, AREA_TEN_DEGREE, false, false},
        // relative luminance 0.05 and 0.13: under the 0.1 change that counts
        {"a change too weak to count", 320, 240, 4, {60, 60, 60}, {100, 100, 100}, AREA_QUARTER, false, false},
        // 0.82 and 1.0: the darker side is too bright to count
        {"a change among bright colours", 320, 240, 4, {237, 237, 237}, white, AREA_QUARTER, false, false},
        // luminance 0.12 and 0.07, saturated red 185 and 98 apart by more than 20
        {"a red swap too dim for a general flash", 160, 120, 10, {200, 0, 0}, {150, 0, 0}, AREA_QUARTER, false,
         false},
        {"the red swap as a red flash", 160, 120, 10, {200, 0, 0}, {150, 0, 0}, AREA_QUARTER, true, true},
        {"a grey swap is no red flash", 160, 120, 10, black, white, AREA_QUARTER, true, false},
    };
    for (const MadeUpCase &c : cases) {
        FlashWorst worst = meterBox(c.w, c.h, 300, blinking(c.period, c.a, c.b), c.area, c.red);
        EXPECT_EQ(worst.transitions > MAX_FLASH_TRANSITIONS, c.harmful)
            << c.what << ": " << worst.flashesPerSecond() << " flashes in the worst second";
    }
}

TEST(FlashMeter, AChangeMayBuildUpOverFrames)
{
    // Greys of relative luminance 0, 0.05, ... 0.4: no single step changes
    // enough, eight of them up and eight down do, twice in 16 frames.
    static const int grey[9] = {0, 63, 89, 108, 124, 137, 149, 160, 170};
    auto ramp = [](int f) {
        int k = f % 16, level = k < 8 ? k : 16 - k;
        return Rgb8{grey[level], grey[level], grey[level]};
    };
    FlashWorst worst = meterBox(160, 120, 300, ramp, AREA_QUARTER, false);
    EXPECT_GT(worst.transitions, MAX_FLASH_TRANSITIONS);
    EXPECT_LE(worst.transitions, 85 / 16 * 2 + 2);
    // The same ramp three times slower is three flashes a second at most.
    worst = meterBox(160, 120, 300, [&](int f) { return ramp(f / 3); }, AREA_QUARTER, false);
    EXPECT_LE(worst.transitions, MAX_FLASH_TRANSITIONS);
}

// ---- the game's own screens ---------------------------------------------

struct Figures {
    int quarter = 0, tenDegree = 0, red = 0, redTenDegree = 0;   // opposing changes in the worst second
    long frames = 0;
    FlashWorst worstTenDegree;   // where the ten-degree field saw the most
};

FlashMeter *meter;
std::map<std::string, Figures> figures;   // by animated thing
std::string screen;                        // what the test runs now
std::function<void(long frame, uint8_t keys[256])> keyScript;
long screenFrames;                         // keyboard reads since the screen began

void scriptedKeys(uint8_t keys[256], void *)
{
    memset(keys, 0, 256);
    if (keyScript)
        keyScript(screenFrames, keys);
    screenFrames++;
}

bool exitOnScreen(const StageState &s)
{
    int c0 = (int)(s.camera.scrollX * 0.125);
    for (int c = c0; c <= c0 + 40; c++)
        for (int r = 1; r < MAP_ROWS; r++)
            if (tileAt(s.level, c, r) == END_MARKER_TILE)
                return true;
    return false;
}

bool bonusBlockHitOnScreen(const StageState &s)
{
    for (int i = 0; i < s.level.numBonusBlocks; i++) {
        const MapObject &o = s.level.bonusBlocks[i];
        if (o.state >= 8 && o.state < 18 && s.camera.scrollX - 24 < o.x && o.x < s.camera.scrollX + 320)
            return true;
    }
    return false;
}

// The things of a frame of the level loop, told by the stage it shows.
void stageThings(std::vector<std::string> &names)
{
    const StageState &s = stageState;
    std::string world = "world " + std::to_string(loadedWorldTheme);
    if (s.events.outcome == StepOutcome::ExitReached) {
        names.push_back("tally, " + world);
        return;
    }
    if (stageOver(s)) {
        names.push_back("game over");
        return;
    }
    if (exitOnScreen(s))
        names.push_back("exit, " + world);
    if (bonusBlockHitOnScreen(s))
        names.push_back("bonus block hit");
    if (s.ticks.dying)
        names.push_back("death");
}

void meterShownFrame(const uint16_t *field, int pitchBytes, void *)
{
    meterFrame(*meter, field, pitchBytes);
    std::vector<std::string> names = {screen};
    if (screen.rfind("stage", 0) == 0 || screen.rfind("attract demo", 0) == 0)
        stageThings(names);
    if (screen == "title" && titleScreen.pageShown)
        names.push_back("title highscore page");
    for (const std::string &name : names) {
        Figures &f = figures[name];
        f.quarter = std::max(f.quarter, flashesNow(*meter, AREA_QUARTER, false).transitions);
        FlashWorst ten = flashesNow(*meter, AREA_TEN_DEGREE, false);
        if (ten.transitions > f.tenDegree)
            f.worstTenDegree = ten;
        f.tenDegree = std::max(f.tenDegree, ten.transitions);
        f.red = std::max(f.red, flashesNow(*meter, AREA_QUARTER, true).transitions);
        f.redTenDegree = std::max(f.redTenDegree, flashesNow(*meter, AREA_TEN_DEGREE, true).transitions);
        f.frames++;
    }
}

// A screen begins: its name, and its keys counted from its first frame.
void begin(const std::string &what, std::function<void(long, uint8_t[256])> keys)
{
    screen = what;
    screenFrames = 0;
    keyScript = std::move(keys);
}

// A demo file's keys: Left, Right, Up and Escape bytes of every frame.
std::vector<uint8_t> demoKeys(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return bytes.size() > 2 ? std::vector<uint8_t>(bytes.begin() + 2, bytes.end()) : std::vector<uint8_t>{};
}

class FlashSafety : public ::testing::Test {
protected:
    static fs::path dir;
    static void SetUpTestSuite()
    {
        ASSERT_NO_FATAL_FAILURE(startHeadlessGame());
        meter = newFlashMeter(readPixelLayout(), {quarterFieldArea(), tenDegreeArea()});
        // The hall of fame saves its table: a folder of the test's own.
        dir = fs::temp_directory_path() / ("karvo-flash-" + std::to_string(getpid()));
        fs::create_directories(dir);
        fs::create_directory_symlink(fs::path(KARVO_DATA_DIR), dir / "Data");
        ASSERT_EQ(chdir(dir.c_str()), 0);
    }
    static void TearDownTestSuite()
    {
        printf("%-28s %7s %14s %14s %12s %12s  %s\n", "flashes in the worst second", "frames", "quarter field",
               "red (quarter)", "ten-degree", "red (ten)", "ten-degree worst: frame (window)");
        for (const auto &[name, f] : figures)
            printf("%-28s %7ld %14.1f %14.1f %12.1f %12.1f  %ld (%d, %d)\n", name.c_str(), f.frames, f.quarter / 2.0,
                   f.red / 2.0, f.tenDegree / 2.0, f.redTenDegree / 2.0, f.worstTenDegree.frame, f.worstTenDegree.x,
                   f.worstTenDegree.y);
        deleteFlashMeter(meter);
        meter = nullptr;
        headless.keyHook = nullptr;
        headless.frameHook = nullptr;
        EXPECT_EQ(chdir(KARVO_GAME_DIR), 0);
        fs::remove_all(dir);
    }
    void SetUp() override
    {
        initInput();
        headless.keyHook = scriptedKeys;
        headless.frameHook = meterShownFrame;
        begin("loading", nullptr);
        game.demoMode = 0;
        game.cheatMode = false;
        afterGameOver = nullptr;
        buildDefaultHighscores();
        restartFlashHistory(*meter);
        memset(keyState, 0, sizeof keyState);
    }
    static void expectHarmless(const std::string &name)
    {
        ASSERT_TRUE(figures.count(name)) << name << " was never on screen";
        const Figures &f = figures[name];
        EXPECT_LE(f.quarter, MAX_FLASH_TRANSITIONS) << name << ": " << f.quarter / 2.0 << " flashes in a second";
        EXPECT_LE(f.red, MAX_FLASH_TRANSITIONS) << name << ": " << f.red / 2.0 << " red flashes in a second";
        // The stricter reading holds too: nothing of the game flashes even in a small field of view.
        EXPECT_LE(f.tenDegree, MAX_FLASH_TRANSITIONS) << name << ": " << f.tenDegree / 2.0 << " in a ten-degree field";
        EXPECT_LE(f.redTenDegree, MAX_FLASH_TRANSITIONS) << name << ": " << f.redTenDegree / 2.0 << " red in a ten-degree field";
    }
};

fs::path FlashSafety::dir;

// A game as a player plays it: the game's figures before a stage.
void prepareStage(int stage, int lives, int score)
{
    game.stage = stage;
    game.lives = lives;
    game.score = score;
    game.gemCount = 0;
    game.nextLifeAt = 100;
    game.powerLevel = 0;
    game.timeLeft = 69;
    game.worldTheme = stageTable[stage].theme;
    begin("loading", nullptr);
    loadWorldGraphics(game.worldTheme);
}

}  // namespace

TEST_F(FlashSafety, TitleWithItsScrollingAndPageThenTheAttractDemos)
{
    game.worldTheme = 3;
    loadWorldGraphics(3);
    // Long enough for the highscore page to come (frame 2000) and go (3000), then D.
    begin("title", [](long frame, uint8_t keys[256]) {
        if (frame >= 3200)
            keys[DIK_D] = 0x80;
    });
    EXPECT_EQ(runTitleScreen(game, titleMap, titleMapLength), TitleChoice::AttractDemo);
    for (int demo = 0; demo < 3; demo++) {
        begin("attract demo", nullptr);
        playDemo(game, "");
        game.worldTheme = 3;
        begin("loading", nullptr);
        loadWorldGraphics(3);
        begin("title", [](long frame, uint8_t keys[256]) {
            if (frame >= 200)
                keys[DIK_D] = 0x80;
        });
        runTitleScreen(game, titleMap, titleMapLength);
    }
    expectHarmless("title");
    expectHarmless("title highscore page");
    expectHarmless("attract demo");
}

// Each solution played as a player's keys, so that the tally after the exit
// blinks its call until Space, some seconds later.
TEST_F(FlashSafety, EveryStageToItsExitWithTheTally)
{
    for (int stage = 1; stage <= STAGE_COUNT; stage++) {
        char path[256];
        snprintf(path, sizeof path, "%s/assets/solutions/stage%02d.dmo", KARVO_SOURCE_DIR, stage);
        std::vector<uint8_t> keys = demoKeys(path);
        ASSERT_FALSE(keys.empty()) << path;
        prepareStage(stage, 4, 0);
        stageState = StageState{};   // the generator as the solution was found with
        restartFlashHistory(*meter);
        begin("stage " + std::to_string(stage), [keys](long frame, uint8_t k[256]) {
            size_t at = (size_t)frame * 4;
            if (at + 4 <= keys.size()) {
                k[DIK_LEFT] = keys[at];
                k[DIK_RIGHT] = keys[at + 1];
                k[DIK_UP] = keys[at + 2];
            } else if (at / 4 > keys.size() / 4 + 600) {
                k[DIK_SPACE] = 0x80;
            }
        });
        EXPECT_EQ(playLevel(game, stageTable[stage].block, stageTable[stage].length), LevelResult::Completed)
            << "stage " << stage;
        expectHarmless("stage " + std::to_string(stage));
    }
    for (int theme : {0, 1, 2, 3, 5, 7}) {
        expectHarmless("exit, world " + std::to_string(theme));
        expectHarmless("tally, world " + std::to_string(theme));
    }
    expectHarmless("bonus block hit");
}

TEST_F(FlashSafety, DeathGameOverAndHallOfFame)
{
    prepareStage(1, 1, 100000);
    // Right into the first pit; then a name typed slowly enough for the cursor to blink.
    begin("stage 1, last life", [](long frame, uint8_t keys[256]) { keys[DIK_RIGHT] = frame < 400 ? 0x80 : 0; });
    afterGameOver = [](const Game &) {
        begin("hall of fame", [](long frame, uint8_t keys[256]) {
            if (frame == 100)
                keys[DIK_K] = 0x80;
            if (frame == 300)
                keys[DIK_A] = 0x80;
            if (frame >= 700)
                keys[DIK_RETURN] = 0x80;
        });
        runHallOfFame(game);
    };
    EXPECT_EQ(playLevel(game, stageTable[1].block, stageTable[1].length), LevelResult::LifeLost);
    EXPECT_EQ(hallOfFame.place, 0);
    EXPECT_STREQ(highscoreTable[0].name, "KA");
    expectHarmless("death");
    expectHarmless("game over");
    expectHarmless("hall of fame");
}

// The pause darkens the whole field and going on lights it again: a player
// hammering P (down two steps, up two) makes it no flash.
TEST_F(FlashSafety, HammeredPauseKey)
{
    prepareStage(1, 4, 0);
    stageState = StageState{};
    begin("pause hammered", [](long frame, uint8_t keys[256]) {
        if (frame < 600 && frame % 4 < 2)
            keys[DIK_P] = 0x80;
        if (frame >= 600 && frame < 605)
            keys[DIK_ESCAPE] = 0x80;
    });
    EXPECT_EQ(playLevel(game, stageTable[1].block, stageTable[1].length), LevelResult::Escaped);
    expectHarmless("pause hammered");
}
