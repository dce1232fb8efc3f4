// Runs the built azotrix-cli farm commands against a fresh database.
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <sys/wait.h>

using namespace azotrix;

namespace {

// Runs the CLI in the default working directory; the farm commands write no files of their own
// there.
test::CliRun runFarmCli(const std::string& arguments) { return test::runCli(arguments); }

// Each test gets its own temporary directory and a fresh database made by init-db in SetUp; db
// holds the "--db '<path>' " prefix that every run call puts in front of the command.
class FarmCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The trailing space lets run append the command name directly.
        db = "--db '" + dir.file("db.db") + "' ";
        ASSERT_EQ(runFarmCli(db + "init-db").code, 0);
    }
    test::CliRun run(const std::string& arguments) { return runFarmCli(db + arguments); }
    test::TempDir dir;
    std::string db;
};

} // namespace

TEST_F(FarmCommands, AddChecksTheNumberAndListsTheFarm)
{
    // One refused call: its arguments, the exit code expected and a text the output must contain.
    struct Case {
        const char* arguments;
        int code;
        const char* message;
    };
    // Exit code 2 covers malformed arguments (bad check digit, lower-case prefix, missing --name,
    // unknown option) and 3 covers ids absent from the catalogues, such as year 99999 or
    // voivodeship 999.
    for (const Case& c : {Case{"--code 123456780 --name 'Jan' --year-id 13", 2,
                               "Numer identyfikacyjny gospodarstwa jest nieprawidłowy!"},
                          Case{"--code PL1234567 --name 'Jan' --year-id 13", 2,
                               "Numer identyfikacyjny gospodarstwa jest nieprawidłowy!"},
                          Case{"--code pl1234567 --name 'Jan' --year-id 13", 2, "nie jest prawidłową liczbą całkowitą"},
                          Case{"--code 123456781 --name 'Jan' --year-id 99999", 3, "roku gospodarczego"},
                          Case{"--code 123456781 --name 'Jan' --year-id 13 --woj 999", 3, "województwa"},
                          Case{"--code 123456781 --year-id 13", 2, "--name"},
                          Case{"--code 123456781 --name 'Jan' --year-id 13 --colour red", 2, "--colour"}}) {
        const auto result = run(std::string("add-farm ") + c.arguments);
        EXPECT_EQ(result.code, c.code) << c.arguments << "\n" << result.output;
        EXPECT_NE(result.output.find(c.message), std::string::npos) << result.output;
    }
    const auto added = run("add-farm --code 123456781 --name 'Jan Kowalski' --year-id 13");
    ASSERT_EQ(added.code, 0) << added.output;
    // A number with the DE prefix is accepted, while PL1234567 above is refused.
    ASSERT_EQ(run("add-farm --code DE1234567 --name 'Hans Müller' --year-id 13").code, 0);
    const auto list = run("farms");
    ASSERT_EQ(list.code, 0);
    // The listing starts with a header row of column names, and each farm shows its number
    // followed by its name.
    EXPECT_NE(list.output.find("id  numer      nazwa"), std::string::npos) << list.output;
    EXPECT_NE(list.output.find("123456781  Jan Kowalski"), std::string::npos) << list.output;
    EXPECT_NE(list.output.find("DE1234567  Hans Müller "), std::string::npos) << list.output;
    EXPECT_NE(list.output.find("tak"), std::string::npos);
}
