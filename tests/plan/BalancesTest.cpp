/*
 * Checks the fertilizer balances written into t_list_natural and t_list_mineral_nitr_fert, and the
 * colours derived from them. The values checked are col_inv, the quantity applied on the farm's
 * parcels; col_p, the contracted quantity; saldo, what remains of the stock; and Proc_saldo, the
 * share used. Doses are inserted directly. Then either a Recalculation told which fertilizer
 * changed is committed, or recalculateBalances recomputes the whole farm and year.
 */
#include "plan/Balances.h"
#include "plan/Recalculation.h"

#include "PlanFixture.h"

namespace azotrix::plan {
namespace {

class BalancesTest : public test::PlanFixture {
protected:
    std::int64_t contract(std::int64_t naturalId, double quantity)
    {
        // Each contract made here is for the fixture's farm and year, with a single detail line
        // for the given fertilizer.
        const auto id = insert("t_contract", {{"id_info", farm}, {"id_year", year}, {"nom_contract", "1/2025"}});
        insert("t_contract_detail", {{"id_contract", id}, {"id_naw", naturalId}, {"col_naw", quantity}});
        return id;
    }
    void naturalDose(std::int64_t parcelId, std::int64_t naturalId, double perHa, std::int64_t term = 2)
    {
        insert("t_plan_nawozovy_natural_detail", {{"id_plan_nawozovy", parcelId},
                                                  {"id_naw_natural", naturalId},
                                                  {"col_naw_natur_tn", perHa},
                                                  {"id_term", term}});
    }
    void mineralDose(std::int64_t parcelId, std::int64_t mineralId, double perHa)
    {
        insert("t_plan_nawozovy_mineral_detail",
               {{"id_plan_nawozovy", parcelId}, {"id_naw_mineral", mineralId}, {"col_naw_mineral_tn_ga", perHa}});
    }
    // One command that touched the fertilizers `touch` records.
    template <typename Touch>
    void balanceOf(Touch&& touch)
    {
        Recalculation work(*db);
        touch(work);
        // The balances are read only after commit, so commit is where the touched fertilizers get
        // written.
        work.commit();
    }
};

// Worked numbers: 5 per ha on 0.5 and 1.0 ha gives col_inv 2.5 + 5 = 7.5, and contract 2 gives
// col_p 2. saldo is 10 − 7.5 − 2 = 0.5, and Proc_saldo is (7.5 + 2) / 10 × 100 = 95, the lower
// edge of the green band.
TEST_F(BalancesTest, NaturalBalanceCountsDosesByAreaAndContracts)
{
    natural(1103, {{"name", "Obornik"}, {"col_natural", 10.0}, {"col_Azot_tn", 5.0}});
    const auto a = parcel({{"rol_dz", "A"}, {"pow_h", 0.5}});
    const auto b = parcel({{"rol_dz", "B"}, {"pow_h", 1.0}});
    naturalDose(a, 1103, 5);
    naturalDose(b, 1103, 5);
    contract(1103, 2);

    balanceOf([&](Recalculation& w) { w.naturalFertilizer(farm, year, 1103); });

    EXPECT_DOUBLE_EQ(num("t_list_natural", "col_inv", 1103), 7.5);
    EXPECT_DOUBLE_EQ(num("t_list_natural", "col_p", 1103), 2);
    EXPECT_DOUBLE_EQ(num("t_list_natural", "saldo", 1103), 0.5);
    EXPECT_DOUBLE_EQ(num("t_list_natural", "Proc_saldo", 1103), 95.0);
    EXPECT_EQ(procSaldoColour(value("t_list_natural", "Proc_saldo", 1103)), BalanceColour::Green);
    EXPECT_EQ(saldoColour(value("t_list_natural", "saldo", 1103)), BalanceColour::Normal);
}

TEST_F(BalancesTest, UnusedFertilizerKeepsItsQuantityLessContracts)
{
    natural(1103, {{"name", "Obornik"}, {"col_natural", 10.0}});
    natural(1204, {{"name", "Gnojówka"}, {"col_natural", 40.0}});
    contract(1103, 4);
    const auto m = mineral({{"Name", "Saletra"}, {"N", 34.0}, {"col", 500.0}});

    // recalculateBalances also covers fertilizers no dose touched: 1103 keeps 10 − 4 = 6 and uses
    // 40%, 1204 with no contract keeps all 40 at 0%, and the mineral keeps its 500.
    recalculateBalances(*db, farm, year);

    EXPECT_DOUBLE_EQ(num("t_list_natural", "col_inv", 1103), 0);
    EXPECT_DOUBLE_EQ(num("t_list_natural", "saldo", 1103), 6);
    EXPECT_DOUBLE_EQ(num("t_list_natural", "Proc_saldo", 1103), 40);
    EXPECT_DOUBLE_EQ(num("t_list_natural", "saldo", 1204), 40);
    EXPECT_DOUBLE_EQ(num("t_list_natural", "Proc_saldo", 1204), 0);
    EXPECT_DOUBLE_EQ(num("t_list_mineral_nitr_fert", "col_inv", m), 0);
    EXPECT_DOUBLE_EQ(num("t_list_mineral_nitr_fert", "saldo", m), 500);
    EXPECT_DOUBLE_EQ(num("t_list_mineral_nitr_fert", "Proc_saldo", m), 0);
}

TEST_F(BalancesTest, ZeroQuantityGivesNoPercentageAndRedCell)
{
    natural(1103, {{"name", "Obornik"}, {"col_natural", 0.0}});
    const auto a = parcel({{"rol_dz", "A"}, {"pow_h", 2.0}});
    naturalDose(a, 1103, 3);

    balanceOf([&](Recalculation& w) { w.naturalFertilizer(farm, year, 1103); });

    // A zero stock leaves Proc_saldo null instead of dividing by zero, and the dose of 3 on 2 ha
    // drives saldo to −6; both cells show red.
    EXPECT_TRUE(db::isNull(value("t_list_natural", "Proc_saldo", 1103)));
    EXPECT_DOUBLE_EQ(num("t_list_natural", "saldo", 1103), -6);
    EXPECT_EQ(procSaldoColour(value("t_list_natural", "Proc_saldo", 1103)), BalanceColour::Red);
    EXPECT_EQ(saldoColour(value("t_list_natural", "saldo", 1103)), BalanceColour::Red);
}

TEST_F(BalancesTest, MineralBalanceRoundsEachDoseOnItsArea)
{
    const auto m = mineral({{"Name", "Polifoska"}, {"N", 8.0}, {"col", 1000.0}});
    const auto a = parcel({{"rol_dz", "A"}, {"pow_h", 1.333}});
    const auto b = parcel({{"rol_dz", "B"}, {"pow_h", 2.0}});
    mineralDose(a, m, 150);   // 199.95
    mineralDose(b, m, 200.5); // 401

    balanceOf([&](Recalculation& w) { w.mineralFertilizer(farm, year, m); });

    // Each dose is rounded on its own area before summing: 199.95 + 401 = 600.95, leaving 399.05
    // of 1000, and 600.95 of 1000 gives the expected 60.1 percent.
    EXPECT_DOUBLE_EQ(num("t_list_mineral_nitr_fert", "col_inv", m), 600.95);
    EXPECT_DOUBLE_EQ(num("t_list_mineral_nitr_fert", "saldo", m), 399.05);
    EXPECT_DOUBLE_EQ(num("t_list_mineral_nitr_fert", "Proc_saldo", m), 60.1);
}

TEST_F(BalancesTest, OtherFarmsAndYearsDoNotCount)
{
    natural(1103, {{"name", "Obornik"}, {"col_natural", 100.0}});
    const auto other = insert("t_info", {{"name_firm", "Sąsiad"}, {"id_year", year}});
    const auto own = parcel({{"rol_dz", "A"}, {"pow_h", 1.0}});
    const auto foreign =
        insert("t_plan_nawozovy", {{"id_info", other}, {"id_year", year}, {"rol_dz", "X"}, {"pow_h", 10.0}});
    const auto lastYear =
        insert("t_plan_nawozovy", {{"id_info", farm}, {"id_year", prevYear}, {"rol_dz", "Y"}, {"pow_h", 10.0}});
    naturalDose(own, 1103, 10);
    naturalDose(foreign, 1103, 10);
    naturalDose(lastYear, 1103, 10);

    // Doses on the neighbour farm's parcel and on last year's parcel, 100 between them, are
    // ignored: only the own 10 counts against the stock of 100.
    balanceOf([&](Recalculation& w) { w.naturalFertilizer(farm, year, 1103); });

    EXPECT_DOUBLE_EQ(num("t_list_natural", "col_inv", 1103), 10);
    EXPECT_DOUBLE_EQ(num("t_list_natural", "saldo", 1103), 90);
}

TEST(BalanceColours, PercentageBands)
{
    // Proc_saldo is green from 95 to 105 inclusive, and red outside that range or when null; saldo
    // is red below zero and normal from zero up.
    EXPECT_EQ(procSaldoColour(db::Value{}), BalanceColour::Red);
    EXPECT_EQ(procSaldoColour(db::Value{94.9}), BalanceColour::Red);
    EXPECT_EQ(procSaldoColour(db::Value{95.0}), BalanceColour::Green);
    EXPECT_EQ(procSaldoColour(db::Value{105.0}), BalanceColour::Green);
    EXPECT_EQ(procSaldoColour(db::Value{105.1}), BalanceColour::Red);
    EXPECT_EQ(saldoColour(db::Value{-0.01}), BalanceColour::Red);
    EXPECT_EQ(saldoColour(db::Value{0.0}), BalanceColour::Normal);
}

} // namespace
} // namespace azotrix::plan
