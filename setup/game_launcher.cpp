/*
 * Starts a program as a child process and reports a GameStart: started, or the system's error
 * text. Windows looks only in the current directory. Elsewhere a copy there that access finds
 * executable comes first, then one in the folder passed in, which setupProgramFolder can supply
 * from the running program's own location.
 */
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

// Spawns the game directly; nothing in a path, name or argument can turn into a command.
GameStart startGame(const std::filesystem::path &programFolder, const std::vector<std::string> &arguments)
{
    GameStart result;
#ifdef _WIN32
    // The game's own options only: Windows joins these with spaces, so none may hold one.
    std::vector<const char *> argv = {"KarvoWorlds.exe"};
    for (const std::string &argument : arguments)
        argv.push_back(argument.c_str());
    // The spawn call finds the end of the list by this null pointer.
    argv.push_back(nullptr);
    intptr_t handle = _spawnv(_P_NOWAIT, ".\\KarvoWorlds.exe", argv.data());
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
    std::string name = "KarvoWorlds";
    // Copied because argv needs writable characters; the pointers hold since words no longer
    // grows.
    std::vector<std::string> words = arguments;
    std::vector<char *> argv = {name.data()};
    for (std::string &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn returns its error number, so errno is not consulted here.
    int error = posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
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
    // An unreadable link gives an empty path, which startGame takes as no second place to look.
    return error ? std::filesystem::path() : program.parent_path();
#endif
}
