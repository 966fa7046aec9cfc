// The "demos" kind: the three attract demos, recorded from the playtester's
// runs into assets/demos, checked and copied into Data/.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>
#include "tools/datagen/datagen.h"

static const char *const demoNames[] = {"level15.dmo", "dj.dmo", "level7.dmo"};

// Two header bytes (a theme of the game, a stage 1-19), then four key bytes per frame.
static bool wellFormedDemo(const std::vector<uint8_t> &bytes, std::string &why)
{
    if (bytes.size() < 6 || (bytes.size() - 2) % 4 != 0)
        why = "is not two header bytes and whole frames of four key bytes";
    else if (bytes[0] > 7)
        why = "names no world theme";
    else if (bytes[1] < 1 || bytes[1] > 19)
        why = "names no stage";
    return why.empty();
}

int generateDemos(const std::string &assetsDir, const std::string &outDir)
{
    for (const char *name : demoNames) {
        std::string from = assetsDir + "/demos/" + name, to = outDir + "/" + name, why;
        std::ifstream in(from, std::ios::binary);
        if (!in) {
            fprintf(stderr, "%s: cannot read\n", from.c_str());
            return 1;
        }
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!wellFormedDemo(bytes, why)) {
            fprintf(stderr, "%s: %s\n", from.c_str(), why.c_str());
            return 1;
        }
        std::string temporary = to + ".tmp";
        FILE *f = fopen(temporary.c_str(), "wb");
        bool ok = f && fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        ok = f && fclose(f) == 0 && ok;
        if (!ok || rename(temporary.c_str(), to.c_str()) != 0) {
            remove(temporary.c_str());
            fprintf(stderr, "%s: cannot write\n", to.c_str());
            return 1;
        }
    }
    return 0;
}
