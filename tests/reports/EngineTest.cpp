/*
 * Tests the report engine: formatValue turns a database value into text by a template's format and
 * a decimal separator, parseTemplate reads an XML template, prepareReport lays its bands out on
 * pages, and PdfFile or writePdf write the pages out. Each Engine test parses an inline template,
 * builds ReportData with rows(), prepares a Document and checks its pages' objects, their sizes
 * and positions, and their text. The error cases expect an Error whose message names the template,
 * the file and line, the font or the limit at fault. All Formats cases run through one
 * parameterized test and are named by their name field.
 */
#include "reports/Document.h"
#include "reports/Fonts.h"

#include "ReportTestSupport.h"
#include "db/Error.h"

#include <QFont>
#include <QFontInfo>

#include <chrono>
#include <fstream>
#include <limits>

using namespace azotrix;
using namespace azotrix::reports;

namespace {

// One formatting case: name becomes the generated test's name through the lambda at the end of
// INSTANTIATE_TEST_SUITE_P, and expected is the exact text formatValue must return.
struct FormatCase {
    const char* name;
    db::Value value;
    const char* format;
    const char* expected;
};

class Formats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(Formats, formatsAsTheTemplateAsks)
{
    // Every case passes ',' as the decimal separator, so 12.0 with "#0.#0" must read "12,00", not
    // "12.00".
    EXPECT_EQ(formatValue(GetParam().value, GetParam().format, ','), GetParam().expected);
}

// Each case pins down one rule. 1.005 must round up to "1,01". -0.001 must print as "0,00" with no
// minus sign. Numeric text "4.5" is formatted like the number it holds, while other text passes
// through unchanged. Null gives an empty string. Thousands are split by a no-break space (U+00A0).
// Infinity prints as "∞" rather than as zero.
INSTANTIATE_TEST_SUITE_P(
    Values, Formats,
    ::testing::Values(FormatCase{"twoDecimalsAlways", 12.0, "#0.#0", "12,00"},
                      FormatCase{"halvesAwayFromZero", 1.005, "#0.#0", "1,01"},
                      FormatCase{"negativeZero", -0.001, "#0.#0", "0,00"},
                      FormatCase{"printfOneDecimal", 622.0625, "%2.1f", "622,1"},
                      FormatCase{"integerValue", std::int64_t{3}, "#0.#0", "3,00"},
                      FormatCase{"numericText", std::string("4.5"), "#0.#0", "4,50"},
                      FormatCase{"plainText", std::string("Pszenica"), "#0.#0", "Pszenica"},
                      FormatCase{"nullIsEmpty", db::Value{}, "#0.#0", ""},
                      FormatCase{"noFormat", 2.5, "", "2,5"},
                      FormatCase{"wholeNumber", 19.6, "#0", "20"},
                      FormatCase{"thousands", 1234567.891, "#,##0.00", "1\u00a0234\u00a0567,89"},
                      FormatCase{"percentSuffix", 64.5, "#0.#0%", "64,50%"},
                      FormatCase{"widestAllowedFormat", 1.5, "%20.20f", "1,50000000000000000000"},
                      FormatCase{"infinityIsNotZero", std::numeric_limits<double>::infinity(), "#0.#0", "∞"}),
    [](const auto& info) { return std::string(info.param.name); });

// Builds report input whose rows hold their values in the same order as columns; an empty values
// list gives a ReportData with columns and no rows.
ReportData rows(const std::vector<std::string>& columns, const std::vector<std::vector<db::Value>>& values)
{
    ReportData data;
    data.columns = columns;
    // One vector of column names is shared by every row through the shared_ptr, rather than each
    // row holding its own copy.
    auto shared = std::make_shared<std::vector<std::string>>(columns);
    for (const auto& v : values)
        data.rows.emplace_back(shared, v);
    return data;
}

class Engine : public test::ReportTest {};

TEST_F(Engine, bandsRepeatOnEveryPageAndCountPages)
{
    // Sixty 10 mm data rows must need exactly three pages. The title must appear on the first page
    // only, while the page header and column header repeat on every page. The summary must count
    // 60 rows and sum v to 60 × 1.5 = 90, printed "90,00".
    const auto report = parseTemplate(R"(<report name="t" margin="10">
        <pageHeader height="5"><text w="190" h="5">Nagłówek</text></pageHeader>
        <title height="10"><text w="190" h="10">Tytuł raz</text></title>
        <columnHeader height="5"><text w="190" h="5">Kolumny</text></columnHeader>
        <data height="10"><cells widths="20 170"><cell>[Line]</cell><cell>[name]</cell></cells></data>
        <summary height="5"><text w="190" h="5">Razem [COUNT] szt., [SUM(v)|#0.#0]</text></summary>
        <pageFooter height="5"><text w="190" h="5">Strona [Page] z [TotalPages]</text></pageFooter>
      </report>)", "t");
    std::vector<std::vector<db::Value>> values;
    // Each row is {"wiersz N", 1.5}, so the last row's name, "wiersz 60", must land on the last
    // page.
    for (int i = 0; i < 60; ++i)
        values.push_back({std::string("wiersz ") + std::to_string(i + 1), 1.5});
    const Document doc = prepareReport(report, rows({"name", "v"}, values));
    ASSERT_EQ(doc.pages.size(), 3u);
    const std::string first = doc.pages[0].text(), last = doc.pages[2].text();
    EXPECT_NE(first.find("Tytuł raz"), std::string::npos);
    EXPECT_EQ(last.find("Tytuł raz"), std::string::npos);
    for (const auto& page : doc.pages) {
        EXPECT_NE(page.text().find("Nagłówek"), std::string::npos);
        EXPECT_NE(page.text().find("Kolumny"), std::string::npos);
    }
    EXPECT_NE(first.find("Strona 1 z 3"), std::string::npos);
    EXPECT_NE(last.find("Strona 3 z 3"), std::string::npos);
    EXPECT_NE(last.find("Razem 60 szt., 90,00"), std::string::npos);
    EXPECT_NE(last.find("wiersz 60"), std::string::npos);
}

TEST_F(Engine, dataBandGrowsToItsTallestCell)
{
    // Two 20 mm cells with a 5 mm band height: the long text cannot fit in one 5 mm line and must
    // wrap.
    const auto report = parseTemplate(R"(<report name="t">
        <data height="5"><cells widths="20 20"><cell>[a]</cell><cell>[b]</cell></cells></data></report>)", "t");
    const std::string longText = "bardzo długi tekst, który musi zawinąć się w kilka wierszy komórki tabeli";
    const Document doc = prepareReport(report, rows({"a", "b"}, {{std::string("x"), longText}, {std::string("y"), std::string("z")}}));
    const auto& objects = doc.pages.at(0).objects;
    // Two rows of two cells each: objects 0 and 1 are the first row, and objects 2 and 3 are the
    // second.
    ASSERT_EQ(objects.size(), 4u);
    EXPECT_GT(objects[1].h, 10.0);
    EXPECT_DOUBLE_EQ(objects[0].h, objects[1].h); // the neighbour stretches with it
    // The second row must start exactly where the grown first row ends, and it keeps the band's
    // own 5 mm height.
    EXPECT_DOUBLE_EQ(objects[2].y, objects[0].y + objects[0].h);
    EXPECT_DOUBLE_EQ(objects[2].h, 5.0);
}

TEST_F(Engine, conditionsChooseObjectsAndHighlights)
{
    // The third row has v = 0 and is dropped by the band's visible condition, so it yields no
    // objects. Row (a, 180) yields "A:180" and a highlighted value, and row (b, 5) yields "B:5"
    // and a value that is not highlighted: four objects in all.
    const auto report = parseTemplate(R"(<report name="t">
        <data height="5" visible="[v] != 0">
          <text w="50" visible="[kind] = 'a'">A:[v]</text>
          <text x="50" w="50" visible="[kind] != 'a'">B:[v]</text>
          <text x="100" w="50" highlight="[v] &gt; 170 and [kind] = 'a'">[v]</text>
        </data></report>)", "t");
    const Document doc = prepareReport(report, rows({"kind", "v"}, {{std::string("a"), 180.0}, {std::string("b"), 5.0},
                                                                     {std::string("a"), 0.0}}));
    const auto& objects = doc.pages.at(0).objects;
    ASSERT_EQ(objects.size(), 4u);
    EXPECT_EQ(objects[0].runs.at(0).text, "A:180");
    EXPECT_TRUE(objects[1].highlighted);
    EXPECT_EQ(objects[2].runs.at(0).text, "B:5");
    EXPECT_FALSE(objects[3].highlighted);
}

TEST_F(Engine, unknownColumnIsReportedWithTheTemplateName)
{
    // The only data column is "a", so [brak] is unknown, and the error must name both the column
    // and the template name "plan".
    const auto report = parseTemplate(R"(<report name="plan"><data><text w="10">[brak]</text></data></report>)", "plan");
    try {
        prepareReport(report, rows({"a"}, {{1.0}}));
        FAIL();
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("brak"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("plan"), std::string::npos);
    }
}

TEST_F(Engine, missingFontIsNamedInsteadOfReplaced)
{
    // No font of this family is expected to be installed; the engine must fail and name the family
    // instead of drawing the text in another font.
    const auto report = parseTemplate(
        R"(<report name="t" font="Czcionka Nieistniejąca"><data><text w="10">x</text></data></report>)", "t");
    try {
        prepareReport(report, rows({"a"}, {{1.0}}));
        FAIL();
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("Czcionka Nieistniejąca"), std::string::npos) << e.what();
    }
}

TEST_F(Engine, templateFontsAreTheFamiliesTheyName)
{
    const auto report = parseTemplate(R"(<report name="t" font="DejaVu Sans Condensed"><data>
        <text w="10" font="DejaVu Serif Condensed">x</text></data></report>)", "t");
    // After requireFonts, Qt must resolve each named family to itself in both regular and bold.
    // QFontInfo reports the family actually matched, so any fallback font would show up as a
    // different name.
    requireFonts(*report);
    for (const char* family : {"DejaVu Sans Condensed", "DejaVu Serif Condensed"})
        for (bool bold : {false, true}) {
            QFont font{QString::fromLatin1(family)};
            font.setBold(bold);
            EXPECT_EQ(QFontInfo(font).family().toStdString(), family) << (bold ? "bold" : "regular");
        }
}

TEST_F(Engine, brokenTemplateNamesFileAndLine)
{
    try {
        // The third line holds the unknown element <nieznany/>, and the message must cite the name
        // passed in along with "(wiersz 3)".
        parseTemplate("<report>\n<data>\n<nieznany/>\n</data></report>", "reports/x.xml");
        FAIL();
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("reports/x.xml (wiersz 3)"), std::string::npos) << e.what();
    }
}

