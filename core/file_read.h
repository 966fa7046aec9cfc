// Reading a file the player or a tool names: only a regular file, never more
// than its format can hold, so a folder, a FIFO or /dev/zero in its place
// cannot block, abort or fill the memory.
#pragma once
#include <cstddef>
#include <string>

enum class FileRead {
    Ok,
    Missing,      // no such file
    NotRegular,   // a folder, a device, a FIFO, a socket
    TooLarge,     // more than the limit
    Unreadable,   // no permission, or a read error
};

// The whole of the regular file at `path`, at most `maxBytes` bytes, into `bytes`.
// On anything but Ok, `why` (when given) says in a sentence what is wrong, naming the file.
FileRead readRegularFile(const std::string &path, size_t maxBytes, std::string &bytes, std::string *why = nullptr);
