/*
 * Keeps one scratch file path per name for the life of the process, under /dev/shm if it exists or
 * /tmp otherwise, in a directory named with the process id.
 */
#include "FuzzInput.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>

namespace azotrix::fuzz {

const std::string& asFile(const std::uint8_t* data, std::size_t size, const char* name)
{
    static std::map<std::string, std::string> paths;
    auto& path = paths[name];
    if (path.empty()) {
        const std::filesystem::path base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
        const auto dir = base / ("azotrix-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        path = (dir / name).string();
    }
    // Each call truncates and rewrites the file, so a reader sees only the current input.
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                  static_cast<std::streamsize>(size));
    return path;
}

} // namespace azotrix::fuzz
