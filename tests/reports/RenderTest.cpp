/*
 * Renders reports to PDF and checks the result by reading it back through the external pdftotext
 * tool. Each RenderCase names a report and the texts it must contain. Rendering opens the report
 * for the sample farm in year 14 with a comma as decimal separator; DemoFarmRendering uses the
 * first farm of the demo database. words normalises both the extracted text and the expected
 * strings, so line wrapping and non-breaking spaces do not affect the search. Setting
 * AZOTRIX_KEEP_PDF to a folder keeps a copy of each PDF.
 */
#include "reports/PrintList.h"
#include "reports/Runner.h"

#include "ReportTestSupport.h"
#include "SampleFarm.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <memory>

using namespace azotrix;
using namespace azotrix::reports;

namespace {

// Collapses every run of blanks, line and page breaks to one blank, so a check finds a text
// whatever line wrapping the font gives it.
std::string words(const std::string& text)
{
    std::string out;
    bool blank = false;
    for (size_t i = 0; i < text.size(); ++i) {
        // In UTF-8 a non-breaking space is the two bytes C2 A0. It counts as a blank, just like
        // any character isspace accepts.
        const bool nbsp = text.compare(i, 2, "\xC2\xA0") == 0;
        if (nbsp || std::isspace(static_cast<unsigned char>(text[i]))) {
            blank = true;
            // This skips the second byte of a non-breaking space; the loop increment skips the
            // first.
            i += nbsp ? 1 : 0;
            continue;
        }
        // A blank is written only between two words, so leading and trailing blanks vanish and a
        // run of any length becomes one space. For example, " a \n\n b " becomes "a b".
        if (blank && !out.empty())
            out += ' ';
        blank = false;
        out += text[i];
    }
    return out;
}

// The PDF's text in drawing order (a wrapped cell stays together), as words.
std::string pdfText(const std::string& path)
{
    // -raw keeps the text in content-stream order, so the lines of a wrapped cell stay together.
    // Error output is discarded.
    std::string command = "pdftotext -raw '" + path + "' - 2>/dev/null";
    // pclose is the deleter, so the pipe is closed on every return path.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string text;
    // If popen fails, the empty text makes every later find fail.
    if (!pipe)
        return text;
    std::array<char, 4096> buffer{};
    size_t n = 0;
    // Reads in 4096-byte chunks until fread returns zero at end of stream.
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0)
        text.append(buffer.data(), n);
    return words(text);
}

std::string pdfHeader(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    // The first eight bytes of a PDF hold its version marker. A shorter file leaves NUL characters
    // in the string, and the comparison then fails.
    std::string header(8, '\0');
    file.read(header.data(), 8);
    return header;
}

struct RenderCase {
    const char* report;
    std::vector<std::string> expected; // texts the PDF must hold
};

class Rendering : public test::ReportTest, public ::testing::WithParamInterface<RenderCase> {};

