#include "core/safe_write.h"
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

std::string temporaryPathFor(const std::string &path)
{
    return path + ".tmp";
}

static bool failWith(std::string *error, const std::string &what, int code)
{
    if (error)
        *error = what + ": " + strerror(code);
    errno = code;
    return false;
}

// Every byte, however many calls the kernel wants for them.
static bool writeAll(int fd, const uint8_t *p, size_t size)
{
    while (size > 0) {
        ssize_t n = write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        size -= (size_t)n;
    }
    return true;
}

bool writeFileAtomically(const std::string &path, const void *data, size_t size, std::string *error)
{
    std::string temporary = temporaryPathFor(path);
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return failWith(error, "cannot create " + temporary, errno);
    int code = 0;
    if (!writeAll(fd, (const uint8_t *)data, size) || fsync(fd) != 0)
        code = errno ? errno : EIO;
    if (close(fd) != 0 && code == 0)
        code = errno;
    if (code == 0 && rename(temporary.c_str(), path.c_str()) != 0)
        code = errno;
    if (code == 0)
        return true;
    unlink(temporary.c_str());
    return failWith(error, "cannot write " + path, code);
}

bool writeFileAtomically(const std::string &path, const std::string &bytes, std::string *error)
{
    return writeFileAtomically(path, bytes.data(), bytes.size(), error);
}

bool writeFileAtomically(const std::string &path, const std::vector<uint8_t> &bytes, std::string *error)
{
    return writeFileAtomically(path, bytes.data(), bytes.size(), error);
}
