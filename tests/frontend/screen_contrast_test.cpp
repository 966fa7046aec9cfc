// The screens with texts over a picture (hall of fame with name entry, the
// title's highscore page, stage completed), run headless through the real
// code: every text lands on a calm part of its picture, 4.5 : 1 or better
// against every picture pixel under its box and one pixel round it, and the
// player's own row in the hall of fame stands out.
#include <gtest/gtest.h>
#include <unistd.h>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>
#include "display/display.h"
#include "display/font.h"
#include "display/picture.h"
#include "display/startup_graphics.h"
#include "display/world.h"
#include "frontend/hall_of_fame.h"
#include "frontend/highscores.h"
#include "core/settings.h"
#include "frontend/title_screen.h"
#include "gameplay/input.h"
#include "frontend/level_loop.h"
#include "gameplay/stage_table.h"
#include "platform/headless.h"
#include "core/game_state.h"
#include "shell/messages.h"
#include "frontend/music.h"
#include "frontend/samples.h"
#include "shell/startup.h"
#include "tests/display/contrast.h"
#include "tests/frontend/headless_game.h"

namespace fs = std::filesystem;

namespace {

struct TextBox {
    const char *what;
    int x, y, characters;
    uint16_t colour;
};

std::function<void(int read, uint8_t keys[256])> keyScript;
void scriptedKeys(uint8_t keys[256], void *)
{
    memset(keys, 0, 256);
    if (keyScript)
        keyScript(headless.keyboardReads, keys);
}

std::vector<uint16_t> captured;   // the frame a test keeps
std::function<bool()> keepFrame;  // asked at every present
void captureFrame(const uint16_t *field, int, void *)
{
    if (keepFrame && keepFrame())
        captured.assign(field, field + 320 * 240);
}

// Ink of a text of `colour` in glyph row r: plain texts rise by 2 a row.
bool isInk(uint16_t p, uint16_t colour, int r)
{
    return p == (uint16_t)(colour + 2 * r);
}

int inkIn(const std::vector<uint16_t> &frame, const TextBox &b)
{
    int n = 0;
    for (int r = 0; r < 8; r++)
        for (int x = std::max(0, b.x); x < std::min(320, b.x + 8 * b.characters); x++)
            n += isInk(frame[(b.y + r) * 320 + x], b.colour, r);
    return n;
}

// The lowest contrast between the box's text colour and the picture's pixels
// under the box and one pixel round it.
double worstContrast(const uint16_t *picture, const TextBox &b)
{
    double worst = 100;
    for (int y = b.y - 1; y <= b.y + 8; y++)
        for (int x = b.x - 1; x <= b.x + 8 * b.characters; x++) {
            if (x < 0 || y < 0 || x >= 320 || y >= 240)
                continue;
            for (int r = 1; r <= 6; r++)
                worst = std::min(worst, contrastRatio(rgbOf565((uint16_t)(b.colour + 2 * r)), rgbOf565(picture[y * 320 + x])));
        }
    return worst;
}

void expectReadable(const uint16_t *picture, const std::vector<uint16_t> &frame, const std::vector<TextBox> &boxes)
{
    for (const TextBox &b : boxes) {
        EXPECT_GE(worstContrast(picture, b), 4.5) << b.what;
        EXPECT_GT(inkIn(frame, b), 10) << b.what << ": the text is drawn where its box says";
    }
}

class ScreenContrast : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_NO_FATAL_FAILURE(startHeadlessGame());
        ASSERT_EQ(platPixelFormat().greenMask, 0x07E0u);
    }
    fs::path dir;
    void SetUp() override
    {
        initInput();
        headless.keyHook = scriptedKeys;
        headless.frameHook = captureFrame;
        headless.keyboardReads = 0;
        keyScript = nullptr;
        keepFrame = nullptr;
        captured.clear();
        game.demoMode = 0;
        buildDefaultHighscores();
        dir = fs::temp_directory_path() / ("karvo-contrast-" + std::to_string(getpid()));
        fs::create_directories(dir);
        fs::create_directory_symlink(fs::path(KARVO_DATA_DIR), dir / "Data");
        ASSERT_EQ(chdir(dir.c_str()), 0);
    }
    void TearDown() override
    {
        headless.keyHook = nullptr;
        headless.frameHook = nullptr;
        ASSERT_EQ(chdir(KARVO_GAME_DIR), 0);
        fs::remove_all(dir);
    }
};

