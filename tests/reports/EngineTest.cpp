#include "reports/Document.h"
#include "reports/Fonts.h"

#include "ReportTestSupport.h"
#include "db/Error.h"

#include <QFont>
#include <QFontInfo>

using namespace azotrix;
using namespace azotrix::reports;

namespace {

struct FormatCase {
    const char* name;
    db::Value value;
    const char* format;
    const char* expected;
};

class Formats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(Formats, formatsAsTheTemplateAsks)
{
    EXPECT_EQ(formatValue(GetParam().value, GetParam().format, ','), GetParam().expected);
}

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
                      FormatCase{"percentSuffix", 64.5, "#0.#0%", "64,50%"}),
    [](const auto& info) { return std::string(info.param.name); });

ReportData rows(const std::vector<std::string>& columns, const std::vector<std::vector<db::Value>>& values)
{
    ReportData data;
    data.columns = columns;
    auto shared = std::make_shared<std::vector<std::string>>(columns);
    for (const auto& v : values)
        data.rows.emplace_back(shared, v);
    return data;
}

class Engine : public test::ReportTest {};

TEST_F(Engine, bandsRepeatOnEveryPageAndCountPages)
{
    const auto report = parseTemplate(R"(<report name="t" margin="10">
        <pageHeader height="5"><text w="190" h="5">Nagłówek</text></pageHeader>
        <title height="10"><text w="190" h="10">Tytuł raz</text></title>
        <columnHeader height="5"><text w="190" h="5">Kolumny</text></columnHeader>
        <data height="10"><cells widths="20 170"><cell>[Line]</cell><cell>[name]</cell></cells></data>
        <summary height="5"><text w="190" h="5">Razem [COUNT] szt., [SUM(v)|#0.#0]</text></summary>
        <pageFooter height="5"><text w="190" h="5">Strona [Page] z [TotalPages]</text></pageFooter>
      </report>)", "t");
    std::vector<std::vector<db::Value>> values;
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
    const auto report = parseTemplate(R"(<report name="t">
        <data height="5"><cells widths="20 20"><cell>[a]</cell><cell>[b]</cell></cells></data></report>)", "t");
    const std::string longText = "bardzo długi tekst, który musi zawinąć się w kilka wierszy komórki tabeli";
    const Document doc = prepareReport(report, rows({"a", "b"}, {{std::string("x"), longText}, {std::string("y"), std::string("z")}}));
    const auto& objects = doc.pages.at(0).objects;
    ASSERT_EQ(objects.size(), 4u);
    EXPECT_GT(objects[1].h, 10.0);
    EXPECT_DOUBLE_EQ(objects[0].h, objects[1].h); // the neighbour stretches with it
    EXPECT_DOUBLE_EQ(objects[2].y, objects[0].y + objects[0].h);
    EXPECT_DOUBLE_EQ(objects[2].h, 5.0);
}

TEST_F(Engine, conditionsChooseObjectsAndHighlights)
{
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
        parseTemplate("<report>\n<data>\n<nieznany/>\n</data></report>", "reports/x.xml");
        FAIL();
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("reports/x.xml (wiersz 3)"), std::string::npos) << e.what();
    }
}

} // namespace
