#include "setup/game_launcher.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

#ifdef _WIN32
#include <process.h>
#else
#include <spawn.h>
#include <sys/types.h>
extern char **environ;
#endif

// Spawns ./KarvoWorlds with no arguments; nothing in a path or name can turn into a command.
GameStart startGame()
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
    const std::string program = std::string("./") + gameProgramName;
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