TEST(FormatBounds, formatsWiderOrMorePreciseThanTwentyAreRefusedAtOnce)
{
    // Each format exceeds the limit of 20 in width or precision, including huge or INT_MAX values.
    // Each must be refused as a Rule error within one second, so the refusal cannot depend on
    // first producing output that wide.
    for (const char* format : {"%999999999.999999999f", "%2.2147483647f", "%21.1f", "%2.21f", "#0.000000000000000000000"}) {
        const auto started = std::chrono::steady_clock::now();
        try {
            formatValue(1.0, format, ',');
            ADD_FAILURE() << format;
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), Error::Kind::Rule);
            EXPECT_NE(std::string(e.what()).find("najwyżej 20"), std::string::npos) << e.what();
        }
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1)) << format;
    }
}

TEST_F(Engine, anUnfinishedPdfLeavesThePreviousFileAndNoTemporaryFile)
{
    test::TempDir dir;
    const std::string path = dir.file("r.pdf");
    test::writeFile(path, "previous");
    const auto report = parseTemplate(R"(<report name="t"><data height="5"><text w="50" h="5">[a]</text></data></report>)", "t");
    const Document document = prepareReport(report, rows({"a"}, {{std::int64_t{1}}}));
    {
        // The PdfFile is destroyed without being finished. The earlier file content must survive,
        // and the folder must still hold only that one file.
        PdfFile file(path, "t");
        file.add(document);
    } // abandoned, as when an error ends the export
    std::ifstream in(path);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), "previous");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
    // A complete write then replaces the old content, and the file must begin with the PDF header
    // "%PDF-1.7".
    writePdf(document, path);
    std::ifstream done(path, std::ios::binary);
    std::string head(8, '\0');
    done.read(head.data(), 8);
    EXPECT_EQ(head, "%PDF-1.7");
}

