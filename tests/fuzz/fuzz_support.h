// What every fuzz harness needs: the input as a file where a reader wants a
// path, and a fatal path that ends one case instead of the whole run.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#include "core/exit_paths.h"

// A fatal error is a proper answer to a bad file: the case ends here.
struct FuzzFatal {};

[[noreturn]] inline void throwFuzzFatal(const char *)
{
    throw FuzzFatal{};
}

inline void catchFatalErrors()
{
    setExitHandlers(ExitHandlers{throwFuzzFatal, nullptr});
}

// A scratch folder of this process, made current, with Data/ inside (the
// readers take Data\\ names). Corpus folders must be given as absolute paths.
inline const std::string &fuzzFolder()
{
    static std::string folder = [] {
        std::string name = "/tmp/karvo-fuzz-" + std::to_string(getpid());
        std::string data = name + "/Data";
        mkdir(name.c_str(), 0700);
        mkdir(data.c_str(), 0700);
        if (chdir(name.c_str()) != 0)
            perror(name.c_str());
        return name;
    }();
    return folder;
}

// Writes the case to a file in the scratch folder; `name` is relative to it.
inline void writeCase(const std::string &name, const uint8_t *data, size_t size)
{
    std::string path = fuzzFolder() + "/" + name;
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) {
        perror(path.c_str());
        abort();
    }
    if (size > 0)
        fwrite(data, 1, size, f);
    fclose(f);
}

// scripts/fuzz.sh asks a harness for the seeds only the game's own code can
// make (built-in stage blocks, a saved table) through this folder.
inline void writeSeed(const char *name, const void *data, size_t size)
{
    const char *folder = getenv("KARVO_FUZZ_SEEDS");
    if (!folder)
        return;
    std::string path = std::string(folder) + "/" + name;
    FILE *f = fopen(path.c_str(), "wb");
    if (f) {
        fwrite(data, 1, size, f);
        fclose(f);
    }
}