std::vector<TextBox> tableRows(uint16_t colour, int own)
{
    static const char *names[15] = {"row 1", "row 2", "row 3", "row 4", "row 5", "row 6", "row 7", "row 8",
                                    "row 9", "row 10", "row 11", "row 12", "row 13", "row 14", "row 15"};
    std::vector<TextBox> rows;
    for (int k = 0; k < 15; k++)
        rows.push_back({names[k], 36, 60 + 9 * k, 31, k == own ? textColour : colour});
    return rows;
}

}  // namespace

TEST_F(ScreenContrast, NameEntryTextsAndTheOwnRow)
{
    game.score = 1750;   // the fourth place
    game.stage = 7;
    keyScript = [](int read, uint8_t keys[256]) {
        if (read == 2)
            keys[0x1E] = 0x80;                      // A
        if (read == 6)
            keys[0x30] = 0x80;                      // B
        if (read >= 200)
            keys[0x1C] = 0x80;                      // Return
    };
    keepFrame = [] { return headless.keyboardReads == 150; };
    runHallOfFame(game);
    ASSERT_EQ(hallOfFame.place, 3);
    ASSERT_EQ(captured.size(), 320u * 240);
    std::vector<TextBox> boxes = {
        {"heading", 48, 50, 28, textColour},
        {"enter your name", 72, 205, 22, textColour},
        {"press S", 16, 215, 36, textColour},
    };
    for (const TextBox &row : tableRows(dimTextColour, 3))
        boxes.push_back(row);
    expectReadable(hallOfFamePicture, captured, boxes);

    // The own row: arrows at both ends and a bar of its own under the text,
    // dark enough for the text and unlike the other rows' ground.
    EXPECT_GT(inkIn(captured, {">", 22, 87, 1, textColour}), 4);
    EXPECT_GT(inkIn(captured, {"<", 290, 87, 1, textColour}), 4);
    uint16_t bar = captured[(87 + 3) * 320 + 34];
    EXPECT_GE(contrastRatio(rgbOf565(bar), rgbOf565((uint16_t)(textColour + 12))), 4.5);
    int barInOwnRow = 0, barElsewhere = 0;
    for (int x = 32; x < 288; x++)
        for (int r = 0; r < 8; r++) {
            barInOwnRow += captured[(87 + r) * 320 + x] == bar;
            barElsewhere += captured[(78 + r) * 320 + x] == bar || captured[(96 + r) * 320 + x] == bar;
        }
    EXPECT_GT(barInOwnRow, 256 * 8 / 3);
    EXPECT_LT(barElsewhere, 20);
}

TEST_F(ScreenContrast, TitleHighscorePageWithPromptCreditsAndRecordingLines)
{
    keyScript = [](int read, uint8_t keys[256]) {
        if (read >= 1 && read <= 410)
            keys[0x1F] = 0x80;                      // S shows the page
        if (read == 2)
            keys[0x13] = 0x80;                      // R arms recording
        if (read >= 420)
            keys[0x01] = 0x80;
    };
    // The credits line reaches the screen after some 100 frames.
    keepFrame = [] { return headless.keyboardReads == 400 && titleScreen.pageShown; };
    memset(keyState, 0, sizeof keyState);
    EXPECT_EQ(runTitleScreen(game, titleMap, titleMapLength), TitleChoice::Quit);
    ASSERT_EQ(captured.size(), 320u * 240);
    std::vector<TextBox> boxes = {
        {"prompt", 20, 12, 32, textColour},
        {"credits", -8, 30, 41, textColour},
        {"recording", 20, 210, 16, textColour},
        {"file", 20, 219, 16, textColour},
    };
    for (const TextBox &row : tableRows(textColour, -1))
        boxes.push_back(row);
    expectReadable(hallOfFamePicture, captured, boxes);
    // The version label is a caption in one colour: its glyphs start at x 266.
    TextBox label{"version label", 266, 219, 5, textColour};
    EXPECT_GE(worstContrast(hallOfFamePicture, label), 4.5);
}

