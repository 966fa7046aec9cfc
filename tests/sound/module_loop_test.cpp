// A world's music plays on past the end of its song, and a module played once
// falls silent there (the drone's song lasts under two seconds).
#include <gtest/gtest.h>
#include <unistd.h>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>
#include "platform/headless.h"
#include "sound/sound.h"
#include "tests/sound/drone_module.h"

TEST(ModuleLoop, ALoopedModulePlaysOnPastItsEndAndAPlainOneStops)
{
    headlessReset();
    // The process id keeps test processes running at the same time out of each other's directory.
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("karvo-loop-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "Data");
    // The module is loaded below by a path relative to the working directory, so this has to come
    // before the load.
    ASSERT_EQ(chdir(dir.c_str()), 0);
    writeDroneModule(dir / "Data" / "DRONE.XM");
    for (int loop : {1, 0}) {
        SCOPED_TRACE(loop ? "looped" : "played once");
        soundStartup();
        soundInit();
        SoundModule drone = soundLoadModule("Data\\DRONE.XM");
        ASSERT_NE(drone, 0);
        SoundPlayback playback = soundPlayModule(drone, loop);
        std::vector<int16_t> stereo(2 * 44100 * 3);
        soundRender(stereo.data(), 44100 * 3);
        double sum = 0;
        // Two values per frame: the sum starts at value 264600 - 22050 = 242550, which is frame
        // 121275 or 2.75 s, well past the song's end in both passes.
        for (size_t i = stereo.size() - 2 * 11025; i < stereo.size(); i++)
            sum += double(stereo[i]) * stereo[i];
        double lastQuarterSecond = std::sqrt(sum / (2 * 11025));
        // Root mean square in 16-bit units; a limit of 1 rather than 0 lets a few points of plus
        // or minus 1 still count as silence.
        if (loop)
            EXPECT_GT(lastQuarterSecond, 1000);
        else
            EXPECT_LT(lastQuarterSecond, 1);
        soundStopModule(playback);
        soundFreeModule(drone);
        soundClose();
    }
    std::filesystem::remove_all(dir);
}
