// Name entry in the hall of fame: the cursor is back at once after each typed
// letter, and a name spelt with the pad alone runs through the letters, up
// from A to the space and on to the full stop, never onto the Backspace (it
// has no letter to show or add), and ends once Start has come up.
#include <gtest/gtest.h>
#include <unistd.h>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>
#include "core/exit_paths.h"
#include "core/game_state.h"
#include "core/key_codes.h"
#include "core/key_names.h"
#include "core/preferences.h"
#include "display/font.h"
#include "frontend/hall_of_fame.h"
#include "frontend/highscores.h"
#include "gameplay/input.h"
#include "platform/headless.h"
#include "tests/frontend/headless_game.h"

namespace fs = std::filesystem;

class NameEntry : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(startHeadlessGame());
        dir = fs::temp_directory_path() / ("karvo-name-entry-" + std::to_string(getpid()));
        fs::create_directories(dir);
        fs::create_directory_symlink(fs::path(KARVO_DATA_DIR), dir / "Data");
        ASSERT_EQ(chdir(dir.c_str()), 0);
        markWindowClosed(false);
        preferences = defaultPreferences();
        initInput();
        buildDefaultHighscores();
        game.score = 5000;   // the first place: the row at y 60
        game.stage = 4;
        headless.keyboardReads = 0;
    }
    void TearDown() override
    {
        headless.keyHook = nullptr;
        headless.frameHook = nullptr;
        headless.pad = PlatPad{};
        fs::remove_all(dir);
    }
};

// Each shown frame: the name's length, and whether the cursor block stands after it.
struct CursorFrame {
    size_t length;
    bool block;
};
static std::vector<CursorFrame> cursorFrames;

TEST_F(NameEntry, TheCursorShowsAgainRightAfterATypedLetter)
{
    cursorFrames.clear();
    headless.frameHook = [](const uint16_t *field, int pitch, void *) {
        size_t length = strlen(hallOfFame.name);
        int x = 73 + 8 * (int)length + 4, y = 64;
        cursorFrames.push_back({length, field[y * (pitch / 2) + x] == textColour});
    };
    // A held over reads 10 and 11, Return at read 200.
    headless.keyHook = [](uint8_t k[256], void *) {
        memset(k, 0, 256);
        int read = headless.keyboardReads;
        if (read == 10 || read == 11)
            k[DIK_A] = 0x80;
        if (read >= 200)
            k[DIK_RETURN] = 0x80;
    };
    runHallOfFame(game);
    EXPECT_STREQ(highscoreTable[0].name, "A");
    size_t typed = 0;
    while (typed < cursorFrames.size() && cursorFrames[typed].length == 0)
        typed++;
    ASSERT_LT(typed + 3, cursorFrames.size());
    EXPECT_TRUE(cursorFrames[typed + 1].block || cursorFrames[typed + 2].block)
        << "the cursor is back within two frames of the letter";
}

// Reads 2 and 4 push the stick up, read 6 presses A, reads 8 to 12 hold Start.
static void spellWithThePad(uint8_t keys[256], void *)
{
    memset(keys, 0, 256);
    int read = headless.keyboardReads;
    headless.pad = PlatPad{};
    headless.pad.connected = true;
    if (read == 2 || read == 4)
        headless.pad.lY = -1000;
    if (read == 3) {
        EXPECT_EQ(padSpellingLetter(), ' ') << "one up from A";
    }
    if (read == 6)
        headless.pad.held = 1u << PAD_A;
    if (read >= 8 && read <= 12)
        headless.pad.held = 1u << PAD_START;
}

TEST_F(NameEntry, PadUpFromAWrapsToTheSpaceThenTheFullStop)
{
    headless.keyHook = spellWithThePad;
    runHallOfFame(game);
    EXPECT_EQ(hallOfFame.place, 0);
    EXPECT_STREQ(highscoreTable[0].name, ".");
    // Start also starts a game on the title: the entry ends once it is up.
    EXPECT_EQ(headless.keyboardReads, 13);
}
