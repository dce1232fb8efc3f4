#pragma once

#include "db/Database.h"

#include <memory>
#include <string>

namespace azotrix::test {

// A scratch directory removed at destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// Source tree root (for data/ and reports/).
std::string sourceDir();

} // namespace azotrix::test
