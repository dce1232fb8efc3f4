/*
 * Implements the shared test helpers: a scratch directory that is deleted afterwards,
 * single-quoting for the shell, and a runner for the built CLI. Two database factories each build
 * their model database once and hand every caller an in-memory copy.
 */
#include "support/TestDatabase.h"

#include "db/NewDatabase.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <filesystem>

namespace azotrix::test {

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "azotrix-test-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in the buffer in place. If it fails, m_path keeps the pattern
    // itself.
    char* made = mkdtemp(pattern.data());
    m_path = made ? made : pattern;
}

TempDir::~TempDir()
{
    std::error_code error;
    // The error_code overload reports failures in error instead of throwing from the destructor.
    std::filesystem::remove_all(m_path, error);
}

std::string sourceDir() { return AZOTRIX_SOURCE_DIR; }

std::string quote(const std::string& word)
{
    std::string out = "'";
    for (char c : word)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

CliRun runCli(const std::string& arguments, const std::string& workDir)
{
    std::string command = quote(std::string(AZOTRIX_BINARY_DIR) + "/bin/azotrix-cli") + " " + arguments + " 2>&1";
    if (!workDir.empty())
        command = "cd " + quote(workDir) + " && " + command;
    CliRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    std::array<char, 4096> buffer{};
    size_t n = 0;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        run.output.append(buffer.data(), n);
    const int status = pclose(pipe);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

namespace {

std::unique_ptr<db::Database> copyOf(db::Database& source)
{
    auto copy = db::Database::openMemory();
    // Each caller gets its own in-memory copy, so tests can change their database without
    // affecting one another.
    source.copyTo(*copy);
    return copy;
}

} // namespace

std::unique_ptr<db::Database> catalogueDatabase()
{
    // A function-local static: initializeDatabase runs once on the first call, and later calls
    // only copy the result.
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
