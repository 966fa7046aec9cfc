// The "sid" kind: assembles the game's C64 tune from assets/sid with cc65's
// ca65 and ld65 into Data/Karvo.sid, and measures each subtune's loudness
// through the game's own player into Data/Karvo.sid.levels.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>
#include "c64/sid_levels.h"
#include "c64/tune_render.h"
#include "tools/datagen/datagen.h"
#include "tools/datagen/loudness.h"

extern char **environ;

// Runs a program found on PATH with the given arguments (no shell); true when it exits with 0.
static bool runTool(const std::vector<std::string> &args)
{
    std::vector<char *> argv;
    for (const std::string &arg : args)
        argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        fprintf(stderr, "karvo-datagen: cannot run %s (is cc65 installed?)\n", argv[0]);
        return false;
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fprintf(stderr, "karvo-datagen: %s failed\n", argv[0]);
        return false;
    }
    return true;
}

// The gain that brings each subtune to the music's loudness, as the player
// renders it: 30 s of it, integrated. A gain never lifts a subtune's peaks
// past 1 dB under full scale.
static bool levelSubtunes(const std::string &tunePath)
{
    const int rate = 44100;
    FILE *file = fopen(tunePath.c_str(), "rb");
    unsigned char header[16] = {};
    bool read = file && fread(header, 1, sizeof header, file) == sizeof header;
    if (file)
        fclose(file);
    int songs = header[14] << 8 | header[15];
    if (!read || songs < 1 || songs > 256) {
        fprintf(stderr, "karvo-datagen: %s has no subtunes to level\n", tunePath.c_str());
        return false;
    }
    std::vector<double> gainsDb;
    for (int subtune = 0; subtune < songs; subtune++) {
        std::vector<int16_t> stereo;
        if (!renderTune(tunePath.c_str(), subtune, 30.0, rate, stereo))
            return false;
        double lufs = stereoLoudness(stereo, rate);
        int peak = 1;
        for (int16_t s : stereo)
            peak = std::max(peak, std::abs((int)s));
        double headroomDb = -1.0 - 20 * std::log10(peak / 32768.0);
        double gainDb = std::isfinite(lufs) ? std::min(MUSIC_LOUDNESS - lufs, headroomDb) : 0.0;
        printf("C64 subtune %d: %.1f LUFS, gain %+.2f dB\n", subtune, lufs, gainDb);
        gainsDb.push_back(gainDb);
    }
    if (!saveSidLevels(tunePath, gainsDb)) {
        fprintf(stderr, "karvo-datagen: cannot write %s\n", sidLevelsPathOf(tunePath).c_str());
        return false;
    }
    return true;
}

// Assembles and links the tune; the object file stays in a scratch folder.
int generateSid(const std::string &assetsDir, const std::string &outDir)
{
    namespace fs = std::filesystem;
    std::string source = assetsDir + "/sid";
    char scratchTemplate[] = "/tmp/karvo-sid-XXXXXX";
    if (!mkdtemp(scratchTemplate)) {
        perror("karvo-datagen: scratch folder");
        return 1;
    }
    std::string scratch = scratchTemplate;
    std::string object = scratch + "/karvo.o";
    std::string target = outDir + "/Karvo.sid";
    std::string partial = target + ".part";
    bool built = runTool({"ca65", "-I", source, "-o", object, source + "/karvo.s"}) &&
                 runTool({"ld65", "-C", source + "/karvo.cfg", "-o", partial, object});
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
    if (!built) {
        fs::remove(partial, ignored);
        return 1;
    }
    fs::rename(partial, target);
    return levelSubtunes(target) ? 0 : 1;
}
