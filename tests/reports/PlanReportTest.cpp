#include "reports/Runner.h"

#include "ReportTestSupport.h"
#include "SampleFarm.h"

#include <algorithm>
#include <sstream>

using namespace azotrix;
using namespace azotrix::reports;

namespace {

class PlanReport : public test::ReportTest {
protected:
    std::unique_ptr<db::Database> db = test::catalogueDatabase();

    OpenedReport open(std::int64_t yearId)
    {
        const auto farm = test::insertSampleFarm(*db, yearId);
        PrepareOptions options;
        options.reportDate = "12.12.2026";
        options.decimalSeparator = ',';
        return openReport(*db, "plan", std::to_string(yearId), std::to_string(farm), options, test::sourceReports());
    }

    // The texts of the objects whose left edge is at `x` (mm) on the first page, top to bottom.
    static std::vector<std::string> column(const Page& page, double x)
    {
        std::vector<std::pair<double, std::string>> cells;
        for (const auto& o : page.objects)
            // rows and footer only: below the title, captions and column numbers, above the page footer
            if (std::abs(o.x - x) < 0.01 && !o.runs.empty() && o.object->stretch && o.y > 10 + 4.4 + 14 + 44 - 0.01
                && o.y < 195)
                cells.emplace_back(o.y, o.runs.front().text);
        std::sort(cells.begin(), cells.end());
        std::vector<std::string> result;
        for (auto& c : cells)
            result.push_back(c.second);
        return result;
    }
};

TEST_F(PlanReport, negativePermittedDoseShowsZeroWhileTheTotalSubtractsIt)
{
    const auto opened = open(14); // 18 columns
    ASSERT_EQ(opened.status, ReportStatus::Ready);
    const Page& page = opened.document.pages.at(0);
    // Variant B: column 7 (permitted N per ha) starts at 10 + 132.8 mm, column 13 (N per parcel) 72 mm further.
    const auto perHa = column(page, 10 + 132.8);
    const auto perParcel = column(page, 10 + 132.8 + 72);
    ASSERT_GE(perHa.size(), 3u);
    EXPECT_EQ(perHa[0], "120,25");
    EXPECT_EQ(perHa[1], "0,00");   // parcel B, Field_6 = -12
    EXPECT_EQ(perHa[2], "90,00");
    ASSERT_GE(perParcel.size(), 4u);
    EXPECT_EQ(perParcel[1], "0,00");
    // 4.25 * 120.25 - 2 * 12 + 1.5 * 90 = 622.0625, with the mark of the footnote that explains it
    EXPECT_EQ(perParcel.back(), "622,1¹");
    EXPECT_NE(opened.document.text().find("w sumie odejmowane"), std::string::npos);
    // Three parcels give 3 under column 1 of the footer.
    EXPECT_EQ(column(page, 10).back(), "3");
    EXPECT_EQ(column(page, 10 + 7.6 + 26.2).back(), "7,75");
}

TEST_F(PlanReport, yearThirteenChoosesTheNineteenColumnVariant)
{
    const auto a = open(13);
    const auto b = open(14);
    ASSERT_EQ(a.status, ReportStatus::Ready);
    const std::string textA = a.document.text(), textB = b.document.text();
    const std::string field2 = "Dawka azotu z obliczeń Planu nawozowego (kgN/ha)";
    EXPECT_NE(textA.find(field2), std::string::npos);
    EXPECT_EQ(textB.find(field2), std::string::npos);
    EXPECT_NE(textA.find("\n19\n"), std::string::npos);
    EXPECT_EQ(textB.find("\n19\n"), std::string::npos);
    EXPECT_NE(textB.find("\n18\n"), std::string::npos);
    EXPECT_NE(textA.find("Rok gospodarczy: 2022-2023"), std::string::npos);
    EXPECT_NE(textB.find("Rok gospodarczy: 2023-2024"), std::string::npos);
    EXPECT_NE(textB.find("Strona 1 z 1"), std::string::npos);
    EXPECT_NE(textB.find("12.12.2026"), std::string::npos);
}

} // namespace
