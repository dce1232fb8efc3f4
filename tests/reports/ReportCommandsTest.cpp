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

// Each test runs the built azotrix-cli in a fresh temporary folder. The folder holds a copy of the
// source reports folder and a new database file t.db. farmId and yearId are taken from the first
// farm row of that database.
class ReportCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The suite is skipped instead of failing when the binary has not been built.
        if (!std::filesystem::exists(cliPath()))
            GTEST_SKIP() << "azotrix-cli is not built";
        // The copy lets a test rewrite or add query files under reports without touching the
        // source tree.
        std::filesystem::copy(std::filesystem::path(test::sourceDir()) / "reports", std::filesystem::path(dir.path()) / "reports");
        // The connection goes out of scope at the end of SetUp, before any CLI run opens the file.
        auto db = db::createDatabaseFile(dir.file("t.db"), false, true);
        const auto farm = db->queryRow("select id, id_year from t_info order by id limit 1");
        farmId = farm->text("id");
        yearId = farm->text("id_year");
    }

    static std::string cliPath() { return std::string(AZOTRIX_BINARY_DIR) + "/bin/azotrix-cli"; }

    // Every run uses t.db and --plain and runs inside dir, so relative output paths such as
    // plan.pdf land in that folder.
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
    // The query only selects, but its comment contains "Execute". isWritingStatement refuses that
    // word anywhere in the text, so the command fails.
    std::ofstream(dir.file("reports/Zly.sql")) << "select 1 as a -- Execute after harvest\n";
    const auto run = cli("report Zly " + ids() + " --pdf z.pdf");
    EXPECT_NE(run.code, 0);
    EXPECT_NE(run.output.find("Błąd żądania"), std::string::npos) << run.output;
    // A refused query leaves no PDF behind.
    EXPECT_FALSE(std::filesystem::exists(dir.file("z.pdf")));
}

TEST_F(ReportCommands, emptyReportIsReportedOnStderr)
{
    // The farm has no rows in year 5, so the plan is empty and the command fails with the
    // empty-report message.
    const auto run = cli("report plan --farm " + farmId + " --year 5 --pdf p.pdf");
    EXPECT_NE(run.code, 0);
    EXPECT_NE(run.output.find("Raport jest pusty"), std::string::npos) << run.output;
}

TEST_F(ReportCommands, unknownFarmFails)
{
    // Farm 999 does not exist, and the output must name that id.
    const auto run = cli("report plan --farm 999 --year " + yearId + " --pdf p.pdf");
    EXPECT_NE(run.code, 0);
    EXPECT_NE(run.output.find("999"), std::string::npos) << run.output;
}

TEST_F(ReportCommands, printListWritesOneFilePerReportOrOneMergedFile)
{
    // --all without --storage gives one file per report.
    auto run = cli("print-list " + ids() + " --all --out out");
    EXPECT_EQ(run.code, 0) << run.output;
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.file("out"))) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 6u) << run.output; // title, herd, plan, register, turnover, one contract
    // With --storage and --merge, everything goes into one file whose name the command prints.
    run = cli("print-list " + ids() + " --all --storage --merge --out merged");
    EXPECT_EQ(run.code, 0) << run.output;
    EXPECT_NE(run.output.find("Plan Nawozowy.pdf"), std::string::npos) << run.output;
}

TEST_F(ReportCommands, printListReportsEmptyReportsAndGoesOn)
{
    // An empty plan gives a message but not a failing exit code, and the title page is still
    // written.
    const auto run = cli("print-list --farm " + farmId + " --year 5 --plan --title --out out");
    EXPECT_EQ(run.code, 0) << run.output;
    EXPECT_NE(run.output.find("Raport \"Plan nawożenia\" jest pusty."), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Strona tytułowa.pdf"), std::string::npos) << run.output;
}

// -layout keeps the page layout and the text is not normalised, unlike the word-based helper of
// the rendering tests. fgets reads line by line, and if popen fails the loop never runs and the
// text stays empty.
std::string pdfText(const std::string& path)
{
    std::string text;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(("pdftotext -layout " + test::quote(path) + " - 2>/dev/null").c_str(), "r"),
                                               pclose);
    std::array<char, 4096> buffer{};
    while (pipe && fgets(buffer.data(), buffer.size(), pipe.get()))
        text += buffer.data();
    return text;
}

