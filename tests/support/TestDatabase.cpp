#include "support/TestDatabase.h"

#include <cstdlib>
#include <filesystem>

namespace azotrix::test {

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "azotrix-test-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    m_path = made ? made : pattern;
}

TempDir::~TempDir()
{
    std::error_code error;
    std::filesystem::remove_all(m_path, error);
}

std::string sourceDir() { return AZOTRIX_SOURCE_DIR; }

} // namespace azotrix::test
