/*
 * Checks the report runner. It covers isWritingStatement's word test, parameter binding and limits
 * in runReportQuery, the status openReport gives for refused, empty or missing reports,
 * case-insensitive file lookup, report name checks, and the id lookups from a parcel or herd row.
 * The StatementKind cases need no database. The Runner fixture gives each test a catalogue
 * database and a temporary reports folder, while some tests use the source tree's reports instead.
 * A report needs a .sql query file and an .xml template of the same name.
 */
#include "reports/Runner.h"

#include "ReportTestSupport.h"
#include "SampleFarm.h"
#include "db/Error.h"

#include <chrono>

using namespace azotrix;
using namespace azotrix::reports;

namespace {

struct StatementCase {
    const char* name;
    const char* text;
    bool refused;
};

class StatementKind : public ::testing::TestWithParam<StatementCase> {};

// Writing words are matched in any case and anywhere, even inside a column name, an identifier or
// a comment. "EXECU" is refused, while "exec", "updat", "insrt" and "delet" pass.
TEST_P(StatementKind, refusesWritingWordsAnywhere)
{
    EXPECT_EQ(isWritingStatement(GetParam().text), GetParam().refused) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, StatementKind,
    ::testing::Values(StatementCase{"plainSelect", "select * from t_plan_nawozovy where id_info = :I", false},
                      StatementCase{"columnInsertedAt", "select inserted_at from t_info", true},
                      StatementCase{"executeInComment", "-- Execute after the harvest\nselect 1", true},
                      StatementCase{"lowerCaseUpdate", "update t_info set name_firm = 'x'", true},
                      StatementCase{"mixedCaseUpDaTe", "select 1 /* UpDaTe later */", true},
                      StatementCase{"deleteInsideWord", "select undeleted from t", true},
                      StatementCase{"executeShortened", "EXECU", true},
                      StatementCase{"similarWords", "select updat, insrt, delet, exec from t", false}),
    [](const auto& info) { return std::string(info.param.name); });

class Runner : public test::ReportTest {
protected:
    test::TempDir dir;
    std::unique_ptr<db::Database> db = test::catalogueDatabase();
    std::filesystem::path reports() const { return dir.path(); }
};

TEST_F(Runner, refusedQueryFileIsNotRun)
{
    // The word "update" appears only in a comment, yet the whole report is refused before it runs
    // and the document stays empty.
    test::writeFile(reports() / "x.sql", "select 1 as a -- update\n");
    test::writeFile(reports() / "x.xml", "<report name=\"x\"><data><text w=\"10\">[a]</text></data></report>");
    const auto opened = openReport(*db, "x", "14", "1", {}, reports());
    EXPECT_EQ(opened.status, ReportStatus::Refused);
    EXPECT_EQ(opened.message, "Błąd żądania");
    EXPECT_TRUE(opened.document.empty());
}

TEST_F(Runner, parametersAreBoundAsText)
{
    const auto data = runReportQuery(*db, "select :I as i, typeof(:I) as ti, :D as d, typeof(:D) as td", "7", "14");
    ASSERT_EQ(data.rows.size(), 1u);
    EXPECT_EQ(data.rows[0].text("i"), "7");
    EXPECT_EQ(data.rows[0].text("ti"), "text");
    EXPECT_EQ(data.rows[0].text("d"), "14");
    EXPECT_EQ(data.rows[0].text("td"), "text");
}

TEST_F(Runner, aQueryThatWouldWriteIsRefusedAndChangesNothing)
{
    const auto before = db->scalar("select count(*) from t_year");
    // The statement throws Error, and the unchanged row count of t_year shows nothing was written.
    EXPECT_THROW(runReportQuery(*db, "replace into t_year (id, year) values (999, '2999')", "1", "1"), Error);
    EXPECT_EQ(db::toInteger(db->scalar("select count(*) from t_year")), db::toInteger(before));
}

TEST_F(Runner, farmWithoutParcelsGivesAnEmptyPlan)
{
    const auto farm = test::insertSampleFarm(*db);
    db->exec("delete from t_plan_nawozovy where id_info = ?1", {farm});
    // No current parcel row: both ids are 0.
    const ReportIds ids = idsOfParcel(*db, 0);
    EXPECT_EQ(ids.farmId, "0");
    EXPECT_EQ(ids.yearId, "0");
    // With both ids "0", each of these reports returns Empty with a message instead of throwing.
    for (const char* name : {"plan", "Rejestr", "Raport_PZS"}) {
        const auto opened = openReport(*db, name, ids.yearId, ids.farmId, {}, test::sourceReports());
        EXPECT_EQ(opened.status, ReportStatus::Empty) << name;
        EXPECT_EQ(opened.message, "Raport jest pusty") << name;
    }
}

TEST_F(Runner, reportNamesDifferingInCaseFindTheSameFiles)
{
    test::writeFile(reports() / "Plan.sql", "select 1 as a");
    // The name is looked up without regard to case, and the file's own spelling "Plan.sql" is
    // returned.
    EXPECT_EQ(findReportFile(reports(), "plan", ".sql"), reports() / "Plan.sql");
    EXPECT_EQ(findReportFile(reports(), "Plan", ".sql"), reports() / "Plan.sql");
    EXPECT_EQ(readQueryFile(reports(), "PLAN"), "select 1 as a");
}

TEST_F(Runner, missingFilesAreNamedInTheMessage)
{
    try {
        readQueryFile(reports(), "brak");
        FAIL();
    } catch (const Error& e) {
        // The message names the missing file with its extension, for the query file here and for
        // the template below.
        EXPECT_NE(std::string(e.what()).find("brak.sql"), std::string::npos) << e.what();
    }
    test::writeFile(reports() / "bez_szablonu.sql", "select 1 as a");
    try {
        openReport(*db, "bez_szablonu", "1", "1", {}, reports());
        FAIL();
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("bez_szablonu.xml"), std::string::npos) << e.what();
    }
}