// The bottom of the body: the page height less the bottom margin and the page footer.
double bodyBottom(const Page& page, double footer) { return page.heightMm() - 10 - footer; }

TEST_F(Engine, aTextTallerThanItsBoxGrowsAndPushesWhatFollowsDown)
{
    // The second text starts at y = 6, 1 mm below the first box's bottom edge at 0 + 5. When the
    // long text grows past 15 mm, the second text must move down so that the same 1 mm gap
    // remains.
    const auto report = parseTemplate(R"(<report name="t">
        <title height="12">
          <text x="0" y="0" w="40" h="5">[long]</text>
          <text x="0" y="6" w="40" h="5">następny akapit</text>
        </title></report>)", "t");
    const std::string longText = "Zbywający zobowiązuje się dostarczać nabywającemu nawóz naturalny w ilościach i terminach "
                                 "podanych w tabeli poniżej, po wcześniejszym ustaleniu terminu dostawy.";
    const Document doc = prepareReport(report, rows({"long"}, {{longText}}));
    const auto& objects = doc.pages.at(0).objects;
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_GT(objects[0].h, 15.0);
    EXPECT_NEAR(objects[1].y, objects[0].y + objects[0].h + 1.0, 1e-6); // the 1 mm gap is kept
    const std::string text = doc.pages[0].text();
    EXPECT_NE(text.find("terminu dostawy."), std::string::npos); // nothing cut off
}

