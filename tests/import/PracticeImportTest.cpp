/*
 * Tests the practice import. readPracticeFile reads a semicolon-separated file into lines, each
 * with parcel, kind, date, crop and term, plus problems tagged with line numbers. assignFertilizer
 * and removeLines edit the read lines by index. loadPractice then writes the lines of one kind as
 * natural-fertilizer doses and recalculates the stocks. The farm number comes from fixed positions
 * in the file name and is checked against the farm.
 */
#include "ImportTestFiles.h"
#include "plan/PlanFixture.h"

#include "db/Error.h"
#include "import/PracticeImport.h"

#include <gtest/gtest.h>

namespace azotrix::import {
namespace {

// A practice line: designation at 3, solid date at 10, kind at 12, liquid date at 13, crop at 14.
std::string line(const std::string& parcel, const std::string& kind, const std::string& solidDate,
                 const std::string& liquidDate, const std::string& crop = "Pszenica")
{
    return "a;b;c;" + parcel + ";e;f;g;h;i;j;" + solidDate + ";l;" + kind + ";" + liquidDate + ";" + crop + "\r\n";
}
const std::string kHeader = "c0;c1;c2;dzialka;c4;c5;c6;c7;c8;c9;data_st;c11;rodzaj;data_pl;uprawa\r\n";
const std::string kName = "praktyka__123456781.csv"; // characters 11..19 carry the farm number

class PracticeImportTest : public test::PlanFixture {
protected:
    void SetUp() override
    {
        PlanFixture::SetUp();
        db->exec("update t_info set code_firm = '123456781' where id = ?1", {farm});
    }
    // Every body is written under kName, so the name always carries this farm's number.
    PracticeFile read(const std::string& body) { return readPracticeFile(test::writeFile(dir, kName, body)); }
    test::TempDir dir;
};

TEST_F(PracticeImportTest, KindChoosesDateColumnAndCodeAndDateGivesTerm)
{
    // Kind 2 takes its date from the solid column and kind 1 from the liquid one, and the other
    // date is ignored even when valid. 15.09.2024 with kind 2 gives E_OBR and term 1, while
    // 15.03.2025 with kind 1 gives E_OPN and term 2. Windows-1250 crop text becomes UTF-8, and no
    // line is complete before a fertilizer is assigned.
    const auto file = read(kHeader + line("A", "2", "15.09.2024", "01.01.2000", test::kLakaCp1250) +
                           line("B", "1", "01.01.2000", "15.03.2025"));
    ASSERT_TRUE(file.problems.empty()) << describe(file.problems);
    ASSERT_EQ(file.lines.size(), 2u);
    struct Expected {
        std::string parcel, date, kindCode, crop;
        std::int64_t kind, term;
    } expected[] = {{"A", "15.09.2024", "E_OBR", test::kLakaUtf8, 2, 1}, {"B", "15.03.2025", "E_OPN", "Pszenica", 1, 2}};
    for (std::size_t i = 0; i < 2; ++i) {
        const auto& l = file.lines[i];
        EXPECT_EQ(l.parcel, expected[i].parcel);
        EXPECT_EQ(l.date, expected[i].date);
        EXPECT_EQ(l.kindCode, expected[i].kindCode);
        EXPECT_EQ(l.crop, expected[i].crop);
        EXPECT_EQ(l.kind, expected[i].kind);
        EXPECT_EQ(l.term, expected[i].term);
        EXPECT_FALSE(l.complete());
    }
}

TEST_F(PracticeImportTest, UnreadableLinesAreProblems)
{
    struct Case {
        const char* name;
        std::string body;
        std::size_t problemLine;
    } cases[] = {
        {"date", kHeader + line("A", "1", "", "31.02.2025"), 2},
        {"kind", kHeader + line("A", "1", "", "01.03.2025") + line("B", "x", "", "01.03.2025"), 3},
        {"short line", kHeader + "a;b;c\r\n", 2},
        {"short header", "a;b\r\n" + line("A", "1", "", "01.03.2025"), 1},
    };
    for (const auto& c : cases) {
        const auto file = read(c.body);
        ASSERT_EQ(file.problems.size(), 1u) << c.name;
        EXPECT_EQ(file.problems[0].line, c.problemLine) << c.name;
    }
}

TEST_F(PracticeImportTest, FileNameCarriesTheFarmNumber)
{
    EXPECT_EQ(practiceFileFarmNumber("/d/" + kName), "123456781");
    EXPECT_NO_THROW(checkPracticeFileFarm(*db, farm, "/d/" + kName));
    // A name with the number at its start, instead of at the fixed positions, is refused.
    EXPECT_THROW(checkPracticeFileFarm(*db, farm, "/d/123456781_praktyka.csv"), Error);
}

TEST_F(PracticeImportTest, AssignAndRemoveWorkOnTheSelectedLines)
{
    auto lines = read(kHeader + line("A", "1", "", "01.03.2025") + line("B", "1", "", "02.03.2025") +
                      line("C", "1", "", "03.03.2025") + line("D", "1", "", "04.03.2025"))
                     .lines;
    // Doses accept a decimal comma or a dot. With no fertilizer, only the dose is set and
    // fertilizer stays 0. A dose that is not a number throws.
    assignFertilizer(lines, {0, 2}, 1204, "12,5");
    assignFertilizer(lines, {1}, std::nullopt, "12.5");
    EXPECT_EQ(lines[0].fertilizer, 1204);
    EXPECT_DOUBLE_EQ(lines[0].dose, 12.5);
    EXPECT_DOUBLE_EQ(lines[1].dose, 12.5);
    EXPECT_EQ(lines[1].fertilizer, 0);
    EXPECT_TRUE(lines[0].complete());
    EXPECT_THROW(assignFertilizer(lines, {3}, 1204, "dużo"), Error);

    // Indices refer to the list before removal and may repeat or come in any order. {2, 0, 2}
    // removes A and C, leaving B and D, and {1} then removes D.
    removeLines(lines, {2, 0, 2});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].parcel, "B");
    removeLines(lines, {1});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].parcel, "B");
}

