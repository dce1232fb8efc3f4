/*
 * Builds paths from the executable's location, read through /proc/self/exe; if that link cannot be
 * read, "./" is used.
 */
#include "app/Paths.h"

#include <filesystem>

namespace azotrix::app {

std::string executableDir()
{
    std::error_code error;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return "./";
    return exe.parent_path().string() + "/";
}

std::string defaultDatabasePath() { return executableDir() + "Data/db.db"; }

} // namespace azotrix::app