TEST_F(ScreenContrast, StageCompletedTally)
{
    game.worldTheme = stageTable[1].theme;
    loadWorldGraphics(game.worldTheme);
    game.stage = 1;
    game.timeLeft = STAGE_TIME;
    game.lives = 4;
    game.demoMode = 2;
    snprintf(game.demoPath, sizeof game.demoPath, "%s", KARVO_SOURCE_DIR "/assets/solutions/stage01.dmo");
    static bool ready;
    ready = false;
    // Keep the first frame that shows the get-ready lines; Space after it.
    keepFrame = [] {
        if (ready)
            return false;
        for (int x = 100; x < 220; x++)
            for (int r = 0; r < 8; r++)
                if (isInk(headless.lastField[(130 + r) * 320 + x], textColour, r))
                    return ready = true;
        return false;
    };
    keyScript = [](int, uint8_t keys[256]) {
        if (ready)
            keys[0x39] = 0x80;
    };
    EXPECT_EQ(playLevel(game, stageTable[1].block, stageTable[1].length), LevelResult::Completed);
    game.demoMode = 0;
    ASSERT_EQ(captured.size(), 320u * 240);
    expectReadable(levelCompletedPicture, captured,
                   {
                       {"time bonus score", 76, 70, 21, textColour},
                       {"bonus sum", 76, 80, 21, textColour},
                       {"karvo get ready", 100, 130, 15, textColour},
                       {"stage", 132, 140, 7, textColour},
                   });
}

// A text over a scene it darkened itself: every pixel in the box and one round
// it that is not the text's own ink, against the ink.
static void expectReadableOverItsFrame(const std::vector<uint16_t> &frame, const std::vector<TextBox> &boxes)
{
    for (const TextBox &b : boxes) {
        double worst = 100;
        for (int y = b.y - 1; y <= b.y + 8; y++)
            for (int x = std::max(0, b.x - 1); x <= std::min(319, b.x + 8 * b.characters); x++) {
                uint16_t p = frame[y * 320 + x];
                bool ink = false;
                for (int r = 0; r < 8; r++)
                    ink |= isInk(p, b.colour, r);
                if (!ink)
                    worst = std::min(worst, contrastRatio(rgbOf565((uint16_t)(b.colour + 12)), rgbOf565(p)));
            }
        EXPECT_GE(worst, 4.5) << b.what;
        EXPECT_GT(inkIn(frame, b), 10) << b.what << ": the text is drawn where its box says";
    }
}

static TextBox centred(const char *what, int characters, int y, uint16_t colour)
{
    return {what, (320 - 8 * characters) / 2, y, characters, colour};
}

TEST_F(ScreenContrast, PausedStageShowsTheWayBackAndTheControls)
{
    game.worldTheme = stageTable[10].theme;   // the bright harbour
    loadWorldGraphics(game.worldTheme);
    game.stage = 10;
    game.timeLeft = 69;
    game.lives = 4;
    stageState = StageState{};
    // The player stands at the start, well inside the stage's grace.
    keyScript = [](int read, uint8_t keys[256]) {
        if (read == 100 || read == 200)
            keys[0x19] = 0x80;                      // P, and P again
        if (read >= 250 && read < 255)
            keys[0x01] = 0x80;                      // Escape
    };
    keepFrame = [] { return headless.keyboardReads == 150; };
    EXPECT_EQ(playLevel(game, stageTable[10].block, stageTable[10].length), LevelResult::Escaped);
    ASSERT_EQ(captured.size(), 320u * 240);
    expectReadableOverItsFrame(captured, {
                                             centred("paused", 6, 62, textColour),
                                             centred("go on", 32, 80, textColour),
                                             centred("leave", 37, 90, textColour),
                                             {"walk left", 24, 116, 11, dimTextColour},
                                             {"jump", 24, 136, 18, dimTextColour},
                                             {"quit", 24, 166, 10, dimTextColour},
                                         });
}
