/*
 * Checks the print list. It covers how farm details and contract numbers become PDF file names,
 * which boxes selectAll ticks, and how exportPrintList and runPrintList turn a PrintSelection into
 * files, messages or one merged document. The name and selection tests need no database. The
 * PrintList fixture gives each test a catalogue database and a temporary output folder. Exports go
 * in this order: insert the sample farm, read it with readPrintFarm, fill a selection, then
 * export.
 */
#include "reports/PrintList.h"

#include "ReportTestSupport.h"
#include "SampleFarm.h"

using namespace azotrix;
using namespace azotrix::reports;

namespace {

TEST(PrintListNames, contractNumbersBecomeSafeFileNames)
{
    PrintFarm farm;
    farm.code = "061234567";
    farm.name = "Jan Kowalski";
    farm.year = "2024";
    // The slash of the contract number becomes an underscore, and "Nr" is put directly before the
    // number, giving "Nr12_2024".
    EXPECT_EQ(contractPdfFileName(farm, "12/2024"), "061234567 Jan Kowalski (2024) Umowa Nr12_2024.pdf");
    // Each listed character, the semicolon included, becomes one underscore; the letters between
    // them are kept as they are.
    EXPECT_EQ(replaceString(R"(a<b>c/d?e*f"g;h:i|j\k)"), "a_b_c_d_e_f_g_h_i_j_k");
    EXPECT_EQ(pdfFileName(farm, PrintItem::Storage), "061234567 Jan Kowalski (2024) Składowanie nawozów naturalnych.pdf");
    EXPECT_EQ(mergedPdfFileName(farm), "061234567 Jan Kowalski (2024) Plan Nawozowy.pdf");
    EXPECT_EQ(emptyMessage(PrintItem::Turnover), "Raport \"Raport obrotu nawozami w gospodarstwie\" jest pusty.");
    EXPECT_EQ(emptyMessage(PrintItem::Plan), "Raport \"Plan nawożenia\" jest pusty.");
    // The title page gets an empty string instead of a message.
    EXPECT_EQ(emptyMessage(PrintItem::Title), "");
}

TEST(PrintListNames, aReportOpenedAloneIsNamedLikeItsPrintout)
{
    PrintFarm farm;
    farm.code = "061234567";
    farm.name = "Jan Kowalski";
    farm.year = "2024";
    struct Case {
        const char *report, *title, *file;
    };
    // ObrotStada ignores the title "x" and takes its own caption, while Rejestr_F and Rejestr_W
    // take the given title. In Rejestr_W the colon and the slash become underscores, so "Rejestr:
    // wapń/Ca" gives "Rejestr_ wapń_Ca".
    for (const Case& c : {Case{"plan", "Plan nawożenia", "061234567 Jan Kowalski (2024) Plan nawożenia.pdf"},
                          Case{"ObrotStada", "x", "061234567 Jan Kowalski (2024) Obrót stada.pdf"},
                          Case{"Rejestr_F", "Rejestr fosforu", "061234567 Jan Kowalski (2024) Rejestr fosforu.pdf"},
                          Case{"Rejestr_W", "Rejestr: wapń/Ca", "061234567 Jan Kowalski (2024) Rejestr_ wapń_Ca.pdf"}})
        EXPECT_EQ(reportPdfFileName(farm, c.report, c.title), c.file) << c.report;
}

TEST(PrintListSelection, selectAllLeavesTheStorageBoxAlone)
{
    // selectAll ticks every item but Storage, and Storage keeps the value it had before the call.
    PrintSelection none;
    none.selectAll();
    for (const auto& info : printItems())
        EXPECT_EQ(none[info.item], info.item != PrintItem::Storage) << info.caption;
    PrintSelection storage;
    storage[PrintItem::Storage] = true;
    storage.selectAll();
    EXPECT_TRUE(storage[PrintItem::Storage]);
    // merge is not touched by selectAll.
    EXPECT_FALSE(storage.merge);
}

class PrintList : public test::ReportTest {
protected:
    std::unique_ptr<db::Database> db = test::catalogueDatabase();
    test::TempDir out;
};

TEST_F(PrintList, emptyPlanIsReportedAndTheOtherReportsAreStillProduced)
{
    const auto farmId = test::insertSampleFarm(*db);
    // Deleting every parcel row empties the plan. The other three selected reports must still be
    // written, and the plan gives the only message.
    db->exec("delete from t_plan_nawozovy");
    const PrintFarm farm = readPrintFarm(*db, farmId);
    PrintSelection selection;
    selection[PrintItem::Herd] = true;
    selection[PrintItem::Plan] = true;
    selection[PrintItem::Contracts] = true;
    selection[PrintItem::Storage] = true;
    const auto result = exportPrintList(*db, farm, selection, out.path(), {}, test::sourceReports());
    ASSERT_EQ(result.messages.size(), 1u);
    EXPECT_EQ(result.messages[0], "Raport \"Plan nawożenia\" jest pusty.");
    std::vector<std::string> names;
    for (const auto& file : result.files)
        names.push_back(std::filesystem::path(file).filename().string());
    const std::string stem = "061234567 Jan Kowalski (2024) ";
    // The expected order is herd, storage, then contracts. The contract file takes its name from
    // the sample contract number 12/2024.
    EXPECT_EQ(names, (std::vector<std::string>{stem + "Obrót stada.pdf", stem + "Składowanie nawozów naturalnych.pdf",
                                                stem + "Umowa Nr12_2024.pdf"}));
    for (const auto& file : result.files)
        EXPECT_TRUE(std::filesystem::exists(file)) << file;
}

TEST_F(PrintList, mergedExportWritesOneFileWithAllPages)
{
    const auto farmId = test::insertSampleFarm(*db);
    const PrintFarm farm = readPrintFarm(*db, farmId);
    PrintSelection selection;
    selection.selectAll();
    selection.merge = true;
    int shown = 0;
    PrintListSink sink;
    // The sink is called once for each report document. With everything but Storage selected, the
    // sample farm gives six.
    sink.output = [&](const Document&, const std::string&) { ++shown; };
    const Document all = runPrintList(*db, farm, selection, sink, {}, test::sourceReports());
    EXPECT_EQ(shown, 6); // title, herd, plan, register, turnover, one contract
    const auto result = exportPrintList(*db, farm, selection, out.path(), {}, test::sourceReports());
    ASSERT_EQ(result.files.size(), 1u);
    EXPECT_EQ(std::filesystem::path(result.files[0]).filename().string(), "061234567 Jan Kowalski (2024) Plan Nawozowy.pdf");
    // The merged document holds at least one page for each shown report.
    EXPECT_GE(all.pages.size(), 6u);
}

TEST_F(PrintList, titlePageIsProducedEvenWithoutRows)
{
    const auto farmId = test::insertSampleFarm(*db);
    PrintFarm farm = readPrintFarm(*db, farmId);
    // A farm id of "0" finds no farm row. The title page must still be written, without an
    // empty-report message.
    farm.farmId = "0"; // no farm row: the title query returns nothing
    PrintSelection selection;
    selection[PrintItem::Title] = true;
    const auto result = exportPrintList(*db, farm, selection, out.path(), {}, test::sourceReports());
    EXPECT_TRUE(result.messages.empty());
    EXPECT_EQ(result.files.size(), 1u);
}

} // namespace
