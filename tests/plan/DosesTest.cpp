/*
 * Tests the natural and mineral dose editors for one parcel: the date windows of the two
 * application terms, the date picker and its presets, and refusal of parcels without a crop or
 * yield. It also checks how saving, moving and deleting a dose refreshes the parcel totals and the
 * fertilizer balances. SetUp adds a 1.5 ha parcel with crop, yield and soil category, plus two
 * natural fertilizers. The naturalDose helper starts from newNaturalDose for that parcel, so it
 * passes the crop and yield check, and fills in term, date, fertilizer and rate.
 */
#include "plan/Doses.h"
#include "plan/Parcels.h"

#include "db/Error.h"
#include "PlanFixture.h"

namespace azotrix::plan {
namespace {

using std::chrono::day;
using std::chrono::month;
using std::chrono::year;

Date d(int y, unsigned m, unsigned dd) { return Date{year{y}, month{m}, day{dd}}; }

class DosesTest : public test::PlanFixture {
protected:
    void SetUp() override
    {
        // The base SetUp must run first to provide the database, farm and year the parcel is
        // created in.
        PlanFixture::SetUp();
        parcelId = parcel({{"rol_dz", "A"}, {"pow_h", 1.5}, {"pow_h_real", 1.5}, {"id_uprawa", 1}, {"plon_t", 6.0},
                           {"id_kat_gleby", 2}});
        natural(1103, {{"name", "Obornik"}, {"col_natural", 100.0}, {"col_Azot_tn", 5.0}, {"id_group_ob_przed", 3}});
        natural(1204, {{"name", "Gnojówka"}, {"col_natural", 50.0}, {"col_Azot_tn", 3.0}, {"id_group_ob_przed", 5}});
    }

    NaturalDose naturalDose(std::int64_t term, Date date, std::int64_t fertilizer = 1103, double perHa = 10)
    {
        NaturalDose n = newNaturalDose(*db, parcelId);
        n.id_term = term;
        n.date = date;
        n.id_naw_natural = fertilizer;
        n.col_naw_natur_tn = perHa;
        return n;
    }

    std::int64_t parcelId = 0;
};

struct DateCase {
    std::int64_t term;
    Date date;
    bool accepted;
};

// Runs the DosesTest fixture once for each DateCase below.
class DoseDateTest : public DosesTest, public ::testing::WithParamInterface<DateCase> {};

TEST_P(DoseDateTest, PeriodOfTheTerm)
{
    const DateCase& c = GetParam();
    const NaturalDose dose = naturalDose(c.term, c.date);
    // An accepted date saves and returns a positive id; a refused one throws the window message of
    // its term and stores nothing, as the count at the end checks.
    if (c.accepted) {
        EXPECT_GT(saveNaturalDose(*db, dose).id, 0);
        return;
    }
    try {
        saveNaturalDose(*db, dose);
        FAIL() << "expected the period message";
    } catch (const Error& e) {
        const std::string expected =
            c.term == 1 ? "Wybrana data nie mieści się w okresie od 01.07.2024 do 30.11.2024 stosowania nawozów naturalnych"
                        : "Wybrana data nie mieści się w okresie od 01.03.2025 do 30.06.2025 stosowania nawozów naturalnych";
        EXPECT_EQ(e.what(), expected);
    }
    EXPECT_EQ(db::toInteger(db->scalar("select count(*) from t_plan_nawozovy_natural_detail")), 0);
}

// For the 2025 year, term 1 spans 01.07.2024 to 30.11.2024 and term 2 spans 01.03.2025 to
// 30.06.2025, with both ends accepted; the last case is a term 1 dose dated inside term 2's
// window.
INSTANTIATE_TEST_SUITE_P(Economic2025, DoseDateTest,
                         ::testing::Values(DateCase{2, d(2025, 6, 30), true}, DateCase{2, d(2025, 3, 1), true},
                                           DateCase{2, d(2025, 2, 28), false}, DateCase{2, d(2025, 7, 1), false},
                                           DateCase{1, d(2024, 7, 1), true}, DateCase{1, d(2024, 11, 30), true},
                                           DateCase{1, d(2024, 12, 1), false}, DateCase{1, d(2024, 6, 30), false},
                                           DateCase{1, d(2025, 4, 1), false}));

TEST_F(DosesTest, PickerAndPresets)
{
    // The picker runs from 01.07.2024 to 30.06.2025 and excludes 01.07.2025; the default date and
    // the term 1 preset both open on its first day.
    EXPECT_EQ(pickerRange(2025).begin, d(2024, 7, 1));
    EXPECT_EQ(pickerRange(2025).end, d(2025, 6, 30));
    EXPECT_FALSE(pickerRange(2025).contains(d(2025, 7, 1)));
    EXPECT_EQ(defaultDoseDate(2025), d(2024, 7, 1));
    EXPECT_EQ(termPresetDate(2025, 1), d(2024, 7, 1));
    EXPECT_EQ(termPresetDate(2025, 2), d(2025, 3, 1));
    // applicationTerm maps a date to its term: the picker's first day gives 1, its last day gives
    // 2.
    EXPECT_EQ(applicationTerm(d(2024, 7, 1)), 1);
    EXPECT_EQ(applicationTerm(d(2025, 6, 30)), 2);
    EXPECT_EQ(formatShortDate(d(2025, 3, 1)), "01.03.2025");
    EXPECT_EQ(parseShortDate("01.03.2025"), d(2025, 3, 1));
    // parseShortDate refuses a day that does not exist in the month.
    EXPECT_FALSE(parseShortDate("31.02.2025"));
}

TEST_F(DosesTest, DoseWithoutTermIsRefused)
{
    NaturalDose dose = naturalDose(2, d(2025, 4, 1));
    // Clearing the term alone makes the save throw, even with a date inside term 2's window.
    dose.id_term.reset();
    EXPECT_THROW(saveNaturalDose(*db, dose), Error);
}

TEST_F(DosesTest, ParcelWithoutCropOrYieldTakesNoDose)
{
    // noCrop lacks a crop and noYield has a zero yield; either gap gives the same message naming
    // both fields, and the mineral editor refuses too.
    const auto noCrop = parcel({{"rol_dz", "B"}, {"plon_t", 5.0}});
    const auto noYield = parcel({{"rol_dz", "C"}, {"id_uprawa", 1}, {"plon_t", 0.0}});
    for (auto id : {noCrop, noYield}) {
        try {
            newNaturalDose(*db, id);
            FAIL() << "expected the Uwaga message";
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), "Uwaga! Pola nie wypełnione \"Zasiew z listy rozporządzenia\" i \"Planowany plon "
                                   "rośliny\"");
        }
        EXPECT_THROW(newMineralDose(*db, id), Error);
    }
}

