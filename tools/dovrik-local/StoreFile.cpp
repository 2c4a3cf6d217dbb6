/*
 * Finds the store's path from the environment and narrows access to the files there. The functions
 * keep no state: tighten works out the default path again to decide whether the folder is
 * included.
 */
#include "StoreFile.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace tavolet::dovrik::StoreFile {

namespace {

std::string environment(const char *name)
{
    const char *value = std::getenv(name);
    return std::string(value ? value : "");
}

// Takes group and other access away from what exists; leaves alone what does not, or is not ours.
void restrict(const std::string &path, bool folder)
{
    struct stat info = {};
    if (::stat(path.c_str(), &info) != 0 || (folder ? !S_ISDIR(info.st_mode) : !S_ISREG(info.st_mode)))
        return;
    // Files of another user are skipped, and chmod is called just when there is access to remove.
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0 && info.st_uid == ::geteuid())
        ::chmod(path.c_str(), info.st_mode & S_IRWXU);
}

} // namespace

std::string path()
{
    if (std::string configured = environment(variable); !configured.empty())
        return configured;
    return defaultPath();
}

std::string defaultPath()
{
    std::string dataHome = environment("XDG_DATA_HOME");
    if (dataHome.empty() || dataHome.front() != '/') {
        std::string home = environment("HOME");
        // "/home/a//" becomes "/home/a", but a lone "/" stays for the test below.
        while (home.size() > 1 && home.back() == '/')
            home.pop_back();
        // An empty or root home gives "/.local/share", without a doubled slash.
        dataHome = (home.empty() || home == "/" ? std::string() : home) + "/.local/share";
    }
    return dataHome + "/dovrik-local/dovrik.db";
}

void tighten(const std::string &path)
{
    // Companions that do not exist are passed over by restrict.
    for (const char *suffix : { "", "-wal", "-shm" })
        restrict(path + suffix, false);
    if (path == defaultPath())
        restrict(path.substr(0, path.rfind('/')), true);
}

} // namespace tavolet::dovrik::StoreFile
