/*
 * Gives the setup tests throwaway folders, byte-exact file access and ways to make saving fail.
 * Constructors make the change and destructors take it back, so a FolderFaultUndo has to end
 * before the TempFolder it covers, or the removal meets a read-only or mounted folder. The faults
 * depend on the effective user: root gets mounts in a private namespace, other users get changed
 * permission bits.
 */
#include "tests/setup/test_folders.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

// Makes a unique folder under the system's temporary folder.
TempFolder::TempFolder(const std::string &name)
{
    std::string pattern = (fs::temp_directory_path() / ("karvo-setup-" + name + "-XXXXXX")).string();
    // mkdtemp overwrites the six X's in place, so pattern holds the real folder name afterwards.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    path = pattern;
}

// Removes the folder and all it holds.
TempFolder::~TempFolder()
{
    // The error_code overload reports failure without throwing a filesystem_error out of the
    // destructor.
    std::error_code ignored;
    fs::remove_all(path, ignored);
}

// Enters the folder, remembering where the test was.
WorkingDirectory::WorkingDirectory(const fs::path &to) : previous(fs::current_path())
{
    fs::current_path(to);
}

// Goes back to where the test was.
WorkingDirectory::~WorkingDirectory()
{
    fs::current_path(previous);
}

// The whole file as bytes.
std::string readBytes(const fs::path &file)
{
    // A file that cannot be opened reads as "", which standinRecord relies on for a game that
    // never started.
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Replaces the file with these bytes.
void writeBytes(const fs::path &file, const std::string &bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Copies the built stand-in in as "KarvoWorlds", executable.
void installStandinGame(const fs::path &folder)
{
    fs::copy_file(SETUP_STANDIN_GAME, folder / "KarvoWorlds", fs::copy_options::overwrite_existing);
    fs::permissions(folder / "KarvoWorlds", fs::perms::owner_all, fs::perm_options::add);
}

// What the stand-in wrote, if anything.
std::string standinRecord(const fs::path &folder)
{
    return readBytes(folder / "KarvoWorlds.started");
}

// A mount namespace of the test's own, whose mounts nobody else sees.
static bool enterOwnMountNamespace(std::string &why)
{
    // Set only once both calls below succeed; later faults in this process then share the one
    // namespace.
    static bool entered = false;
    if (entered)
        return true;
    // A new namespace can inherit shared propagation, so without the recursive MS_PRIVATE the
    // test's mounts could spread to the rest of the system.
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        why = std::string("no mount namespace of our own: ") + std::strerror(errno);
        return false;
    }
    entered = true;
    return true;
}

bool makeFolderReadOnly(const fs::path &folder, std::string &why)
{
    if (geteuid() != 0) {
        fs::permissions(folder,
                        fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec,
                        fs::perm_options::replace);
        return true;
    }
    if (!enterOwnMountNamespace(why))
        return false;
    // Linux ignores MS_RDONLY on the first bind, hence the second, remounting call. If that one
    // fails, the bind remains until FolderFaultUndo detaches it.
    if (mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
        mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
        why = std::string("cannot bind the folder read-only: ") + std::strerror(errno);
        return false;
    }
    return true;
}

bool mountSmallDisk(const fs::path &folder, std::string &why)
{
    if (geteuid() != 0) {
        why = "a file system can only be mounted as root";
        return false;
    }
    if (!enterOwnMountNamespace(why))
        return false;
    if (mount("karvo-test", folder.c_str(), "tmpfs", 0, "size=256k,mode=0755") != 0) {
        why = std::string("cannot mount a small file system: ") + std::strerror(errno);
        return false;
    }
    return true;
}

FolderFaultUndo::~FolderFaultUndo()
{
    // MNT_DETACH unhooks the mount even while something still uses it.
    if (geteuid() == 0)
        umount2(folder.c_str(), MNT_DETACH);
    else
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
}

void fillDisk(const fs::path &folder)
{
    int fd = open((folder / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        throw std::runtime_error("cannot make the filler file");
    static const char block[4096] = {};
    // A short or failed write halves the size, from 4096 down to 1, so the loop ends only when a
    // single byte is refused.
    for (size_t size = sizeof block; size > 0; size /= 2)
        while (write(fd, block, size) == static_cast<ssize_t>(size)) {
        }
    close(fd);
}