TEST_F(PracticeImportTest, LoadsTheChosenKindAndRecalculates)
{
    natural(1204, {{"name", "Gnojówka"}, {"col_natural", 100.0}, {"id_group_ob_przed", 4}});
    natural(1103, {{"name", "Obornik"}, {"col_natural", 100.0}, {"id_group_ob_przed", 3}});
    const auto a = parcel({{"rol_dz", "A"}, {"pow_h", 2.0}, {"pow_h_real", 2.0}});
    auto lines = read(kHeader + line("A", "1", "", "15.03.2025") + line("A", "2", "15.09.2024", "") +
                      line("ZZ", "1", "", "16.03.2025") + line("A", "1", "", "17.03.2025"))
                     .lines;
    assignFertilizer(lines, {0, 1, 2}, 1204, "10");

    // Fertilizers are offered per kind: 1204, set up with id_group_ob_przed 4, for liquid, and
    // 1103, set up with 3, for solid.
    EXPECT_EQ(naturalFertilizersFor(*db, farm, year, PracticeKind::Liquid).size(), 1u);
    EXPECT_EQ(naturalFertilizersFor(*db, farm, year, PracticeKind::Solid).at(0).id, 1103);

    // Only the three kind 1 lines load. ZZ matches no parcel, so it is reported in unmatched and
    // still stored with parcel 0. The line without a fertilizer is stored with fertilizer and dose
    // 0.
    const auto result = loadPractice(*db, farm, year, lines, PracticeKind::Liquid);
    EXPECT_EQ(result.inserted, 3);
    EXPECT_EQ(result.unmatched, std::vector<std::string>{"ZZ"});
    struct Entry {
        std::int64_t parcel;
        std::string date;
        std::int64_t term, fertilizer;
        double dose;
        std::int64_t fact;
        bool operator==(const Entry&) const = default;
    };
    std::vector<Entry> entries;
    for (const auto& r : db->query("select * from t_plan_nawozovy_natural_detail order by id"))
        entries.push_back({r.integer("id_plan_nawozovy"), r.text("data_add_natural"), r.integer("id_term"),
                           r.integer("id_naw_natural"), r.num("col_naw_natur_tn"), r.integer("chk_fact_data")});
    EXPECT_EQ(entries, (std::vector<Entry>{{a, "15.03.2025", 2, 1204, 10, 1},
                                           {0, "16.03.2025", 2, 1204, 10, 1},
                                           {a, "17.03.2025", 2, 0, 0, 1}}));
    EXPECT_DOUBLE_EQ(num("t_list_natural", "col_inv", 1204), 20); // 10 t/ha on 2 ha; the orphan counts nowhere
    // The stock of 100 drops by the 20 used on A.
    EXPECT_DOUBLE_EQ(num("t_list_natural", "saldo", 1204), 80);
    EXPECT_EQ(reportingPeriodLabel(*db, year), "Okres raportowania: 01.07.2024-30.06.2025");
}

} // namespace
} // namespace azotrix::import
