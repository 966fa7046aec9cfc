// The PSID loader: the header words the game needs, then the program bytes straight into RAM.
#include "c64/psid.h"
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include "c64/c64_memory.h"

// The largest file a PSID can be: a header the offset byte can reach, the load
// address and a full 64 KB of program. Anything longer is not a tune.
static const size_t MAX_PSID_BYTES = 255 + 2 + 65536;

// Reads the whole file; false when it cannot be opened, is not a regular file
// (a device or a pipe would never end) or is larger than any tune.
static bool readFile(const char *path, std::vector<uint8_t> &bytes)
{
    // Non-blocking, so that opening a named pipe with no writer does not wait.
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || (size_t)info.st_size > MAX_PSID_BYTES) {
        close(fd);
        return false;
    }
    uint8_t buffer[4096];
    for (;;) {
        ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 || bytes.size() + (size_t)got > MAX_PSID_BYTES) {
            close(fd);
            return false;
        }
        if (got == 0)
            break;
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    close(fd);
    return true;
}

// Loads a PSID file: data offset at 7, init and play big-endian at 10 and 12,
// the load address in the first two data bytes.
bool loadPsid(const char *path, PsidTune &tune, C64Memory &memory)
{
    std::vector<uint8_t> bytes;
    if (!readFile(path, bytes) || bytes.size() < 14)
        return false;
    size_t dataOffset = bytes[7];
    if (bytes.size() < dataOffset + 2)
        return false;
    tune.initAddress = (uint16_t)(bytes[10] << 8 | bytes[11]);
    tune.playAddress = (uint16_t)(bytes[12] << 8 | bytes[13]);
    tune.loadAddress = (uint16_t)(bytes[dataOffset] | bytes[dataOffset + 1] << 8);
    tune.length = (int)(bytes.size() - dataOffset - 2);
    for (int i = 0; i < tune.length; i++)
        memory.pokeRam((uint16_t)(tune.loadAddress + i), bytes[dataOffset + 2 + i]);
    return true;
}
