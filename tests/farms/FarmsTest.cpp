/*
 * Tests the identity number check, the reporting period and economic year texts, and the farm
 * register operations on the FarmSchema database. FarmRegister creates a fresh database in SetUp
 * for each test, so farm ids start anew each time. The last test repeats an add and a lookup on
 * the full catalogue schema.
 */
#include "db/Error.h"
#include "farms/Farms.h"
#include "farms/FarmSchema.h"

#include <gtest/gtest.h>

using namespace azotrix;
using namespace azotrix::farms;

// The typed text and the expected code, which from the cases below is 0 for accepted, 1 for a
// wrong check digit and 2 for a wrong length.
struct IdentCase {
    const char* typed;
    int expected;
};

class IdentNumber : public ::testing::TestWithParam<IdentCase> {};

TEST_P(IdentNumber, GivesTheCheckResult)
{
    EXPECT_EQ(correct_num_ident(GetParam().typed), GetParam().expected) << GetParam().typed;
}

INSTANTIATE_TEST_SUITE_P(Cases, IdentNumber,
                         ::testing::Values(IdentCase{"123456781", 0},     // check digit 736 mod 7 = 1
                                           IdentCase{"123456780", 1},
                                           IdentCase{"000000000", 1},     // v = 8, check digit must be 1
                                           IdentCase{"PL1234567", 2},     // loses "PL", 7 left
                                           IdentCase{"PL123456781", 0},   // loses "PL", checked as 123456781
                                           IdentCase{"DE1234567", 0},     // foreign: no check
                                           IdentCase{"XY", 2},            // too short for the foreign rule
                                           IdentCase{"1234 5678", 2},     // blank removed: 8 characters
                                           IdentCase{"12 345 678 1", 0},  // blanks removed: 123456781
                                           IdentCase{"12345678", 2},
                                           IdentCase{"1234567812", 2},
                                           IdentCase{"", 2}));

TEST(IdentNumber, AllZerosNeedsCheckDigitOne)
{
    // Eight even digits 0: v = 0 * 23 + 0 * 17 + 8 = 8, 8 mod 7 = 1.
    EXPECT_EQ(correct_num_ident("000000001"), 0);
}

TEST(IdentNumber, NonDigitIsAConversionErrorNotACrash)
{
    // Lower-case "pl" keeps its letters: only upper-case "PL" is removed.
    for (const char* typed : {"pl1234567", "12345a781", "1234567,1"}) {
        // Each text keeps a non-digit where a number is read, so the check must throw a Rule error
        // carrying the conversion message.
        try {
            correct_num_ident(typed);
            ADD_FAILURE() << typed << " passed";
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), Error::Kind::Rule);
            EXPECT_NE(std::string(e.what()).find("nie jest prawidłową liczbą całkowitą"), std::string::npos);
        }
    }
    // A non-digit in the check position is no conversion error, just a wrong digit.
    EXPECT_EQ(correct_num_ident("12345678x"), 1);
}

TEST(ReportingPeriodTest, FollowsTheYearAndPeriodStart)
{
    struct Case {
        int year, pOs;
        const char *start, *end;
    };
    // Start 0 gives July to June ending in the previous year, e.g. 2024 gives 2022-07-01 to
    // 2023-06-30. Start 1 gives March to February, ending on 29 February in leap years: 2020 and
    // 2000 give the 29th, while 2021 and 2100 give the 28th.
    for (const Case& c : {Case{2024, 0, "2022-07-01", "2023-06-30"}, Case{2021, 1, "2019-03-01", "2020-02-29"},
                          Case{2022, 1, "2020-03-01", "2021-02-28"}, Case{2101, 1, "2099-03-01", "2100-02-28"},
                          Case{2001, 1, "1999-03-01", "2000-02-29"}}) {
        const auto p = reportingPeriod(c.year, c.pOs);
        EXPECT_EQ(p.start, c.start) << c.year;
        EXPECT_EQ(p.end, c.end) << c.year;
    }
    EXPECT_EQ(reportingPeriodLabel(reportingPeriod(std::string("2024"), 0)),
              "Okres raportowania dla \xD0\xBE" "brotu stada od 2022-07-01 do 2023-06-30");
    // A year text that is not wholly a number, or is empty, throws.
    EXPECT_THROW(reportingPeriod(std::string("2024r"), 0), Error);
    EXPECT_THROW(reportingPeriod(std::string(""), 0), Error);
}

TEST(EconomicYearTest, CaptionShowsTheSeasonAndTheExplanationBothPeriods)
{
    struct Case {
        const char *label, *caption;
    };
    // Four-digit labels gain "(previous/this)"; any other label is returned unchanged, including
    // an empty one.
    for (const Case& c : {Case{"2027", "2027 (2026/2027)"}, Case{"2000", "2000 (1999/2000)"}, Case{"", ""},
                          Case{"2024r", "2024r"}, Case{"20245", "20245"}})
        EXPECT_EQ(economicYearCaption(c.label), c.caption) << c.label;
    // For 2027 the explanation names both the season 2026-07-01 to 2027-06-30 and the reporting
    // period one year earlier.
    const std::string why = reportingPeriodExplanation("2027", reportingPeriod(2027, 0));
    EXPECT_NE(why.find("od 2026-07-01 do 2027-06-30"), std::string::npos) << why;
    EXPECT_NE(why.find("od 2025-07-01 do 2026-06-30"), std::string::npos) << why;
    // A non-numeric label with a default period yields no explanation.
    EXPECT_EQ(reportingPeriodExplanation("rok", {}), "");
}

