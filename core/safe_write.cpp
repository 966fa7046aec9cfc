#include "core/safe_write.h"
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

int (*safeWriteHook)(SafeWriteStep step);

static int hookSays(SafeWriteStep step)
{
    return safeWriteHook ? safeWriteHook(step) : 0;
}

std::string temporaryPathFor(const std::string &path)
{
    return path + ".tmp";
}

static bool failWith(std::string *error, const std::string &what, int code)
{
    if (error)
        *error = code ? what + ": " + strerror(code) : what;
    errno = code;
    return false;
}

static std::string folderOf(const std::string &path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a chain of symlinks ends at (the path itself when it is none). A link
// that points nowhere yet names the file to create.
static bool followLinks(const std::string &path, std::string &target, int &code)
{
    target = path;
    for (int hops = 0; hops < 40; hops++) {
        struct stat info;
        if (lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return true;
        std::string link(PATH_MAX, '\0');
        ssize_t n = readlink(target.c_str(), &link[0], link.size());
        if (n < 0) {
            code = errno;
            return false;
        }
        link.resize((size_t)n);
        target = !link.empty() && link[0] == '/' ? link : folderOf(target) + "/" + link;
    }
    code = ELOOP;
    return false;
}

static const char *kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "not a regular file";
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

// A fresh temporary file of our own beside `target`, locked for as long as it is
// open so that a start-up's clean-up knows it is in use. -1 with errno on failure.
static int createTemporary(const std::string &target, std::string &temporary)
{
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; attempt++) {
        temporary = temporaryPathFor(target) + "." + std::to_string(getpid()) + "." + std::to_string(counter++);
        int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return -1;
        }
        flock(fd, LOCK_EX);
        // A clean-up that came between the creation and the lock has removed it: another name.
        struct stat info;
        if (fstat(fd, &info) == 0 && info.st_nlink > 0)
            return fd;
        close(fd);
    }
    errno = EEXIST;
    return -1;
}

// The new file takes the old one's mode, and its owner and group where allowed.
static void keepOwnerAndMode(int fd, const struct stat &old)
{
    if (fchown(fd, old.st_uid, old.st_gid) != 0 && fchown(fd, (uid_t)-1, old.st_gid) != 0) {
        // Neither is ours to give: the file is the writer's, as any new file is.
    }
    fchmod(fd, old.st_mode & 07777);
}

static int syncFolder(const std::string &folder)
{
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int code = fsync(fd) != 0 && errno != EINVAL ? errno : 0;   // some file systems cannot sync a folder
    close(fd);
    return code;
}

bool writeFileAtomically(const std::string &path, const void *data, size_t size, std::string *error)
{
    std::string target;
    int code = 0;
    if (!followLinks(path, target, code))
        return failWith(error, "cannot follow the link " + path, code);
    struct stat old;
    bool replacing = stat(target.c_str(), &old) == 0;
    if (replacing && !S_ISREG(old.st_mode))
        return failWith(error, "will not write " + path + ": it is " + std::string(kindOf(old.st_mode)), 0);

    std::string temporary;
    int fd = -1;
    if ((code = hookSays(SafeWriteStep::CreateTemporary)) == 0)
        fd = createTemporary(target, temporary);
    if (fd < 0)
        return failWith(error, "cannot create a temporary file beside " + target, code ? code : errno);
    if (replacing)
        keepOwnerAndMode(fd, old);
    if ((code = hookSays(SafeWriteStep::WriteBytes)) == 0 && !writeAll(fd, (const uint8_t *)data, size))
        code = errno ? errno : EIO;
    if (code == 0 && (code = hookSays(SafeWriteStep::SyncFile)) == 0 && fsync(fd) != 0)
        code = errno;
    if (code == 0 && (code = hookSays(SafeWriteStep::Rename)) == 0 && rename(temporary.c_str(), target.c_str()) != 0)
        code = errno;
    if (code != 0) {
        unlink(temporary.c_str());
        close(fd);
        return failWith(error, "cannot write " + path, code);
    }
    close(fd);
    // The rename itself is on the disk only once the folder is.
    if ((code = hookSays(SafeWriteStep::SyncFolder)) == 0)
        code = syncFolder(folderOf(target));
    if (code != 0)
        return failWith(error, "wrote " + path + " but cannot flush its folder", code);
#ifdef __EMSCRIPTEN__
    // In a web page the files live in memory until the page stores them in
    // the browser's database; the page reports a store that fails.
    EM_ASM({ if (Module.karvoFileWritten) Module.karvoFileWritten(UTF8ToString($0)); }, path.c_str());
#endif
    return true;
}

bool writeFileAtomically(const std::string &path, const std::string &bytes, std::string *error)
{
    return writeFileAtomically(path, bytes.data(), bytes.size(), error);
}

bool writeFileAtomically(const std::string &path, const std::vector<uint8_t> &bytes, std::string *error)
{
    return writeFileAtomically(path, bytes.data(), bytes.size(), error);
}

void removeStaleTemporaryFiles(const std::string &path)
{
    std::string folder = folderOf(path);
    std::string prefix = temporaryPathFor(path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1));
    DIR *dir = opendir(folder.c_str());
    if (!dir)
        return;
    while (struct dirent *entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name != prefix && name.compare(0, prefix.size() + 1, prefix + ".") != 0)
            continue;
        std::string file = folder + "/" + name;
        int fd = open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            // Not a file to look into (a symlink, a FIFO's refusal): a leftover all the same.
            struct stat info;
            if (lstat(file.c_str(), &info) == 0 && S_ISLNK(info.st_mode))
                unlink(file.c_str());
            continue;
        }
        struct stat held, named;
        // Unlocked means no writer has it open; the same inode means it was not renamed meanwhile.
        if (fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            lstat(file.c_str(), &named) == 0 && named.st_ino == held.st_ino && named.st_dev == held.st_dev)
            unlink(file.c_str());
        close(fd);
    }
    closedir(dir);
}

int lockBeside(const std::string &path)
{
    std::string name = path + ".lock";
    int fd = open(name.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0)
        return -1;
    while (flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            close(fd);
            return -1;
        }
    }
    return fd;
}

void unlockBeside(int lock)
{
    if (lock >= 0)
        close(lock);
}