TEST_P(Rendering, producesAReadablePdf)
{
    // A missing pdftotext skips the test instead of failing it.
    if (std::system("pdftotext -v >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    auto db = test::catalogueDatabase();
    const auto farm = test::insertSampleFarm(*db);
    PrepareOptions options;
    options.decimalSeparator = ',';
    // The year id "14" comes before the farm id, the same argument order openReport uses
    // everywhere in these tests.
    const auto opened = openReport(*db, GetParam().report, "14", std::to_string(farm), options, test::sourceReports());
    ASSERT_EQ(opened.status, ReportStatus::Ready);
    test::TempDir dir;
    const std::string path = dir.file(std::string(GetParam().report) + ".pdf");
    writePdf(opened.document, path);
    if (const char* keep = std::getenv("AZOTRIX_KEEP_PDF"))
        std::filesystem::copy_file(path, std::filesystem::path(keep) / (std::string(GetParam().report) + ".pdf"),
                                   std::filesystem::copy_options::overwrite_existing);
    EXPECT_EQ(pdfHeader(path), "%PDF-1.7");
    const std::string text = pdfText(path);
    // The first page's footer shows the total page count, so this checks the count as well as the
    // footer.
    const std::string pages = "Strona 1 z " + std::to_string(opened.document.pages.size());
    EXPECT_NE(text.find(pages), std::string::npos) << text;
    for (const auto& expected : GetParam().expected)
        EXPECT_NE(text.find(words(expected)), std::string::npos) << "missing \"" << expected << "\" in\n" << text;
}

// Each instance is named after its report. The register figures are products of the sample's 20
// t/ha on 4.25 ha: P2O5 3 kg/t gives 60,00 per ha and 255,00 in all, K2O 7 gives 140,00 and
// 595,00, MgO 1.5 gives 30,00 and 127,50, and CaO 4 gives 80,00 and 340,00.
INSTANTIATE_TEST_SUITE_P(
    Reports, Rendering,
    ::testing::Values(
        RenderCase{"title", {"PLAN NAWOŻENIA", "Jan Kowalski", "061234567", "2023-2024", "7,75"}},
        RenderCase{"ObrotStada", {"OBRÓT STADA", "Krowy", "RAZEM", "20,00", "1 356,00"}},
        RenderCase{"plan", {"PLAN NAWOZOWY (pełny)", "Nr gospodarstwa: 061234567", "0612/45, 0612/46", "622,1", "4,25"}},
        RenderCase{"Rejestr", {"REJESTR NAWOŻENIA", "0612/47", "180,00", "Obornik bydlęcy", "Saletra amonowa 34", "7,75"}},
        // Parcel A: 20 t/ha of solid manure on 4.25 ha; P2O5 3, K2O 7, MgO 1.5, CaO 4 kg/t.
        RenderCase{"Rejestr_F", {"REJESTR NAWOŻENIA FOSFOREM", "0612/101/3", "Obornik bydlęcy (3,00 kg/t)", "60,00",
                                 "24,00", "40,00", "255,00", "03.2024 P"}},
        RenderCase{"Rejestr_P", {"POTASEM", "140,00", "56,00", "70,00", "595,00"}},
        RenderCase{"Rejestr_M", {"MAGNEZEM", "30,00", "15,00", "75,00", "127,50"}},
        RenderCase{"Rejestr_W", {"WAPNOWANIA", "0612/47", "1 500,00", "6 375,00", "80,00", "56,00", "3,73", "340,00"}},
        RenderCase{"Raport_PZS", {"OBRÓT NAWOZAMI", "Obornik bydlęcy", "Saletra amonowa 34", "Agro-Hurt", "120,00"}},
        RenderCase{"Plita", {"Obiekty do gromadzenia", "45,83", "Obliczenia dokonano bez podziału"}},
        RenderCase{"Umowa", {"UMOWA ZBYCIA NAWOZU NATURALNEGO", "12/2024", "PIOTR NOWAK", "Obornik bydlęcy", "150,00",
                             "Umowę spisano w dwóch egzemplarzach"}}),
    [](const auto& info) { return std::string(info.param.report); });

} // namespace

namespace {

// Every report of the demo farm of a new installation (raw input rows; computed columns may be empty).
class DemoFarmRendering : public test::ReportTest, public ::testing::WithParamInterface<RenderCase> {};

TEST_P(DemoFarmRendering, producesEachReport)
{
    if (std::system("pdftotext -v >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    auto db = test::demoDatabase();
    // The farm and its year are read as text from the demo database, so each report uses the demo
    // farm's own year instead of a fixed 14.
    const auto farm = db->queryRow("select id, id_year from t_info order by id limit 1");
    ASSERT_TRUE(farm.has_value());
    PrepareOptions options;
    options.decimalSeparator = ',';
    const auto opened = openReport(*db, GetParam().report, farm->text("id_year"), farm->text("id"), options,
                                   test::sourceReports());
    ASSERT_EQ(opened.status, ReportStatus::Ready);
    test::TempDir dir;
    const std::string path = dir.file("demo.pdf");
    writePdf(opened.document, path);
    if (const char* keep = std::getenv("AZOTRIX_KEEP_PDF"))
        std::filesystem::copy_file(path, std::filesystem::path(keep) / ("demo-" + std::string(GetParam().report) + ".pdf"),
                                   std::filesystem::copy_options::overwrite_existing);
    const std::string text = pdfText(path);
    // Only the page footer and the listed texts are checked here, not the PDF header.
    EXPECT_NE(text.find("Strona 1 z " + std::to_string(opened.document.pages.size())), std::string::npos) << text;
    for (const auto& expected : GetParam().expected)
        EXPECT_NE(text.find(words(expected)), std::string::npos) << "missing \"" << expected << "\" in\n" << text;
}

INSTANTIATE_TEST_SUITE_P(
    Reports, DemoFarmRendering,
    ::testing::Values(RenderCase{"title", {"PLAN NAWOŻENIA", "Jan Przykładowy", "123456781", "60,00"}},
                      RenderCase{"ObrotStada", {"OBRÓT STADA", "Krowy (o wyd. mlecz. od 6 do 8 tys. l.)", "RAZEM"}},
                      RenderCase{"plan", {"PLAN NAWOZOWY (pełny)", "112/3, 113", "15,20", "60,00"}},
                      RenderCase{"Rejestr", {"REJESTR NAWOŻENIA", "112/3, 113", "Saletra amonowa 34", "RAZEM działek: 5"}},
                      RenderCase{"Rejestr_F", {"FOSFOREM", "201/2, 202"}},
                      RenderCase{"Rejestr_P", {"POTASEM", "98/1"}},
                      RenderCase{"Rejestr_M", {"MAGNEZEM", "140"}},
                      RenderCase{"Rejestr_W", {"WAPNOWANIA", "77"}},
                      RenderCase{"Raport_PZS", {"Obornik z obory płytkiej (Bydło mleczne)", "Polifoska NPK 6-20-30"}},
                      RenderCase{"Plita", {"Objętość zbiorników na gnojowicę na 6 miesięcy"}},
                      RenderCase{"Umowa", {"UMOWA ZBYCIA NAWOZU NATURALNEGO", "Piotr Zieliński", "60,00"}}),
    [](const auto& info) { return std::string(info.param.report); });

} // namespace