class FarmRegister : public ::testing::Test {
protected:
    void SetUp() override { db = test::farmRegisterDatabase(); }
    // Adds a farm in voivodeship 2, county 1 and commune 101, with period start 0; year id 2 is
    // '2024'.
    std::int64_t add(const std::string& code, const std::string& name, std::int64_t year = 2)
    {
        return addFarm(*db, NewFarm{code, name, year, 2, 1, 101, 0});
    }
    std::unique_ptr<db::Database> db;
};

TEST_F(FarmRegister, AddedFarmIsVisibleWithItsAddressNames)
{
    const auto id = add("123456781", "Jan Kowalski");
    const auto farm = findFarm(*db, id);
    ASSERT_TRUE(farm);
    EXPECT_TRUE(farm->visible);
    EXPECT_EQ(farm->pOs, 0);
    EXPECT_EQ(farm->year, "2024");
    EXPECT_EQ(farm->wojName, "DOLNOŚLĄSKIE");
    EXPECT_EQ(farm->powName, "bolesławiecki");
    EXPECT_EQ(farm->gminaName, "Bolesławiec");
    EXPECT_EQ(listFarms(*db).size(), 1u);
    EXPECT_EQ(titleLine(contextFor(&*farm), farm->year), "Rok gospodarczy: 2024  (123456781) Jan Kowalski");
    // Without a farm context the title line is empty.
    EXPECT_EQ(titleLine(contextFor(nullptr), "2024"), "");
}

