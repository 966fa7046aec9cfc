#include "setup/game_launcher.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

#ifdef _WIN32
#include <process.h>
#else
#include <spawn.h>
#include <sys/types.h>
#include <unistd.h>
extern char **environ;
#endif

// Spawns the game with no arguments; nothing in a path or name can turn into a command.
GameStart startGame(const std::filesystem::path &programFolder)
{
    GameStart result;
#ifdef _WIN32
    intptr_t handle = _spawnl(_P_NOWAIT, ".\\KarvoWorlds.exe", "KarvoWorlds.exe", nullptr);
    if (handle == -1) {
        result.reason = std::strerror(errno);
        return result;
    }
    result.started = true;
    result.processId = static_cast<long>(handle);
#else
    std::string program = std::string("./") + gameProgramName;
    if (access(program.c_str(), X_OK) != 0 && !programFolder.empty())
        program = (programFolder / gameProgramName).string();
    char name[] = "KarvoWorlds";
    char *argv[] = {name, nullptr};
    pid_t pid = 0;
    int error = posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (error != 0) {
        result.reason = std::strerror(error);
        return result;
    }
    result.started = true;
    result.processId = pid;
#endif
    return result;
}

std::filesystem::path setupProgramFolder()
{
#ifdef _WIN32
    return {};
#else
    std::error_code error;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : program.parent_path();
#endif
}
