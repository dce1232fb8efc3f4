/*
 * Tests the herd-register import. computeMovements turns register lines into per-animal movements
 * by animal type within a period, and records each line it cannot place with a reason. summarize
 * folds the movements into one row per type using the database, while typeMove and applyMove shift
 * one type's movements to another type. loadHerd stores the summary for a farm, and herdPeriod
 * derives the period from an economic year. The fixture sets the farm's number to the one the
 * register lines carry, and loadHerd refuses a file carrying another number.
 */
#include "ImportTestFiles.h"
#include "plan/PlanFixture.h"

#include "db/Error.h"
#include "import/HerdImport.h"

#include <gtest/gtest.h>

namespace azotrix::import {
namespace {

// The ages and dates in the cases below are read against these two bounds.
const HerdPeriod k2024July{"2022-07-01", "2023-06-30"}; // economic year 2024, "lipca"

RegisterLine animal(const std::string& id, const std::string& born, const std::string& arrived, const std::string& left,
                    const std::string& sex, const std::string& breed, const std::string& species = "bydło")
{
    // The static counter gives every line a distinct number, starting at 2 and shared by all tests
    // in this file. The numbers therefore depend on the order in which animal is called.
    static std::size_t line = 1;
    // The farm number matches the code the fixtures store in t_info. Species defaults to bydło,
    // and owce is skipped as another species.
    return RegisterLine{++line, "1", "123456781", id, species, arrived, left, sex, breed, born};
}

// These are the movement fields a case compares. marks checks the two totals separately.
struct Marks {
    std::int64_t type;
    int stan_na_pocz, pr_z_zakup, pr_z_przek, roz_przek, roz_sprzed, stan_na_kon;
    bool operator==(const Marks&) const = default;
};
std::vector<Marks> marks(const HerdComputation& c)
{
    std::vector<Marks> all;
    for (const auto& m : c.movements) {
        // For every movement, pr_razem must equal pr_z_zakup plus pr_z_przek, and roz_razem must
        // equal roz_przek plus roz_sprzed.
        EXPECT_EQ(m.pr_razem, m.pr_z_zakup + m.pr_z_przek);
        EXPECT_EQ(m.roz_razem, m.roz_przek + m.roz_sprzed);
        all.push_back({m.type, m.stan_na_pocz, m.pr_z_zakup, m.pr_z_przek, m.roz_przek, m.roz_sprzed, m.stan_na_kon});
    }
    return all;
}

// Each case is a single animal, and its list holds one entry per type it passes through, in order.
// An animal that grows into another type leaves one type by roz_przek and enters the next by
// pr_z_przek, so only the last entry carries stan_na_kon or a sale. PL1 is in type 7 at the start,
// then passes through 6 and ends in 5. PL3 and PL4 arrive after the start, so they enter by
// pr_z_zakup instead of stan_na_pocz.
TEST(HerdMovements, PathsAndMarks)
{
    struct Case {
        const char* name;
        RegisterLine line;
        std::vector<Marks> expected;
    } cases[] = {
        {"dairy heifer born 2021-12-01 grows through 7, 6, 5", animal("PL1", "2021-12-01", "2021-12-01", "", "XX", "HO"),
         {{7, 1, 0, 0, 1, 0, 0}, {6, 0, 0, 1, 1, 0, 0}, {5, 0, 0, 1, 0, 0, 1}}},
        {"beef cow sold during the period", animal("PL2", "2015-01-01", "2016-01-01", "2023-01-10", "XX", "LM"),
         {{104, 1, 0, 0, 0, 1, 0}}},
        {"female calf arriving 3 days after birth late in the period",
         animal("PL3", "2023-01-05", "2023-01-08", "", "XX", "HO"), {{10, 0, 1, 0, 0, 0, 1}}},
        {"dairy heifer of 600 days arriving and leaving within type 5",
         animal("PL4", "2021-01-01", "2022-08-24", "2022-12-01", "XX", "ZR"), {{5, 0, 1, 0, 0, 1, 0}}},
        {"bull on the farm all period", animal("PL5", "2019-01-01", "2019-02-01", "", "XY", "HO"), {{1, 1, 0, 0, 0, 0, 1}}},
        {"beef bull calf of 180 days grows through 112, 111, 110", animal("PL6", "2022-01-01", "2022-01-01", "", "XY", "CH"),
         {{112, 1, 0, 0, 1, 0, 0}, {111, 0, 0, 1, 1, 0, 0}, {110, 0, 0, 1, 0, 0, 1}}},
    };
    for (const auto& c : cases) {
        RegisterFile file;
        file.lines.push_back(c.line);
        const auto computed = computeMovements(file, k2024July);
        EXPECT_EQ(marks(computed), c.expected) << c.name;
        // The ternary indexes skipped only when it has an entry.
        EXPECT_TRUE(computed.skipped.empty()) << c.name << ": " << (computed.skipped.empty() ? "" : computed.skipped[0].reason);
    }
}

// Each line fails one check in turn: species owce, empty sex, arrival 2023-07-01 after the period
// end, departure 2022-03-01 before its start, an arrival written 01.01.2021, and sex X. Skipped
// lines keep file order and yield no movements. Reasons are matched by prefix only.
TEST(HerdMovements, SkippedLinesSayWhy)
{
    RegisterFile file;
    file.lines = {animal("S1", "2020-01-01", "2020-01-01", "", "XX", "HO", "owce"),
                  animal("S2", "2020-01-01", "2020-01-01", "", "", "HO"),
                  animal("S3", "2020-01-01", "2023-07-01", "", "XX", "HO"),
                  animal("S4", "2020-01-01", "2020-01-01", "2022-03-01", "XX", "HO"),
                  animal("S5", "2020-01-01", "01.01.2021", "", "XX", "HO"),
                  animal("S6", "2020-01-01", "2020-01-01", "", "X", "HO")};
    const auto computed = computeMovements(file, k2024July);
    EXPECT_TRUE(computed.movements.empty());
    ASSERT_EQ(computed.skipped.size(), 6u);
    const char* reasons[] = {"inny gatunek", "brak płci", "przybycie po końcu okresu", "wyjście przed początkiem okresu",
                             "nieczytelna data", "nieznana płeć"};
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_TRUE(computed.skipped[i].reason.starts_with(reasons[i])) << computed.skipped[i].reason;
}

class HerdImportTest : public test::PlanFixture {
protected:
    void SetUp() override
    {
        PlanFixture::SetUp();
        db->exec("update t_info set code_firm = '123456781' where id = ?1", {farm});
    }
    test::TempDir dir;
};

// Variant 0 of 2024 runs July 2022 to June 2023. Variant 1 of 2025 runs March 2023 to February
// 2024 and ends on the 29th, following the leap year.
TEST_F(HerdImportTest, PeriodsOfTheEconomicYear)
{
    const auto y2024 = db::toInteger(db->scalar("select id from t_year where year = '2024'"));
    const auto y2025 = db::toInteger(db->scalar("select id from t_year where year = '2025'"));
    EXPECT_EQ(herdPeriod(*db, y2024, 0).begin, "2022-07-01");
    EXPECT_EQ(herdPeriod(*db, y2024, 0).end, "2023-06-30");
    EXPECT_EQ(herdPeriod(*db, y2025, 1).begin, "2023-03-01");
    EXPECT_EQ(herdPeriod(*db, y2025, 1).end, "2024-02-29");
}

TEST_F(HerdImportTest, SummaryFormulasBirthsAndMoves)
{
    HerdComputation c;
    c.period = k2024July;
    c.fileFarmNumber = "123456781";
    // Type 7 (6 months, 0.3 DJP): start 0, end 4, two leaving.
    for (int i = 0; i < 4; ++i) {
        AnimalMovement m{"A" + std::to_string(i), 7};
        m.pr_z_zakup = m.pr_razem = m.stan_na_kon = 1;
        c.movements.push_back(m);
    }
    // Two more type 7 animals arrive and are sold, so all six entered through pr_z_zakup.
    for (int i = 0; i < 2; ++i) {
        AnimalMovement m{"B" + std::to_string(i), 7};
        m.pr_z_zakup = m.pr_razem = m.roz_sprzed = m.roz_razem = 1;
        c.movements.push_back(m);
    }
    const auto rows = summarize(*db, c);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_DOUBLE_EQ(rows[0].przelotow, 4);
    // stan_sr 2 is the mean of the start stock 0 and the end stock 4. djp 0.6 is that 2 times the
    // 0.3 of type 7.
    EXPECT_DOUBLE_EQ(rows[0].stan_sr, 2);
    EXPECT_DOUBLE_EQ(rows[0].djp, 0.6);
    EXPECT_EQ(rows[0].pr_z_zakup, 6);

    // Calves: one within 10 days of its birth after the period start (a birth), one later (a purchase).
    RegisterFile file;
    // C1 arrives 10 days after birth and C2 11 days after. computeMovements records arrivals as
    // pr_z_zakup, as PL3 shows. summarize then moves C1 into pr_z_ur, and the total stays 2.
    file.lines = {animal("C1", "2023-01-05", "2023-01-15", "", "XX", "HO"),
                  animal("C2", "2023-01-05", "2023-01-16", "", "XX", "HO")};
    auto calves = computeMovements(file, k2024July);
    auto calfRows = summarize(*db, calves);
    ASSERT_EQ(calfRows.size(), 1u);
    EXPECT_EQ(calfRows[0].type, 10);
    EXPECT_EQ(calfRows[0].pr_z_ur, 1);
    EXPECT_EQ(calfRows[0].pr_z_zakup, 1);
    EXPECT_EQ(calfRows[0].pr_razem, 2);

    // applyMove rewrites the type 10 movements to the target of typeMove(10), so the next summary
    // reports 112. typeMove gives sources and a target, and an empty result for a type with no
    // move, such as 11.
    applyMove(calves, *typeMove(10));
    calfRows = summarize(*db, calves);
    EXPECT_EQ(calfRows[0].type, 112);
    EXPECT_EQ(typeMove(3)->sources, (std::vector<std::int64_t>{2, 3}));
    EXPECT_EQ(typeMove(104)->target, 3);
    EXPECT_FALSE(typeMove(11));
}

// The same two-animal register is read as UTF-8, UTF-8 with a byte-order mark, and Windows-1250,
// where only the bytes of the species differ. The closing Razem line is not taken as an animal
// line. Every encoding must give the same types and end stocks.
TEST_F(HerdImportTest, EveryEncodingGivesTheSameHerdAndAnotherFarmIsRefused)
{
    const std::string header = "lp;nr;zwierze;gatunek;przybycie;wyjscie;plec;rasa;urodzenie\r\n";
    const auto body = [](const std::string& cattle, const std::string& farmNumber) {
        return "1;" + farmNumber + ";PL1;" + cattle + ";2021-12-01;;XX;HO;2021-12-01\r\n" + "2;" + farmNumber +
               ";PL2;" + cattle + ";2016-01-01;2023-01-10;XX;LM;2015-01-01\r\nRazem;2\r\n";
    };
    const std::string utf8 = "byd\xC5\x82o", cp1250 = "byd\xB3o";
    std::vector<std::vector<HerdSummaryRow>> results;
    for (const std::string& bytes : {header + body(utf8, "123456781"), test::kBom + header + body(utf8, "123456781"),
                                     header + body(cp1250, "123456781")}) {
        const auto file = readRegisterFile(test::writeFile(dir, "r.csv", bytes));
        EXPECT_EQ(file.lines.size(), 2u);
        const auto c = computeMovements(file, k2024July);
        EXPECT_EQ(c.animals, 2u);
        results.push_back(summarize(*db, c));
    }
    ASSERT_EQ(results[0].size(), 4u); // 7, 6, 5 and 104
    for (std::size_t i = 1; i < results.size(); ++i)
        for (std::size_t r = 0; r < results[0].size(); ++r) {
            EXPECT_EQ(results[i][r].type, results[0][r].type);
            EXPECT_EQ(results[i][r].stan_na_kon, results[0][r].stan_na_kon);
        }

    const auto own = readRegisterFile(test::writeFile(dir, "r.csv", header + body(utf8, "123456781")));
    const auto computed = computeMovements(own, k2024July);
    // With the final argument 1, loadHerd returns 4 and sets the farm's p_os to 1. The same call
    // without that argument then throws. A file of another farm is refused even with the flag
    // before it set to true, and the final count of 4 shows that neither refused call changed
    // t_obrot_stada.
    EXPECT_EQ(loadHerd(*db, farm, year, own, computed, summarize(*db, computed), false, 1), 4);
    EXPECT_EQ(db::toInteger(db->scalar("select p_os from t_info where id = ?1", {farm})), 1);
    EXPECT_THROW(loadHerd(*db, farm, year, own, computed, summarize(*db, computed), false), Error);

    const auto other = readRegisterFile(test::writeFile(dir, "r.csv", header + body(utf8, "999999999")));
    const auto foreign = computeMovements(other, k2024July);
    try {
        loadHerd(*db, farm, year, other, foreign, summarize(*db, foreign), true);
        FAIL() << "another farm's file loaded";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), kHerdOtherFarmMessage);
    }
    EXPECT_EQ(db::toInteger(db->scalar("select count(*) from t_obrot_stada where id_info = ?1", {farm})), 4);
}

} // namespace
} // namespace azotrix::import
