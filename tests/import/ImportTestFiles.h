#pragma once

#include "support/TestDatabase.h"

#include <fstream>
#include <string>

namespace azotrix::test {

// Writes `bytes` to `name` in `dir` exactly as given; returns the path.
inline std::string writeFile(const TempDir& dir, const std::string& name, const std::string& bytes)
{
    const std::string path = dir.file(name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// The Polish letters of the tests in the three encodings a file may use.
inline const std::string kBom = "\xEF\xBB\xBF";
inline const std::string kLakaUtf8 = "\xC5\x81\xC4\x85ka";  // Łąka
inline const std::string kLakaCp1250 = "\xA3\xB9ka";        // Łąka in Windows-1250

} // namespace azotrix::test
