/*
 * Turns a demo's raw bytes into a checked DemoFile, stopping at the first fault, so a Damaged
 * result can leave it partly filled.
 */
#include "frontend/demo_file.h"
#include "core/file_read.h"
#include "core/paths.h"
#include "gameplay/stage_table.h"

DemoRead readDemoFile(const std::string &path, DemoFile &demo, std::string *why)
{
    demo = DemoFile{};
    std::string bytes;
    std::string reason;
    FileRead read = readRegularFile(resolveDataPath(path.c_str()), 2 + 4 * maxDemoFrames, bytes, &reason);
    auto damaged = [&](const std::string &what) {
        if (why)
            *why = what;
        return DemoRead::Damaged;
    };
    if (read == FileRead::Missing) {
        if (why)
            *why = reason;
        return DemoRead::Missing;
    }
    if (read != FileRead::Ok)
        return damaged(reason);
    if (bytes.size() < 2)
        return damaged(path + " is too short for a demo");
    // Unsigned, since a signed char of 0xFF would become -1 and slip past the theme test.
    demo.theme = (uint8_t)bytes[0];
    demo.stage = (uint8_t)bytes[1];
    if (demo.theme > 7)
        return damaged(path + " names no world (" + std::to_string(demo.theme) + ")");
    if (demo.stage < 1 || demo.stage > STAGE_COUNT)
        return damaged(path + " names no stage (" + std::to_string(demo.stage) + ")");
    // Integer division drops a partial frame: 11 bytes give 9 / 4 = 2 frames, so 8 key bytes.
    size_t frames = (bytes.size() - 2) / 4;
    demo.keys.assign(bytes.begin() + 2, bytes.begin() + 2 + 4 * frames);
    // Four bytes make a frame, so a bad byte at i = 5 is reported in frame 2.
    for (size_t i = 0; i < demo.keys.size(); i++)
        if (demo.keys[i] != 0 && demo.keys[i] != 0x80)
            return damaged(path + " holds a key byte that is neither up nor down in frame " + std::to_string(i / 4 + 1));
    return DemoRead::Ok;
}
