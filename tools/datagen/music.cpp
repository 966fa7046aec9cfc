// The "music" kind: builds the game's eight modules from the compositions in assets/music.
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include "tools/datagen/datagen.h"
#include "tools/xm/notation.h"
#include "tools/xm/xm_writer.h"

struct MusicFile {
    const char *source;  // in assets/music
    const char *module;  // in Data/, as the game names it
};

// Title screen, the six world themes and the hall of fame.
static const MusicFile musicFiles[] = {
    {"title.song", "TITLE.XM"}, {"level1.song", "LEVEL1.XM"}, {"ice.song", "ICE.XM"},
    {"cave.song", "CAVE.XM"}, {"jazz.song", "JAZZ.XM"}, {"cave2.song", "CAVE2.XM"},
    {"lava.song", "LAVA.XM"}, {"endpart.song", "ENDPART.XM"},
};

// Builds every module; stops at the first composition that does not read.
int generateMusic(const std::string &assetsDir, const std::string &outDir)
{
    auto module = std::make_unique<XmModule>();
    for (const MusicFile &f : musicFiles) {
        std::string path = assetsDir + "/music/" + f.source;
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            fprintf(stderr, "karvo-datagen: cannot read %s\n", path.c_str());
            return 1;
        }
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        if (!buildComposition(text.str(), path, *module, error)) {
            fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        if (!writeXmFile(*module, outDir + "/" + f.module, error)) {
            fprintf(stderr, "karvo-datagen: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
