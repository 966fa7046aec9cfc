// Every stage as karvo-replay draws it: whatever world it is in, the tile
// sheets' transparent colour never reaches the screen.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include "display/display.h"
#include "display/picture.h"
#include "gameplay/stage_table.h"
#include "tools/karvo-replay/replay.h"

// Play-field pixels of the last drawn frame that show the given colour.
static int pixelsOfColour(uint16_t colour)
{
    lockFrameBuffer();
    int n = 0;
    for (int y = 0; y < FIELD_HEIGHT; y++)
        for (int x = 0; x < FIELD_WIDTH; x++)
            n += *fieldPixel(x, y) == colour;
    unlockFrameBuffer();
    return n;
}

// The stage's solution played by a fresh run of the tool, cut after `frames`
// (-1: to the exit); the key it fixed and the magenta left on screen.
static void expectNoMagenta(int stage, const std::string &solution, long frames)
{
    SCOPED_TRACE("frames " + std::to_string(frames));
    colourKey = 0;   // a fresh process: nothing loaded yet
    ReplayOptions o;
    o.stage = stage;
    o.demoFile = solution;
    o.maxFrames = frames;
    setupReplay(o);
    uint16_t magenta = convertTgaPixel(0x7C1F, readPixelLayout());
    EXPECT_EQ(colourKey, magenta);
    ReplayResult r{};
    std::string error;
    ASSERT_TRUE(runReplay(o, r, error)) << error;
    EXPECT_EQ(pixelsOfColour(magenta), 0);
}

TEST(StageScenes, NoWorldShowsTheTileSheetsTransparentColour)
{
    ASSERT_EQ(chdir(KARVO_GAME_DIR), 0);
    for (int s = 1; s <= STAGE_COUNT; s++) {
        SCOPED_TRACE("stage " + std::to_string(s) + ", world " + std::to_string(stageTable[s].theme));
        char number[8];
        snprintf(number, sizeof number, "%02d", s);
        const std::string path = std::string(KARVO_SOURCE_DIR "/assets/solutions/stage") + number + ".dmo";
        const char *name = path.c_str();
        struct stat st;
        ASSERT_EQ(stat(name, &st), 0);
        long length = (long)(st.st_size - 2) / 4;
        // the start, the middle and the exit of the stage
        for (long frames : {1L, length / 2, -1L})
            expectNoMagenta(s, name, frames);
    }
}
