#include "StoreFile.h"

#include <cstdlib>

namespace tavolet::dovrik::StoreFile {

std::string path()
{
    const auto environment = [](const char *name) {
        const char *value = std::getenv(name);
        return std::string(value ? value : "");
    };
    if (std::string configured = environment(variable); !configured.empty())
        return configured;
    std::string dataHome = environment("XDG_DATA_HOME");
    if (dataHome.empty() || dataHome.front() != '/') {
        std::string home = environment("HOME");
        while (home.size() > 1 && home.back() == '/')
            home.pop_back();
        dataHome = (home.empty() || home == "/" ? std::string() : home) + "/.local/share";
    }
    return dataHome + "/dovrik-local/dovrik.db";
}

} // namespace tavolet::dovrik::StoreFile
