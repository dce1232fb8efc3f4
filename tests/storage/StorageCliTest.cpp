/*
 * Runs the built azotrix-cli as a child process against a database file the test prepares, then
 * checks the exit code and the printed output. The storage case runs once on an encrypted file and
 * once on a plain one. The stored storage results must equal a fresh computePlita call on the same
 * inputs, and every value must also appear in the output. Each case is skipped when the binary has
 * not been built.
 */
#include "herd/HerdTestData.h"
#include "storage/StorageCapacity.h"

#include "db/NewDatabase.h"
#include "db/Numbers.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

using namespace azotrix;


namespace {

// Result of one CLI run. code stays -1 when the process could not be started or did not exit
// normally.
struct CliRun {
    int code = -1;
    std::string out;
};

// Passes the arguments to the shell as written. Appending 2>&1 puts error messages into out, so a
// failed assertion can print them.
CliRun runCli(const std::string& arguments)
{
    const std::string binary = std::string(AZOTRIX_BINARY_DIR) + "/bin/azotrix-cli";
    CliRun run;
    FILE* pipe = popen((binary + " " + arguments + " 2>&1").c_str(), "r");
    if (!pipe)
        return run;
    char buffer[4096];
    size_t n;
    // Reads until fread returns 0, at the end of the child's output.
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.out.append(buffer, n);
    const int status = pclose(pipe);
    // A child killed by a signal has no exit status, so -1 is reported.
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

class StorageCli : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        // Checked in SetUp so that every parameterized case is skipped, not failed, when the
        // binary is missing.
        if (!std::filesystem::exists(std::string(AZOTRIX_BINARY_DIR) + "/bin/azotrix-cli"))
            GTEST_SKIP() << "azotrix-cli not built";
    }
};

TEST_P(StorageCli, recalculatesStoredQuestionnaire)
{
    const bool encrypted = GetParam();
    test::TempDir dir;
    const std::string path = dir.file("db.db");
    std::int64_t farm, year;
    {
        // The inner block closes this connection before the CLI opens the same file.
        auto db = db::createDatabaseFile(path, encrypted, false);
        db->exec("insert into t_info (code_firm, name_firm, id_year) values ('123456789', 'Farma', 14)");
        farm = db->lastInsertId();
        year = 14;
        // Catalogue types: 2 dairy cows (group 1), 14 boars (group 3).
        db->exec("insert into t_obrot_stada (id_info, id_year, id_type_animal, pl_ob_col_sr, gl_ob_col_sr, bz_col_sr, "
                 "so_col_sr) values (?1, 14, 2, 20, 5, 3, 2), (?1, 14, 14, 10, 0, 40, 0)",
                 {farm});
        // Stored questionnaire with check boxes ticked, height 2.5 and some inputs. The CLI
        // recalculates from these values.
        db->exec("insert into t_plita_obornika (id_info, id_year, chk_1, chk_2, chk_4, chk_5, chk_7, W, H1, U1, G2) "
                 "values (?1, 14, 1, 1, 1, 1, 1, 2.5, 30, 20, 12.5)",
                 {farm});
    }
    // --plain is given only for the unencrypted file.
    const std::string common = "--db " + path + (encrypted ? "" : " --plain");
    const CliRun run = runCli(common + " storage --farm " + std::to_string(farm) + " --year " + std::to_string(year));
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_NE(run.out.find("X_18"), std::string::npos) << run.out;

    db::OpenOptions options;
    options.encrypted = encrypted;
    auto db = db::Database::open(path, options);
    auto row = storage::loadStorageRow(*db, farm, year);
    ASSERT_TRUE(row.has_value());
    // The expected values come from the stored inputs through paramsFromRow, not from fixed
    // numbers. This checks that the CLI saved what a direct computation yields.
    const auto expected = storage::computePlita(*db, farm, year, storage::paramsFromRow(*row));
    EXPECT_EQ(row->results, expected);
    // Each result, formatted with two decimals, must appear somewhere in the CLI output.
    for (int i = 0; i < storage::kResultCount; ++i)
        EXPECT_NE(run.out.find(db::formatFixed(expected[static_cast<size_t>(i)], 2)), std::string::npos);

    // The herd command with --json must print a JSON array that contains the stan_sr field.
    const CliRun herd = runCli(common + " herd --json --farm " + std::to_string(farm) + " --year " + std::to_string(year));
    ASSERT_EQ(herd.code, 0) << herd.out;
    EXPECT_EQ(herd.out.front(), '[');
    EXPECT_NE(herd.out.find("\"stan_sr\""), std::string::npos) << herd.out;
}

INSTANTIATE_TEST_SUITE_P(Files, StorageCli, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "encrypted" : "plain"; });

// Farm 999 does not exist in a freshly created file, so both commands must exit with a non-zero
// code.
TEST(StorageCliErrors, unknownFarmOrYearFails)
{
    if (!std::filesystem::exists(std::string(AZOTRIX_BINARY_DIR) + "/bin/azotrix-cli"))
        GTEST_SKIP() << "azotrix-cli not built";
    test::TempDir dir;
    const std::string path = dir.file("db.db");
    db::createDatabaseFile(path, false, false);
    EXPECT_NE(runCli("--db " + path + " --plain storage --farm 999 --year 14").code, 0);
    EXPECT_NE(runCli("--db " + path + " --plain herd --farm 999 --year 14").code, 0);
}

} // namespace
