// Runs the built azotrix-cli report commands as a user would: exit codes, messages and files.
#include "db/NewDatabase.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>

using namespace azotrix;

namespace {

using test::CliRun;
using test::quote;

class ReportCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(cliPath()))
            GTEST_SKIP() << "azotrix-cli is not built";
        std::filesystem::copy(std::filesystem::path(test::sourceDir()) / "reports", std::filesystem::path(dir.path()) / "reports");
        auto db = db::createDatabaseFile(dir.file("t.db"), false, true);
        const auto farm = db->queryRow("select id, id_year from t_info order by id limit 1");
        farmId = farm->text("id");
        yearId = farm->text("id_year");
    }

    static std::string cliPath() { return std::string(AZOTRIX_BINARY_DIR) + "/bin/azotrix-cli"; }

    CliRun cli(const std::string& arguments) { return test::runCli("--db t.db --plain " + arguments, dir.path()); }

        std::string ids() const { return "--farm " + farmId + " --year " + yearId; }

    test::TempDir dir;
    std::string farmId, yearId;
};

TEST_F(ReportCommands, reportWritesThePdf)
{
    const auto run = cli("report plan " + ids() + " --pdf plan.pdf");
    EXPECT_EQ(run.code, 0) << run.output;
    EXPECT_TRUE(std::filesystem::exists(dir.file("plan.pdf")));
}

TEST_F(ReportCommands, refusedQueryFileFailsWithTheMessage)
{
    std::ofstream(dir.file("reports/Zly.sql")) << "select 1 as a -- Execute after harvest\n";
    const auto run = cli("report Zly " + ids() + " --pdf z.pdf");
    EXPECT_NE(run.code, 0);
    EXPECT_NE(run.output.find("Błąd żądania"), std::string::npos) << run.output;
    EXPECT_FALSE(std::filesystem::exists(dir.file("z.pdf")));
}

TEST_F(ReportCommands, emptyReportIsReportedOnStderr)
{
    const auto run = cli("report plan --farm " + farmId + " --year 5 --pdf p.pdf");
    EXPECT_NE(run.code, 0);
    EXPECT_NE(run.output.find("Raport jest pusty"), std::string::npos) << run.output;
}

TEST_F(ReportCommands, unknownFarmFails)
{
    const auto run = cli("report plan --farm 999 --year " + yearId + " --pdf p.pdf");
    EXPECT_NE(run.code, 0);
    EXPECT_NE(run.output.find("999"), std::string::npos) << run.output;
}

TEST_F(ReportCommands, printListWritesOneFilePerReportOrOneMergedFile)
{
    auto run = cli("print-list " + ids() + " --all --out out");
    EXPECT_EQ(run.code, 0) << run.output;
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.file("out"))) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 6u) << run.output; // title, herd, plan, register, turnover, one contract
    run = cli("print-list " + ids() + " --all --storage --merge --out merged");
    EXPECT_EQ(run.code, 0) << run.output;
    EXPECT_NE(run.output.find("Plan Nawozowy.pdf"), std::string::npos) << run.output;
}

TEST_F(ReportCommands, printListReportsEmptyReportsAndGoesOn)
{
    const auto run = cli("print-list --farm " + farmId + " --year 5 --plan --title --out out");
    EXPECT_EQ(run.code, 0) << run.output;
    EXPECT_NE(run.output.find("Raport \"Plan nawożenia\" jest pusty."), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Strona tytułowa.pdf"), std::string::npos) << run.output;
}

} // namespace