TEST_F(ReportCommands, umowaPrintsEachContractWithItsOwnLinesInNumberOrder)
{
    if (std::system("pdftotext -v >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    // Holds the database id of contract 10/2024 for the --contract run below.
    std::int64_t tenth = 0;
    {
        // The connection is closed at the end of the block, before the CLI opens the same file.
        auto db = db::Database::open(dir.file("t.db"), {false});
        db->exec("delete from t_contract_detail");
        db->exec("delete from t_contract");
        // 10/2024 is inserted first and also sorts first as text, since "1" comes before "2".
        // Expecting 2/2024 first therefore checks numeric order, not insertion or text order.
        for (const char* number : {"10/2024", "2/2024"}) {
            db->exec("insert into t_contract (id_info, id_year, nom_contract, name_client) values (?1, ?2, ?3, ?4)",
                     {farmId, yearId, number, std::string("NABYWCA ") + number});
            const auto id = db->lastInsertId();
            if (std::string(number) == "10/2024")
                tenth = id;
            // Each contract gets one line whose amount identifies it: 111 for 10/2024 and 222 for
            // 2/2024, printed as 111,00 and 222,00.
            db->exec("insert into t_contract_detail (id_contract, id_naw, col_naw, col_N) values (?1, 0, ?2, 5)",
                     {id, std::string(number) == "10/2024" ? 111.0 : 222.0});
        }
    }
    auto run = cli("report Umowa " + ids() + " --pdf all.pdf");
    ASSERT_EQ(run.code, 0) << run.output;
    const std::string all = pdfText(dir.file("all.pdf"));
    const auto second = all.find("NABYWCA 2/2024"), tenthAt = all.find("NABYWCA 10/2024");
    ASSERT_NE(second, std::string::npos) << all;
    ASSERT_NE(tenthAt, std::string::npos) << all;
    EXPECT_LT(second, tenthAt) << "contracts in number order";
    // Each contract's lines follow its own header, before the next contract starts.
    EXPECT_LT(all.find("222,00"), tenthAt) << all;
    EXPECT_GT(all.find("111,00"), tenthAt) << all;

    // --contract limits Umowa to the contract with that id, so the other contract and its line
    // must be absent.
    run = cli("report Umowa " + ids() + " --contract " + std::to_string(tenth) + " --pdf one.pdf");
    ASSERT_EQ(run.code, 0) << run.output;
    const std::string one = pdfText(dir.file("one.pdf"));
    EXPECT_NE(one.find("NABYWCA 10/2024"), std::string::npos) << one;
    EXPECT_EQ(one.find("NABYWCA 2/2024"), std::string::npos) << one;
    EXPECT_EQ(one.find("222,00"), std::string::npos) << one;

    // For a report other than Umowa, --contract is rejected with exit code 2, the same code the
    // CLI gives below for bad report names and for the database as export target.
    run = cli("report plan " + ids() + " --contract 1 --pdf x.pdf");
    EXPECT_EQ(run.code, 2) << run.output;
}

// A report query file can neither configure nor change the encrypted database: the engine refuses the
// statement while it is prepared (also the pragmas the encryption library handles itself).
class ReportSafety : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(std::string(AZOTRIX_BINARY_DIR) + "/bin/azotrix-cli"))
            GTEST_SKIP() << "azotrix-cli is not built";
        std::filesystem::copy(std::filesystem::path(test::sourceDir()) / "reports", std::filesystem::path(dir.path()) / "reports");
        // The fingerprint is taken before any CLI run, so every test compares against the freshly
        // created file.
        auto db = db::createDatabaseFile(dir.file("e.db"), true, true);
        const auto farm = db->queryRow("select id, id_year from t_info order by id limit 1");
        ids = "--farm " + farm->text("id") + " --year " + farm->text("id_year");
        fingerprintBefore = fingerprint(*db);
    }

    // What must stay as it was: the farms and parcels, and the journal mode.
    static std::string fingerprint(db::Database& db)
    {
        // Joins the farm ids and names, the parcel count with the sum of pow_h, and the journal
        // mode, separated by "|". A report that changed data, the key or the journal mode would
        // give a different string.
        return db::toText(db.scalar("select group_concat(id || name_firm, ',') from t_info")) + "|"
               + db::toText(db.scalar("select count(*) || ':' || total(pow_h) from t_plan_nawozovy")) + "|"
               + db::toText(db.scalar("pragma journal_mode"));
    }

    test::CliRun cli(const std::string& arguments) { return test::runCli("--db e.db " + arguments, dir.path()); }

    test::TempDir dir;
    std::string ids;
    std::string fingerprintBefore;
};

TEST_F(ReportSafety, configuringQueryFilesAreRefusedAndTheDatabaseKeepsItsKey)
{
    // Some statements write a second statement after a harmless select; one reaches a function
    // instead of a statement.
    const char* queries[] = {
        "PRAGMA rekey='x'",
        "PRAGMA key='x'",
        "ATTACH DATABASE 'x.db' AS y",
        "PRAGMA journal_mode=DELETE",
        "select 1 as a; PRAGMA rekey='x'",
        "with t(a) as (select 1) select a from t; DETACH y",
        "select sqlcipher_export('main') as a",
    };
    for (const char* query : queries) {
        for (const char* name : {"plan", "title"}) {
            // Each query is tried both as plan.sql and as title.sql; trunc replaces the file left
            // by the previous round.
            std::ofstream(dir.file(std::string("reports/") + name + ".sql"), std::ios::trunc) << query;
            const auto run = cli(std::string("report ") + name + " " + ids + " --pdf p.pdf");
            EXPECT_NE(run.code, 0) << query;
            EXPECT_NE(run.output.find("Błąd żądania"), std::string::npos) << query << ": " << run.output;
            auto db = db::Database::open(dir.file("e.db")); // the program's key still opens it
            EXPECT_EQ(fingerprint(*db), fingerprintBefore) << query;
        }
    }
    // No ATTACH created x.db, and no refused run wrote a PDF.
    EXPECT_FALSE(std::filesystem::exists(dir.file("x.db")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("p.pdf")));
}