TEST_F(Engine, wideNumbersShrinkToSixPointsAtMostAndThenWrap)
{
    // Both cells show 3816.22 at 8 pt with wrapping off. Text may shrink only down to 6 pt
    // (fontScale × 8 ≥ 6). The 14 mm cell fits at that size on one line, but the 9 mm cell does
    // not, so it must turn wrapping on and grow taller than 5 mm.
    const auto report = parseTemplate(R"(<report name="t">
        <data height="5"><cells widths="14 9"><cell wrap="false" size="8">[a|#,##0.00]</cell><cell wrap="false" size="8">[a|#,##0.00]</cell></cells></data></report>)", "t");
    const Document doc = prepareReport(report, rows({"a"}, {{3816.22}}));
    const auto& objects = doc.pages.at(0).objects;
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_GE(objects[0].fontScale * 8, 6.0 - 1e-9);
    EXPECT_FALSE(objects[0].wrap); // 14 mm hold "3 816,22" at 6 pt or more
    EXPECT_GE(objects[1].fontScale * 8, 6.0 - 1e-9);
    EXPECT_TRUE(objects[1].wrap); // 9 mm do not: wrapped, never cut or smaller than 6 pt
    EXPECT_GT(objects[1].h, 5.0);
    EXPECT_EQ(objects[0].runs.front().text, "3\u00a0816,22");
}

TEST_F(Engine, groupStartsWithItsFirstRowAndGoesOnWithAContinuationMark)
{
    // Fifty-four rows form six groups of nine. Only the very first row carries name "Firma", yet
    // the page header prints [name] on every page, so page bands must read the first row. Every
    // row has a non-empty n, so every data band is shown.
    const auto report = parseTemplate(R"(<report name="t">
        <pageHeader height="5"><text w="190" h="5">[name]</text></pageHeader>
        <groupHeader height="8" key="g"><text w="190" h="8">Grupa [g]</text></groupHeader>
        <groupHeader height="5" key="g"><text w="190" h="5">Podpis kolumn</text></groupHeader>
        <groupContinued height="5" key="g"><text w="190" h="5">cd. grupy [g]</text></groupContinued>
        <data height="10" visible="[n] != ''"><text w="190" h="10">[n]</text></data>
        <pageFooter height="5"><text w="190" h="5">Strona [Page]</text></pageFooter></report>)", "t");
    std::vector<std::vector<db::Value>> values;
    for (int g = 1; g <= 6; ++g)
        for (int n = 0; n < 9; ++n)
            values.push_back({g == 1 && n == 0 ? std::string("Firma") : std::string(), std::string("G") + std::to_string(g),
                              std::string("wiersz ") + std::to_string(g) + "." + std::to_string(n)});
    const Document doc = prepareReport(report, rows({"name", "g", "n"}, values));
    ASSERT_GT(doc.pages.size(), 1u);
    for (size_t p = 0; p < doc.pages.size(); ++p) {
        const auto& objects = doc.pages[p].objects;
        EXPECT_EQ(objects.front().runs.front().text, "Firma") << "page " << p + 1; // page bands read the first row
        // The last body object of a page is a data row, never a group's header or caption.
        const std::string last = objects[objects.size() - 2].runs.front().text;
        EXPECT_EQ(last.rfind("wiersz", 0), 0u) << "page " << p + 1 << " ends with " << last;
        if (p > 0) {
            // Object 0 on later pages is the page header, so object 1 is where the body starts,
            // with either a new group's header or the continuation mark.
            const std::string first = objects[1].runs.front().text;
            EXPECT_TRUE(first.rfind("Grupa", 0) == 0 || first.rfind("cd. grupy G", 0) == 0) << first;
        }
    }
    EXPECT_NE(doc.text().find("cd. grupy G"), std::string::npos);
}

TEST_F(Engine, aRowTallerThanAPageIsSplitAcrossPages)
{
    // One cell holds 900 numbers of the form "1200/k", which is far taller than a page, so the
    // engine must split the row across pages instead of cutting it.
    const auto report = parseTemplate(R"(<report name="t">
        <data height="5"><cells widths="20 40"><cell>[a]</cell><cell>[b]</cell></cells></data>
        <pageFooter height="5"><text w="190" h="5">Strona [Page]</text></pageFooter></report>)", "t");
    std::string numbers;
    for (int k = 0; k < 900; ++k)
        numbers += (k ? ", " : "") + std::to_string(1200) + "/" + std::to_string(k);
    const Document doc = prepareReport(report, rows({"a", "b"}, {{std::string("D1"), numbers}, {std::string("D2"), std::string("x")}}));
    ASSERT_GT(doc.pages.size(), 2u);
    std::string printed;
    for (const auto& page : doc.pages)
        for (const auto& o : page.objects) {
            // No object may reach below the page height less the 10 mm bottom margin, which is
            // bodyBottom plus the 5 mm footer.
            EXPECT_LE(o.y + o.h, bodyBottom(page, 5) + 5 + 1e-6);
            // Objects at x = 30 mm are taken as the pieces of the second cell, and their runs are
            // joined in page order.
            if (std::abs(o.x - 30) < 1e-6)
                for (const auto& run : o.runs)
                    printed += run.text + " ";
        }
    // Every cadastral number is printed once, in order.
    std::string joined;
    for (const char c : printed)
        if (c != ' ')
            joined += c;
    std::string expected;
    for (const char c : numbers)
        if (c != ' ')
            expected += c;
    EXPECT_EQ(joined.substr(0, expected.size()), expected);
    EXPECT_NE(doc.pages.back().text().find("D2"), std::string::npos);
}

} // namespace