TEST_F(DosesTest, SavingUpdatesParcelAndBalanceAndMovingADoseUpdatesBoth)
{
    // Worked numbers: 10 per ha on 1.5 ha gives col_inv 15, and 10 × 5 N gives Daw_nn_N_all 50 on
    // the parcel; the date is stored as dd.mm.yyyy text.
    const auto id = saveNaturalDose(*db, naturalDose(2, d(2025, 4, 1))).id;
    EXPECT_EQ(db::toText(value("t_plan_nawozovy_natural_detail", "data_add_natural", id)), "01.04.2025");
    EXPECT_DOUBLE_EQ(parcelValue(parcelId, "Daw_nn_N_all"), 50);
    EXPECT_DOUBLE_EQ(num("t_list_natural", "col_inv", 1103), 15);

    NaturalDose moved = *loadNaturalDose(*db, id);
    EXPECT_EQ(moved.naw_natural, "Obornik");
    // Switching the fertilizer refreshes both balances: 1103 drops to 0, 1204 takes the 15, and
    // the parcel now shows 10 × 3 = 30.
    moved.id_naw_natural = 1204;
    saveNaturalDose(*db, moved);
    EXPECT_DOUBLE_EQ(num("t_list_natural", "col_inv", 1103), 0);
    EXPECT_DOUBLE_EQ(num("t_list_natural", "col_inv", 1204), 15);
    EXPECT_DOUBLE_EQ(parcelValue(parcelId, "Daw_nn_N_pl"), 30);

    // Deleting brings both the balance and the parcel total back to 0.
    deleteNaturalDose(*db, id);
    EXPECT_DOUBLE_EQ(num("t_list_natural", "col_inv", 1204), 0);
    EXPECT_DOUBLE_EQ(parcelValue(parcelId, "Daw_nn_N_all"), 0);
}

TEST_F(DosesTest, MineralQuantityOnTheParcel)
{
    // Both quantities come out whole: 1.5 × 133.3 = 199.95 gives 200, and 0.33 × 100 gives 33.
    EXPECT_DOUBLE_EQ(mineralDoseOnParcel(1.5, 133.3), 200);   // 199.95 + 0.0001
    EXPECT_DOUBLE_EQ(mineralDoseOnParcel(0.33, 100), 33);

    const auto m = mineral({{"Name", "Saletra"}, {"N", 34.0}, {"col", 1000.0}});
    MineralDose dose = newMineralDose(*db, parcelId);
    dose.id_term = 2;
    dose.date = d(2025, 5, 5);
    dose.id_naw_mineral = m;
    dose.col_naw_mineral_tn_ga = 100;
    const auto id = saveMineralDose(*db, dose).id;
    // 100 per ha on 1.5 ha stores 150 on the dose and 150 in the balance.
    EXPECT_DOUBLE_EQ(num("t_plan_nawozovy_mineral_detail", "col_naw_mineral_tn_pow", id), 150);
    EXPECT_DOUBLE_EQ(num("t_list_mineral_nitr_fert", "col_inv", m), 150);

    // A new area changes the balance but not the stored quantity until the dose quantity is edited.
    db->exec("update t_plan_nawozovy set pow_h = 1.0 where id = ?1", {parcelId});
    // Worked numbers: the balance becomes 100 × 1.0 = 100 while the stored value stays 150; once
    // the rate is 120, the stored value is 120 × 1.0 = 120.
    MineralDose stored = *loadMineralDose(*db, id);
    stored.chk_fact_data = true;
    saveMineralDose(*db, stored);
    EXPECT_DOUBLE_EQ(num("t_plan_nawozovy_mineral_detail", "col_naw_mineral_tn_pow", id), 150);
    EXPECT_DOUBLE_EQ(num("t_list_mineral_nitr_fert", "col_inv", m), 100);
    stored.col_naw_mineral_tn_ga = 120;
    saveMineralDose(*db, stored);
    EXPECT_DOUBLE_EQ(num("t_plan_nawozovy_mineral_detail", "col_naw_mineral_tn_pow", id), 120);

    try {
        // Mineral doses use the same term 1 window, and 01.12.2024 falls one day after it; the
        // message names mineral fertilizers.
        MineralDose autumn = stored;
        autumn.id_term = 1;
        autumn.date = d(2024, 12, 1);
        saveMineralDose(*db, autumn);
        FAIL() << "expected the period message";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Wybrana data nie mieści się w okresie od 01.07.2024 do 30.11.2024 stosowania nawozów mineralnych");
    }
}

} // namespace
} // namespace azotrix::plan
