// karvo-datagen KIND ASSETS_DIR OUT_DIR
#include <cstdio>
#include <cstring>
#include "tools/datagen/datagen.h"

struct GeneratorEntry {
    const char *kind;
    // Called with the assets directory, then the output directory; its int result becomes the exit
    // status.
    DataGenerator generate;
};

// Kinds must be unique, since the lookup in main stops at the first match.
static const GeneratorEntry generators[] = {
    {"sounds", generateSounds},
    {"music", generateMusic},
    {"levels", generateLevels},
    {"sid", generateSid},
    {"pictures", generatePictures},
    {"demos", generateDemos},
};

int main(int argc, char **argv)
{
    // argc counts the program name too, so three arguments make 4.
    if (argc != 4) {
        fprintf(stderr, "usage: karvo-datagen KIND ASSETS_DIR OUT_DIR\n");
        return 2;
    }
    for (const GeneratorEntry &g : generators)
        if (strcmp(g.kind, argv[1]) == 0)
            return g.generate(argv[2], argv[3]);
    // Reached only when no kind matched exactly, case included; status 2 marks a bad command line,
    // while generateMusic, for one, returns 1 on failure.
    fprintf(stderr, "karvo-datagen: unknown kind '%s'\n", argv[1]);
    return 2;
}
