// Data file names from the game's own spelling to a path on this system.
#include "core/paths.h"
#include "core/data_folder.h"
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

// The entry of dir whose name equals name regardless of case
static std::string matchComponent(const std::string &dir, const std::string &name)
{
    std::string exact = dir.empty() ? name : dir + "/" + name;
    struct stat st;
    if (stat(exact.c_str(), &st) == 0)
        return name;
    DIR *d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d)
        return name;
    std::string found = name;
    while (dirent *e = readdir(d))
        if (strcasecmp(e->d_name, name.c_str()) == 0) {
            found = e->d_name;
            break;
        }
    closedir(d);
    return found;
}

// "Data\Cry.raw" -> "Data/Cry.raw" as it exists on disk
std::string resolveDataPath(const char *written)
{
    std::string redirected = redirectToDataFolder(written);
    const char *name = redirected.c_str();
    std::string path;
    std::string component;
    bool absolute = name[0] == '/' || name[0] == '\\';
    if (absolute)
        path.push_back('/');   // not = "/": GCC 12 at -O3 warns of a false overlap there
    for (const char *p = name;; p++) {
        if (*p == '\\' || *p == '/' || *p == 0) {
            if (!component.empty()) {
                std::string dir = path == "/" ? "/" : path;
                std::string real = component == "." || component == ".." ? component : matchComponent(dir, component);
                if (path.empty() || path == "/")
                    path += real;
                else
                    path += "/" + real;
                component.clear();
            }
            if (*p == 0)
                break;
        } else {
            component += *p;
        }
    }
    return path;
}