TEST_F(Runner, registerCheckFindsParcelsBeyondTheLimits)
{
    const auto farm = test::insertSampleFarm(*db); // parcel B: 180 kg N/ha from natural fertilizers
    // Parcel B of the sample is over the limits. Setting Daw_nn_N_all to 170 and Field_8 to 100 on
    // all the farm's parcels clears the error, and parcel C with Field_6 at 0 and Field_8 at 0.02
    // gives an error again.
    EXPECT_TRUE(registerHasErrors(*db, farm, 14));
    db->exec("update t_plan_nawozovy set Daw_nn_N_all = 170, Field_8 = 100 where id_info = ?1", {farm});
    EXPECT_FALSE(registerHasErrors(*db, farm, 14));
    db->exec("update t_plan_nawozovy set Field_6 = 0, Field_8 = 0.02 where rol_dz = 'C'");
    EXPECT_TRUE(registerHasErrors(*db, farm, 14));
}

TEST_F(Runner, idsComeFromTheCurrentRow)
{
    const auto farm = test::insertSampleFarm(*db);
    const auto parcel = db::toInteger(db->scalar("select id from t_plan_nawozovy where rol_dz = 'A'"));
    const auto herd = db::toInteger(db->scalar("select id from t_obrot_stada"));
    EXPECT_EQ(idsOfParcel(*db, parcel).farmId, std::to_string(farm));
    EXPECT_EQ(idsOfParcel(*db, parcel).yearId, "14");
    EXPECT_EQ(idsOfHerdRow(*db, herd).farmId, std::to_string(farm));
    // An unknown herd row id gives farm id "0" instead of throwing.
    EXPECT_EQ(idsOfHerdRow(*db, 9999).farmId, "0");
}

TEST_F(Runner, queriesAreBoundedInRowsAndTime)
{
    const char* endless = "with recursive r(x) as (select 1 union all select x + 1 from r) ";
    try {
        // The recursion never ends, so the 1000-row limit must stop it with a Rule error once more
        // rows come back.
        runReportQuery(*db, std::string(endless) + "select x from r", "1", "1", QueryLimits{1000, std::chrono::seconds(30)});
        FAIL() << "no row limit";
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), Error::Kind::Rule);
        EXPECT_NE(std::string(e.what()).find("więcej niż 1000 wierszy"), std::string::npos) << e.what();
    }
    const auto started = std::chrono::steady_clock::now();
    try {
        // count(*) returns its single row only after the recursion ends, so only the 300 ms time
        // limit can stop it. The 20 s bound checks that it really did.
        runReportQuery(*db, std::string(endless) + "select count(*) from r", "1", "1",
                       QueryLimits{1000, std::chrono::milliseconds(300)});
        FAIL() << "no time limit";
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), Error::Kind::Rule);
        EXPECT_NE(std::string(e.what()).find("przerwane"), std::string::npos) << e.what();
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
    // The connection works normally afterwards: no handler or authorizer is left behind.
    db->exec("create temp table after_report (a)");
    EXPECT_EQ(runReportQuery(*db, "select 5 as a", "1", "1").rows.at(0).text("a"), "5");
}

TEST_F(Runner, readingQueriesOfEveryKindStillRun)
{
    test::insertSampleFarm(*db);
    // A recursive CTE, subqueries, a date function, a line comment, a stray semicolon and a block
    // comment must all pass the word check and run as one query returning three rows.
    const auto data = runReportQuery(*db,
                                     "with recursive n(i) as (select 1 union all select i + 1 from n where i < 3) "
                                     "select i, (select count(*) from t_plan_nawozovy) as p, julianday('2024-01-02') as j, "
                                     "(select group_concat(i) from n) as g from n -- comment\n;\n/* trailing */",
                                     "1", "1");
    EXPECT_EQ(data.rows.size(), 3u);
    EXPECT_EQ(data.rows.at(0).text("g"), "1,2,3");
}

TEST_F(Runner, reportNamesWithFoldersAreRefused)
{
    // Empty names, parent references, both kinds of separator, a drive-style colon and a newline
    // throw, while spaces, underscores and dots inside a name are accepted.
    for (const char* name : {"", "..", "../plan", "a/b", "a\\b", "c:plan", "x\ny"})
        EXPECT_THROW(checkReportName(name), Error) << name;
    for (const char* name : {"plan", "Rejestr_F", "Raport PZS", "umowa.v2"})
        EXPECT_NO_THROW(checkReportName(name)) << name;
    test::writeFile(reports() / "a.sql", "select 1 as a");
    // a.sql exists one level above sub, yet readQueryFile rejects "../a" because it leaves the
    // folder.
    EXPECT_THROW(readQueryFile(reports() / "sub", "../a"), Error);
}

} // namespace
