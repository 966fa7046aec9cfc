#include "core/file_read.h"
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

static FileRead failed(FileRead result, std::string *why, const std::string &text)
{
    if (why)
        *why = text;
    return result;
}

FileRead readRegularFile(const std::string &path, size_t maxBytes, std::string &bytes, std::string *why)
{
    bytes.clear();
    // Non-blocking: opening a FIFO for reading would otherwise wait for a writer.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        int code = errno;
        if (code == ENOENT || code == ENOTDIR)
            return failed(FileRead::Missing, why, path + " does not exist");
        return failed(FileRead::Unreadable, why, path + " cannot be opened: " + strerror(code));
    }
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        bool folder = S_ISDIR(info.st_mode);
        close(fd);
        return failed(FileRead::NotRegular, why, path + (folder ? " is a folder" : " is not a regular file"));
    }
    if ((unsigned long long)info.st_size > maxBytes) {
        close(fd);
        return failed(FileRead::TooLarge, why, path + " is larger than " + std::to_string(maxBytes) + " bytes");
    }
    // Read on past the size the file claims, up to one byte over the limit: a file
    // that grows meanwhile, or one whose size the kernel does not know, is caught too.
    size_t limit = maxBytes + 1;
    bytes.resize(std::min((size_t)info.st_size + 1, limit));
    size_t got = 0;
    for (;;) {
        if (got == bytes.size()) {
            if (got == limit)
                break;
            bytes.resize(std::min(2 * got, limit));
        }
        size_t room = bytes.size() - got;
        ssize_t n = read(fd, &bytes[got], room);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            int code = errno;
            close(fd);
            bytes.clear();
            return failed(FileRead::Unreadable, why, path + " cannot be read: " + strerror(code));
        }
        if (n == 0)
            break;
        got += (size_t)n;
    }
    close(fd);
    if (got > maxBytes) {
        bytes.clear();
        return failed(FileRead::TooLarge, why, path + " is larger than " + std::to_string(maxBytes) + " bytes");
    }
    bytes.resize(got);
    return FileRead::Ok;
}
