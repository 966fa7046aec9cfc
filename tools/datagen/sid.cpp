// The "sid" kind: assembles the game's C64 tune from assets/sid with cc65's
// ca65 and ld65 into Data/Karvo.sid.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>
#include "tools/datagen/datagen.h"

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
    return 0;
}
