// Command-line arguments are checked before anything runs: ranges, repeats, extra words, control
// characters in messages, and file system refusals said in Polish.
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace azotrix;

namespace {

using test::CliRun;
using test::quote;

// Reads the whole file as raw bytes so the database can be compared before and after the refused
// commands.
std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(CliArguments, argumentsAreCheckedBeforeAnythingRuns)
{
    test::TempDir dir;
    const std::string db = "--db " + quote(dir.file("db.db")) + " ";
    ASSERT_EQ(test::runCli(db + "init-db").code, 0);
    // Compared at the end to show that no refused command wrote to the database.
    const std::string before = fileBytes(dir.file("db.db"));
    struct Case {
        std::string arguments;
        const char* message;
    };
    const std::string farm = "add-farm --code 123456781 --name Jan --year-id 13 ";
    // Each case must exit with code 2 and print the given message. 4294967297 would read as 1 if
    // cut to 32 bits, and 4294967309 as 13, so both must be refused as out of range rather than
    // wrapped.
    for (const Case& c : {Case{farm + "--p-os 4294967297", "--p-os wymaga liczby od 0 do 1"},
                          Case{farm + "--p-os 2", "--p-os wymaga liczby od 0 do 1"},
                          Case{"add-farm --code 123456781 --name Jan --year-id 4294967309", "--year-id wymaga liczby od"},
                          Case{"add-farm --code 123456781 --name Jan --year-id 99999999999999999999", "wymaga liczby od"},
                          Case{farm + "--name Nowak", "Opcja --name podana więcej niż raz"},
                          Case{farm + "nadmiarowy", "Nieoczekiwany argument: nadmiarowy"},
                          Case{"farms nadmiarowy", "Nieoczekiwany argument: nadmiarowy"},
                          Case{"--db " + quote(dir.file("inny.db")) + " farms", "Opcja --db podana więcej niż raz"},
                          Case{"plan --farm 1 --year 13 --json --json", "--json podana więcej niż raz"}}) {
        const CliRun run = test::runCli(db + c.arguments);
        EXPECT_EQ(run.code, 2) << c.arguments << "\n" << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.arguments << "\n" << run.output;
    }
    // Control characters of an argument are shown escaped, never passed to the terminal.
    const CliRun escaped = test::runCli(db + "farms \"$(printf '12\\033[31m3')\"");
    EXPECT_EQ(escaped.code, 2);
    EXPECT_EQ(escaped.output.find('\x1b'), std::string::npos) << escaped.output;
    EXPECT_NE(escaped.output.find("\\x1b[31m"), std::string::npos) << escaped.output;
    // A file system refusal is said in Polish.
    const CliRun folder = test::runCli("--db /dev/null/Data/db.db init-db");
    EXPECT_NE(folder.code, 0);
    EXPECT_EQ(folder.output.find("filesystem error"), std::string::npos) << folder.output;
    EXPECT_NE(folder.output.find("Nie można utworzyć folderu /dev/null/Data"), std::string::npos) << folder.output;
    EXPECT_EQ(fileBytes(dir.file("db.db")), before);
}

} // namespace
