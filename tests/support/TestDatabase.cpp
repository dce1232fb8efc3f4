#include "support/TestDatabase.h"

#include "db/NewDatabase.h"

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

namespace {

std::unique_ptr<db::Database> copyOf(db::Database& source)
{
    auto copy = db::Database::openMemory();
    source.copyTo(*copy);
    return copy;
}

} // namespace

std::unique_ptr<db::Database> catalogueDatabase()
{
    static const std::unique_ptr<db::Database> model = [] {
        auto db = db::Database::openMemory();
        db::initializeDatabase(*db, false);
        return db;
    }();
    return copyOf(*model);
}

std::unique_ptr<db::Database> demoDatabase()
{
    static const std::unique_ptr<db::Database> model = [] {
        auto db = db::Database::openMemory();
        db::initializeDatabase(*db, true);
        return db;
    }();
    return copyOf(*model);
}

} // namespace azotrix::test
