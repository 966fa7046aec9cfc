// The HUD over every stage, as karvo-replay draws it at the start, the middle
// and the exit of the stage's solution: each stroke of the heading, the
// figures and the version label stands out at 4.5 : 1 from every pixel
// around it, over sky, clouds, rock and lava alike.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <string>
#include "tests/display/contrast.h"

namespace fs = std::filesystem;

namespace {

const std::string replayTool = KARVO_BINARY_DIR "/tools/karvo-replay/karvo-replay";

struct TextBox {
    const char *what;
    int x, y, w;
    bool caption;   // a picture drawn once in one colour; plain texts rise by 2 a row
};

// Where the level loop puts its texts (8 rows each).
const TextBox hudBoxes[] = {
    {"heading", 20, 10, 304, true},
    {"figures", 20, 18, 34 * 8, false},
    {"version label", 250, 219, 70, true},
};

// The standard text colour's ink: 5-6-5 (28, 56, 12).
bool isTextInk(RgbPixel p, const TextBox &box, int row)
{
    return p == rgbOf565((uint16_t)(0xE70C + (box.caption ? 0 : 2 * row)));
}

struct BoxResult {
    int inkPixels = 0;
    double worst = 100;
};

BoxResult measure(const RgbPicture &pic, const TextBox &box)
{
    BoxResult res;
    for (int y = box.y; y < box.y + 8; y++)
        for (int x = box.x; x < box.x + box.w && x < pic.w; x++) {
            if (!isTextInk(pic.at(x, y), box, y - box.y))
                continue;
            res.inkPixels++;
            for (int dy = -1; dy <= 1; dy++)
                for (int dx = -1; dx <= 1; dx++) {
                    int nx = x + dx, ny = y + dy;
                    bool neighbourInk = ny >= box.y && ny < box.y + 8 && isTextInk(pic.at(nx, ny), box, ny - box.y);
                    if (!neighbourInk)
                        res.worst = std::min(res.worst, contrastRatio(pic.at(x, y), pic.at(nx, ny)));
                }
        }
    return res;
}

}  // namespace

TEST(HudContrast, EveryStageAtItsStartMiddleAndExit)
{
    fs::path dir = fs::temp_directory_path() / ("karvo-hud-" + std::to_string(getpid()));
    fs::create_directories(dir);
    for (int stage = 1; stage <= 19; stage++) {
        char number[8];
        snprintf(number, sizeof number, "%02d", stage);
        const std::string path = std::string(KARVO_SOURCE_DIR "/assets/solutions/stage") + number + ".dmo";
        const char *solution = path.c_str();
        struct stat st;
        ASSERT_EQ(stat(solution, &st), 0) << solution;
        long middle = (long)(st.st_size - 2) / 8;
        const std::string shots[3] = {(dir / "start.png").string(), (dir / "middle.png").string(),
                                      (dir / "exit.png").string()};
        std::string command = replayTool + " --game-dir " KARVO_GAME_DIR " --stage " + std::to_string(stage) +
                              " --demo " + solution + " --dump 1:" + shots[0] + " --dump " +
                              std::to_string(middle) + ":" + shots[1] + " --dump last:" + shots[2] + " > /dev/null";
        ASSERT_EQ(system(command.c_str()), 0) << command;
        for (const std::string &shot : shots) {
            RgbPicture pic;
            ASSERT_TRUE(readPng(shot, pic)) << shot;
            for (const TextBox &box : hudBoxes) {
                BoxResult res = measure(pic, box);
                EXPECT_GT(res.inkPixels, 40) << "stage " << stage << " " << fs::path(shot).stem() << " " << box.what;
                EXPECT_GE(res.worst, 4.5) << "stage " << stage << " " << fs::path(shot).stem() << " " << box.what;
            }
        }
    }
    fs::remove_all(dir);
}
