// Files the game and its tools write: always whole, never half, and never
// in place of something that is not such a file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Writes the bytes to a temporary file beside the target, flushes them to the
// disk, renames the file into place and flushes the folder, so a crash or a
// full disk leaves either the old file or the new one. A symlink is written
// through (the file it names is replaced, the link stays); a file that is
// there keeps its mode, and its owner and group where the writer may set them.
// A folder, a device or a FIFO in the target's place is refused. False (and
// the old file untouched) on any failure, with the reason in `error` when given and its code left in errno.
bool writeFileAtomically(const std::string &path, const void *data, size_t size, std::string *error = nullptr);
bool writeFileAtomically(const std::string &path, const std::string &bytes, std::string *error = nullptr);
bool writeFileAtomically(const std::string &path, const std::vector<uint8_t> &bytes, std::string *error = nullptr);

// The start of every temporary name writeFileAtomically uses for `path`; each
// writer adds its own ending, so two writers never share one.
std::string temporaryPathFor(const std::string &path);

// Removes the temporary files a killed writer left beside `path`; one that a
// living writer holds is left alone.
void removeStaleTemporaryFiles(const std::string &path);

// A lock beside `path` (the file path + ".lock") that one writer at a time holds,
// across processes: read, change and write back under it. -1 when no lock could be
// had (the folder may not be writable; the write then fails with its own reason).
int lockBeside(const std::string &path);
void unlockBeside(int lock);

// The steps of a write, in order, for tests: the hook sees each before it is made
// and may fail it by returning an errno value (0 lets it go ahead).
enum class SafeWriteStep { CreateTemporary, WriteBytes, SyncFile, Rename, SyncFolder };
extern int (*safeWriteHook)(SafeWriteStep step);