TEST_F(ReportSafety, reportNamesArePlainFileNames)
{
    std::ofstream(dir.file("outside.sql")) << "select 1 as a";
    // outside.sql exists one level above reports, so "../outside" would find a real file if the
    // name were accepted. Each name must be rejected with exit code 2.
    for (const char* name : {"../outside", "..", "sub/plan", "/etc/passwd", "..\\outside"}) {
        const auto run = cli("report " + test::quote(name) + " " + ids + " --pdf p.pdf");
        EXPECT_EQ(run.code, 2) << name << ": " << run.output;
        EXPECT_NE(run.output.find("Nieprawidłowa nazwa raportu"), std::string::npos) << name << ": " << run.output;
    }
}

TEST_F(ReportSafety, theDatabaseFileIsNeverAnExportTarget)
{
    const auto sizeBefore = std::filesystem::file_size(dir.file("e.db"));
    // The same file is named by a relative path, a dotted path and an absolute path, together with
    // its WAL file. The unchanged size and fingerprint afterwards show nothing was written to it.
    for (const std::string& target : std::vector<std::string>{"e.db", "./e.db", dir.file("e.db"), "e.db-wal"}) {
        const auto run = cli("report plan " + ids + " --pdf " + test::quote(target));
        EXPECT_EQ(run.code, 2) << target << ": " << run.output;
        EXPECT_NE(run.output.find("plik bazy danych"), std::string::npos) << run.output;
    }
    EXPECT_EQ(std::filesystem::file_size(dir.file("e.db")), sizeBefore);
    auto db = db::Database::open(dir.file("e.db"));
    EXPECT_EQ(fingerprint(*db), fingerprintBefore);
}

TEST_F(ReportSafety, aFailedExportKeepsThePreviousFileAndSaysWhy)
{
    // plan.pdf starts with known content and plan.sql names a missing column. The failing run must
    // leave the old file exactly as it was.
    std::ofstream(dir.file("plan.pdf")) << "previous";
    std::ofstream(dir.file("reports/plan.sql"), std::ios::trunc) << "select no_such_column from t_info";
    auto run = cli("report plan " + ids + " --pdf plan.pdf");
    EXPECT_NE(run.code, 0);
    std::ifstream in(dir.file("plan.pdf"));
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "previous");

    // Restores the real plan.sql, so the next run can fail only because of its output folder.
    std::filesystem::copy_file(std::filesystem::path(test::sourceDir()) / "reports/plan.sql", dir.file("reports/plan.sql"),
                               std::filesystem::copy_options::overwrite_existing);
    run = cli("report plan " + ids + " --pdf missing/plan.pdf");
    EXPECT_NE(run.code, 0);
    EXPECT_NE(run.output.find("folder docelowy nie istnieje"), std::string::npos) << run.output;
    // Counts names containing "plan.pdf.", as a file named after the target would; none may remain
    // after the failed export.
    size_t leftovers = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        leftovers += entry.path().filename().string().find("plan.pdf.") != std::string::npos;
    EXPECT_EQ(leftovers, 0u);
}

TEST_F(ReportSafety, farmNamesWithSeparatorsOrGreatLengthStillGiveFiles)
{
    // The first name holds a slash. The second is 250 + 10 + 250 = 510 bytes, since " Żółć " takes
    // ten bytes in UTF-8. Each must still give two files with names under 200 bytes.
    for (const std::string& name : std::vector<std::string>{"Kowalski / Nowak s.c.", std::string(250, 'x') + " Żółć " + std::string(250, 'y')}) {
        {
            auto db = db::Database::open(dir.file("e.db"));
            // The update has no where clause, so every farm row gets the name.
            db->exec("update t_info set name_firm = ?1", {name});
        }
        // The folder name holds the name's byte count, out21 and out510, so each round writes to
        // its own folder.
        const auto out = dir.file("out" + std::to_string(name.size()));
        const auto run = cli("print-list " + ids + " --plan --title --out " + test::quote(out));
        EXPECT_EQ(run.code, 0) << run.output;
        size_t files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(out)) {
            ++files;
            EXPECT_LT(entry.path().filename().string().size(), 200u);
        }
        EXPECT_EQ(files, 2u) << run.output;
    }
}

} // namespace