TEST_F(FarmRegister, AddRefusesBadNumbersAndUnknownUnits)
{
    struct Case {
        NewFarm farm;
        const char* message;
    };
    const Case cases[] = {
        {{"123456780", "A", 2, 2, 1, 101, 0}, kInvalidIdentMessage},
        {{"PL1234567", "A", 2, 2, 1, 101, 0}, kInvalidIdentMessage},
        {{"pl1234567", "A", 2, 2, 1, 101, 0}, "nie jest prawidłową liczbą całkowitą"},
        {{"123456781", "A", 9, 2, 1, 101, 0}, "roku gospodarczego"},
        {{"123456781", "A", 2, 2, 1, 301, 0}, "gminy"},   // commune of another county
        {{"123456781", "A", 2, 30, 2, 0, 0}, "powiatu"},
        {{"123456781", "", 2, 2, 1, 101, 0}, "nazw"},
    };
    for (const auto& c : cases) {
        try {
            addFarm(*db, c.farm);
            ADD_FAILURE() << c.farm.codeFirm << " added";
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    // A failed add leaves no row behind.
    EXPECT_EQ(countFarms(*db), 0);
    // The address may be left out (command line), foreign numbers pass.
    EXPECT_GT(addFarm(*db, NewFarm{"DE1234567", "Hans", 1, 0, 0, 0, 1}), 0);
    EXPECT_EQ(listFarms(*db).front().pOs, 1);
}

TEST_F(FarmRegister, EnableRuleNeedsAllSixFields)
{
    NewFarm f{"123456781", "Jan", 2, 2, 1, 101, 0};
    EXPECT_TRUE(newFarmComplete(f));
    // Each pass blanks or zeroes exactly one of the six fields, and each of those must make the
    // farm incomplete.
    for (int i = 0; i < 6; ++i) {
        NewFarm g = f;
        switch (i) {
        case 0: g.codeFirm.clear(); break;
        case 1: g.nameFirm.clear(); break;
        case 2: g.idYear = 0; break;
        case 3: g.idWoj = 0; break;
        case 4: g.idPow = 0; break;
        case 5: g.idPlace = 0; break;
        }
        EXPECT_FALSE(newFarmComplete(g)) << i;
    }
}

TEST_F(FarmRegister, SearchFindsHiddenFarmsByNumberOrName)
{
    const auto a = add("123456781", "Jan Kowalski");
    const auto b = add("000000001", "Anna Nowak");
    add("DE1234567", "Hans Müller");
    hideFarm(*db, b);
    auto ids = [](const std::vector<Farm>& farms) {
        std::vector<std::int64_t> out;
        for (const auto& f : farms)
            out.push_back(f.id);
        return out;
    };
    EXPECT_EQ(listFarms(*db).size(), 2u);
    EXPECT_EQ(ids(listFarms(*db, {FarmFilter::Mode::Search, "nowak"})), std::vector<std::int64_t>{b});
    // "4567" matches within the numbers 123456781 and DE1234567, so search looks at both parts of
    // the number.
    EXPECT_EQ(ids(listFarms(*db, {FarmFilter::Mode::Search, "4567"})).size(), 2u);
    // An empty search returns all three farms, the hidden one included.
    EXPECT_EQ(listFarms(*db, {FarmFilter::Mode::Search, ""}).size(), 3u);
    // The quote text is matched literally and finds nothing.
    EXPECT_TRUE(listFarms(*db, {FarmFilter::Mode::Search, "' or 1=1 --"}).empty());
    EXPECT_EQ(listFarms(*db, {FarmFilter::Mode::All, ""}).size(), 3u);
    EXPECT_EQ(countFarms(*db), 3);
    restoreFarm(*db, b);
    // After restoring, the default list is back to three farms in id order.
    EXPECT_EQ(ids(listFarms(*db)), (std::vector<std::int64_t>{a, b, 3}));
}

TEST_F(FarmRegister, SavingTheInformationTabStoresEveryField)
{
    const auto id = add("123456781", "Jan Kowalski");
    Farm f = *findFarm(*db, id);
    f.codeFirm = "12345";
    f.adressFirm = "Zielona 5";
    f.codePost = "59-700";
    f.namePost = "Bolesławiec";
    f.phone = "+48-601-234-567";
    f.email = "jan@example.pl";
    f.idWoj = 30;
    f.idPow = 1;
    f.idPlace = 301;
    f.idYear = 3;
    f.obMix = f.odchMix = f.fullData = true;
    f.pOs = 1;
    // A five-character number only gives a warning, and the save below still goes through.
    EXPECT_EQ(farmInfoWarning(f), kShortIdentMessage);
    saveFarmInfo(*db, f);
    const Farm g = *findFarm(*db, id);
    EXPECT_EQ(g.codeFirm, "12345");
    EXPECT_EQ(g.phone, "+48-601-234-567");
    EXPECT_EQ(g.gminaName, "Chodzież");
    EXPECT_EQ(g.year, "2025");
    EXPECT_TRUE(g.obMix && g.odchMix && g.fullData && !g.pomiotMix && !g.gncaMix && !g.obSView);
    EXPECT_EQ(g.pOs, 1);
    EXPECT_EQ(farmInfoWarning(*findFarm(*db, add("000000001", "B"))), "");
    // Saving under an id that is not in t_info throws.
    f.id = 999;
    EXPECT_THROW(saveFarmInfo(*db, f), Error);
}

TEST_F(FarmRegister, FarmWithUnknownVoivodeshipStillOpens)
{
    // Voivodeship 77 is absent from t_Woj; the farm is still listed with an empty name, and
    // chk_visible's default makes it visible.
    db->exec("insert into t_info (code_firm, name_firm, id_year, id_woj) values ('1', 'X', 2, 77)");
    const auto farms = listFarms(*db);
    ASSERT_EQ(farms.size(), 1u);
    EXPECT_EQ(farms[0].wojName, "");
    EXPECT_TRUE(farms[0].visible);
}

TEST_F(FarmRegister, CascadeListsFollowTheHigherUnit)
{
    EXPECT_EQ(voivodeships(*db).size(), 2u);
    // Counties are filtered by voivodeship code and communes by both codes; 30/2 has no commune.
    EXPECT_EQ(counties(*db, 2).size(), 2u);
    EXPECT_EQ(counties(*db, 30).size(), 1u);
    const auto c = communes(*db, 2, 1);
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[0].name, "Bolesławiec");
    EXPECT_EQ(c[0].code, 101);
    EXPECT_TRUE(communes(*db, 30, 2).empty());
    EXPECT_EQ(years(*db).size(), 3u);
    EXPECT_EQ(yearLabel(*db, 2), "2024");
    EXPECT_EQ(databaseVersion(*db), "1.8.14");
}

#include "support/TestDatabase.h"

TEST(FarmRegisterCatalogue, WorksOnTheFullSchema)
{
    auto db = test::catalogueDatabase();
    const auto woj = voivodeships(*db);
    ASSERT_FALSE(woj.empty());
    const auto pow = counties(*db, woj.front().code);
    ASSERT_FALSE(pow.empty());
    const auto gmina = communes(*db, woj.front().code, pow.front().code);
    ASSERT_FALSE(gmina.empty());
    const auto allYears = years(*db);
    ASSERT_FALSE(allYears.empty());
    // Uses the first voivodeship, county and commune of the full catalogue, then checks that the
    // stored farm resolves back to the same names.
    const auto id = addFarm(*db, NewFarm{"123456781", "Jan Kowalski", allYears.back().id, woj.front().code,
                                         pow.front().code, gmina.front().code, 1});
    const auto farm = findFarm(*db, id);
    ASSERT_TRUE(farm);
    EXPECT_EQ(farm->wojName, woj.front().name);
    EXPECT_EQ(farm->powName, pow.front().name);
    EXPECT_EQ(farm->gminaName, gmina.front().name);
    EXPECT_EQ(farm->pOs, 1);
    EXPECT_EQ(databaseVersion(*db), "1.8.14");
}
