// Files the game and its tools write: always whole, never half.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Writes the bytes to a temporary file beside `path`, flushes them to the disk
// and renames the file into place, so a crash or a full disk leaves either the
// old file or the new one. False (and the old file untouched) on any failure,
// with the reason in `error` when it is given and its code left in errno.
bool writeFileAtomically(const std::string &path, const void *data, size_t size, std::string *error = nullptr);
bool writeFileAtomically(const std::string &path, const std::string &bytes, std::string *error = nullptr);
bool writeFileAtomically(const std::string &path, const std::vector<uint8_t> &bytes, std::string *error = nullptr);

// The temporary name writeFileAtomically uses for `path`.
std::string temporaryPathFor(const std::string &path);
