// Runs the built azotrix-cli as a user would and checks exit codes, messages and files.
#include "db/Database.h"
#include "db/Error.h"
#include "db/Schema.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/wait.h>

using namespace azotrix;

namespace {

using test::CliRun;
using test::quote;

// The default empty workDir is forwarded as is; the tests that look for log.txt pass the temporary
// directory so the file is searched for there.
CliRun cli(const std::string& arguments, const std::string& workDir = "") { return test::runCli(arguments, workDir); }

// Reads the whole file in binary mode so the raw bytes can be searched; a file that cannot be
// opened yields an empty string.
std::string bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(DatabaseCommands, initDbMakesAnEncryptedDatabaseThatInfoReadsBack)
{
    test::TempDir dir;
    const std::string path = dir.file("Data/db.db");
    const CliRun made = cli("--db " + quote(path) + " init-db");
    ASSERT_EQ(made.code, 0) << made.output;
    // An unencrypted SQLite file starts with the "SQLite format 3" header and keeps catalogue
    // texts in clear, so neither the header nor the word "Pszenica" may appear anywhere in the
    // bytes.
    EXPECT_EQ(bytes(path).find("SQLite format 3"), std::string::npos);
    EXPECT_EQ(bytes(path).find("Pszenica"), std::string::npos);

    const CliRun info = cli("--db " + quote(path) + " info");
    ASSERT_EQ(info.code, 0) << info.output;
    EXPECT_NE(info.output.find("Wersja schematu: 1.8.14"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("Gospodarstwa: 0"), std::string::npos) << info.output;
    // The counts of the catalogue tables are those of the files in data/catalogue.
    for (const auto& entry : std::filesystem::directory_iterator(test::sourceDir() + "/data/catalogue")) {
        if (entry.path().extension() != ".csv")
            continue;
        std::ifstream in(entry.path());
        size_t lines = 0;
        // Blank lines and lone "\r" lines left by CRLF files are not counted, so a file with a
        // header and 3 data rows gives lines = 4.
        for (std::string line; std::getline(in, line);)
            if (!line.empty() && line != "\r")
                ++lines;
        const std::string table = entry.path().stem().string();
        // info prints each table on a line that starts with two spaces and the table name followed
        // by a space; the count is the text after the last space on that line.
        const auto at = info.output.find("  " + table + " ");
        ASSERT_NE(at, std::string::npos) << table;
        const auto end = info.output.find('\n', at);
        const std::string line = info.output.substr(at, end - at);
        // The header line is not a row, hence lines - 1: the example above expects the table to
        // report 3.
        EXPECT_EQ(std::stoul(line.substr(line.find_last_of(' ') + 1)), lines - 1) << line;
    }

    // The upgrade finds nothing to do and logs nothing.
    const CliRun upgrade = cli("--db " + quote(path) + " upgrade", dir.path());
    EXPECT_EQ(upgrade.code, 0) << upgrade.output;
    // A log.txt in the working directory would mean the upgrade thought a step was needed.
    EXPECT_FALSE(std::filesystem::exists(dir.file("log.txt")));
}

TEST(DatabaseCommands, initDbNeverOverwritesAFile)
{
    test::TempDir dir;
    const std::string path = dir.file("db.db");
    // Any existing file must be refused, even one that is not a database at all, and even with
    // --demo.
    std::ofstream(path) << "moje dane";
    const CliRun run = cli("--db " + quote(path) + " init-db --demo");
    EXPECT_NE(run.code, 0);
    EXPECT_NE(run.output.find("już istnieje"), std::string::npos) << run.output;
    EXPECT_EQ(bytes(path), "moje dane");
}

TEST(DatabaseCommands, plainDatabaseHasEveryTableAndColumn)
{
    test::TempDir dir;
    const std::string path = dir.file("plain.db");
    ASSERT_EQ(cli("--db " + quote(path) + " --plain init-db --demo").code, 0);
    // rfind with position 0 only matches at the start, so this checks that the file begins with
    // the plain SQLite header.
    EXPECT_EQ(bytes(path).rfind("SQLite format 3", 0), 0u);
    auto db = db::Database::open(path, {.encrypted = false});
    for (const auto& table : db::schemaTables())
        for (const auto& column : db::schemaColumns(table))
            EXPECT_TRUE(db->columnExists(table, column)) << table << "." << column;
    // The demo creates exactly one farm row.
    EXPECT_EQ(db::toInteger(db->scalar("SELECT count(*) FROM t_info")), 1);
}

// A wrong key (another key, or the encrypted file read as plain) and a damaged file give a clear
// message and a non-zero exit code, and leave the file as it was.
TEST(DatabaseCommands, unreadableDatabasesAreRefusedAndLeftUntouched)
{
    test::TempDir dir;
    const std::string otherKey = dir.file("other.db");
    {
        // This file is readable only with the key "inne-haslo", which the CLI does not use, so it
        // stands for a database under another key.
        auto db = db::Database::open(otherKey, {.key = "inne-haslo", .create = true});
        db->exec("CREATE TABLE t_options (prog_ver TEXT)");
    }
    const std::string encrypted = dir.file("encrypted.db");
    ASSERT_EQ(cli("--db " + quote(encrypted) + " init-db").code, 0);
    const std::string damaged = dir.file("damaged.db");
    // 8192 bytes of 'x' give a file that no key can read as a database.
    std::ofstream(damaged, std::ios::binary) << std::string(8192, 'x');

    // Each path is paired with the global options for the run; the encrypted file is given
    // "--plain " so it is read without its key.
    for (const auto& [path, global] : std::vector<std::pair<std::string, std::string>>{
             {otherKey, ""}, {encrypted, "--plain "}, {damaged, ""}}) {
        const std::string before = bytes(path);
        for (const char* command : {"info", "upgrade"}) {
            const CliRun run = cli(global + "--db " + quote(path) + " " + command, dir.path());
            EXPECT_NE(run.code, 0) << path << " " << command;
            EXPECT_NE(run.output.find("Nie można odczytać bazy danych"), std::string::npos) << run.output;
            // Exactly one newline: the refusal is a single line with no further output.
            EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
        }
        EXPECT_EQ(bytes(path), before) << path;
        // A refused file must not have been opened for writing, so no write-ahead log file may
        // appear beside it.
        EXPECT_FALSE(std::filesystem::exists(path + "-wal")) << path;
    }
}

TEST(DatabaseCommands, missingDatabaseIsReportedAndNotCreated)
{
    test::TempDir dir;
    const std::string path = dir.file("brak.db");
    const CliRun run = cli("--db " + quote(path) + " info");
    EXPECT_NE(run.code, 0);
    EXPECT_NE(run.output.find("Nie znaleziono pliku bazy danych"), std::string::npos) << run.output;
    // info must not create the file it was asked to read.
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(DatabaseCommands, upgradeBringsAnOldDatabaseToTheCurrentVersionAndLogsEachRung)
{
    test::TempDir dir;
    const std::string path = dir.file("old.db");
    {
        auto db = db::Database::open(path, {.create = true});
        // createSchemaAt builds the tables as they were at 1.8.9, the starting point of the
        // upgrade.
        db::createSchemaAt(*db, "1.8.9");
    }
    const CliRun run = cli("--db " + quote(path) + " upgrade", dir.path());
    EXPECT_EQ(run.code, 0) << run.output;
    EXPECT_NE(run.output.find("1.8.9 -> 1.8.14"), std::string::npos) << run.output;
    std::ifstream log(dir.file("log.txt"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(log, line);)
        lines.push_back(line);
    // One log line per rung: 1.8.10, 1.8.11, 1.8.12, 1.8.13 and 1.8.14 make five.
    ASSERT_EQ(lines.size(), 5u);
    // Each log line has a 19-character prefix before the text; its characters at positions 2 and 5
    // are dots, as in a day.month.year stamp.
    EXPECT_EQ(lines.front().substr(19), " vers = 1.8.10");
    EXPECT_EQ(lines.back().substr(19), " vers = 1.8.14");
    EXPECT_EQ(lines.front()[2], '.');
    EXPECT_EQ(lines.front()[5], '.');
}

} // namespace
