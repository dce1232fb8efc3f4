// Runs the built azotrix-cli on plain and encrypted demo databases.
#include "db/Database.h"
#include "db/DemoFarm.h"
#include "plan/Parcels.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <sys/wait.h>

using namespace azotrix;

namespace {

// Outcome of one CLI run; code stays -1 when the process could not be started or did not exit
// normally.
struct CliRun {
    int code = -1;
    std::string out; // stdout
    std::string err; // stderr
};

// AZOTRIX_BINARY_DIR comes from the build; SetUp skips the tests when no binary is there.
std::string cliPath() { return std::string(AZOTRIX_BINARY_DIR) + "/bin/azotrix-cli"; }

// Runs the CLI through the shell with popen, which reads only stdout, so stderr is redirected to a
// file in the temporary directory and read back after the process ends. The binary and stderr
// paths are single-quoted, but arguments are passed as they are, so callers quote their own paths.
CliRun cli(const test::TempDir& dir, const std::string& arguments)
{
    const std::string errFile = dir.file("stderr.txt");
    const std::string command = "'" + cliPath() + "' " + arguments + " 2>'" + errFile + "'";
    CliRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    std::array<char, 4096> buffer{};
    size_t n = 0;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        run.out.append(buffer.data(), n);
    const int status = pclose(pipe);
    // pclose returns a wait status, and only a normal exit yields an exit code; a process ended by
    // a signal leaves -1.
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (FILE* f = std::fopen(errFile.c_str(), "r")) {
        while ((n = fread(buffer.data(), 1, buffer.size(), f)) > 0)
            run.err.append(buffer.data(), n);
        std::fclose(f);
    }
    return run;
}

// The parameter true runs on a plain file (CLI flag --plain) and false on an encrypted one; the
// open options below must match how the CLI created the file.
class PlanCliTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(cliPath()))
            GTEST_SKIP() << "azotrix-cli not built";
        plain = GetParam();
        dbArg = "--db '" + dir.file("demo.db") + "'" + (plain ? " --plain" : "");
        // The CLI itself creates the demo database, so a failure here stops the test.
        ASSERT_EQ(cli(dir, dbArg + " init-db --demo").code, 0);
        db::OpenOptions options;
        options.encrypted = !plain;
        auto db = db::Database::open(dir.file("demo.db"), options);
        // The tests use the lowest farm id and the demo year found in the file.
        farm = db::toInteger(db->scalar("select min(id) from t_info"));
        year = db::demoYearId(*db);
    }

    // Tests reopen the file after each CLI run so they read what that process wrote.
    std::unique_ptr<db::Database> open()
    {
        db::OpenOptions options;
        options.encrypted = !plain;
        return db::Database::open(dir.file("demo.db"), options);
    }

    std::string farmYear() const { return " --farm " + std::to_string(farm) + " --year " + std::to_string(year); }

    test::TempDir dir;
    bool plain = false;
    std::string dbArg;
    std::int64_t farm = 0, year = 0;
};

TEST_P(PlanCliTest, RecalcPlanFillsTheComputedColumns)
{
    const CliRun run = cli(dir, dbArg + " recalc-plan" + farmYear());
    EXPECT_EQ(run.code, 0) << run.err;
    auto db = open();
    for (const plan::ParcelRow& row : plan::listParcels(*db, farm, year)) {
        EXPECT_TRUE(row.Field_2.has_value()) << row.parcel.rol_dz;
        EXPECT_TRUE(row.K2O_t.has_value()) << row.parcel.rol_dz;
        EXPECT_TRUE(row.Field_8.has_value()) << row.parcel.rol_dz;
    }
    // The JSON output is an array and includes the computed Field_8 column.
    const CliRun json = cli(dir, dbArg + " plan" + farmYear() + " --json");
    EXPECT_EQ(json.code, 0);
    EXPECT_NE(json.out.find("\"Field_8\": "), std::string::npos);
    EXPECT_EQ(json.out.front(), '[');

    EXPECT_EQ(cli(dir, dbArg + " recalc-balances" + farmYear()).code, 0);
    EXPECT_FALSE(db::isNull(db->scalar("select saldo from t_list_natural where id_info = ?1 and id_year = ?2 limit 1",
                                       {farm, year})));
}

TEST_P(PlanCliTest, FailingStepIsReportedAndSkipped)
{
    {
        auto db = open();
        // The lowest parcel loses its pH class and gets a marker in K2O_t. recalc-plan still exits
        // 0 and names the missing input on stderr. It leaves the marker in place and still
        // computes Field_8 for that parcel.
        db->exec("update t_plan_nawozovy set id_z_pH = NULL, K2O_t = 777 where id = (select min(id) from "
                 "t_plan_nawozovy where id_info = ?1 and id_year = ?2)",
                 {farm, year});
    }
    const CliRun run = cli(dir, dbArg + " recalc-plan" + farmYear());
    EXPECT_EQ(run.code, 0);
    EXPECT_NE(run.err.find("Kwasowość (pH)"), std::string::npos) << run.err;
    auto db = open();
    EXPECT_EQ(db::toNumber(db->scalar("select K2O_t from t_plan_nawozovy where id_z_pH is null")), 777);
    EXPECT_FALSE(db::isNull(db->scalar("select Field_8 from t_plan_nawozovy where id_z_pH is null")));
}

TEST_P(PlanCliTest, UnknownFarmOrYearFails)
{
    // An unknown farm or year id and a non-numeric farm all make the CLI exit non-zero.
    EXPECT_NE(cli(dir, dbArg + " recalc-plan --farm 999999 --year " + std::to_string(year)).code, 0);
    EXPECT_NE(cli(dir, dbArg + " recalc-balances --farm " + std::to_string(farm) + " --year 999999").code, 0);
    EXPECT_NE(cli(dir, dbArg + " plan --farm x --year 1").code, 0);
}

// The name generator labels the two instances "plain" and "encrypted".
INSTANTIATE_TEST_SUITE_P(Files, PlanCliTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "plain" : "encrypted"; });

} // namespace
