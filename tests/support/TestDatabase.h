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

// The outcome of one run of the built azotrix-cli.
struct CliRun {
    int code = -1;
    std::string output; // stdout and stderr together
};

// A word single-quoted for the shell.
std::string quote(const std::string& word);

// Runs build/bin/azotrix-cli with `arguments` (shell words), in `workDir` when one is given.
CliRun runCli(const std::string& arguments, const std::string& workDir = "");

// A fresh in-memory database with the full schema at the current version, every catalogue row,
// the reference rows and the territorial units, and no farm. Each call returns a new, independent
// database (copied from one built on first use, so it is cheap).
std::unique_ptr<db::Database> catalogueDatabase();

// The same with the demo farm of a new installation (db::insertDemoFarm).
std::unique_ptr<db::Database> demoDatabase();

} // namespace azotrix::test
