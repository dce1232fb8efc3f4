#include "herd/HerdTestData.h"
#include "storage/StorageCapacity.h"

#include "db/Error.h"

#include <gtest/gtest.h>

#include <string>

using namespace azotrix;
using namespace azotrix::storage;
namespace data = azotrix::test::herd;

namespace {

double result(const StorageResults& r, const std::string& column)
{
    for (int i = 0; i < kResultCount; ++i)
        if (resultColumn(i) == column)
            return r[static_cast<size_t>(i)];
    ADD_FAILURE() << "no column " << column;
    return 0;
}

// Group 1 (dairy cattle) on coefficient row 1 with slab 13.7, liquid manure 6, slurry 20 per DJP.
std::unique_ptr<db::Database> dairyFarm()
{
    auto db = data::herdDatabase();
    data::addCoefRow(*db, 1, 13.7, 6, 20, 0.4, 0.4, 0.4, 1, 0.8, 0.9);
    data::addCoefRow(*db, 3, 6.4, 0.5, 2, 0.3, 0.3, 1, 0.5, 0.8, 0.9);
    data::addGroup(*db, 1, 1);
    data::addGroup(*db, 19, 3);
    data::addGroup(*db, 29, 3);
    data::addType(*db, 2, 1, 1.0);
    data::addType(*db, 50, 19, 0.004);
    data::addType(*db, 60, 29, 0.002);
    return db;
}

PlitaParams heightTwo()
{
    PlitaParams p;
    p.w = 2;
    return p;
}

TEST(StorageCapacity, processedShareHalvesTheSlab)
{
    auto db = dairyFarm();
    data::addHerd(*db, 2, 10); // 10 DJP on shallow litter
    PlitaParams p = heightTwo();
    p.h1 = 50;
    const StorageResults r = recalcPlita(*db, 1, 14, p);
    EXPECT_DOUBLE_EQ(result(r, "X1_1"), 10);
    EXPECT_DOUBLE_EQ(result(r, "X1_2"), 10);
    EXPECT_DOUBLE_EQ(result(r, "X1_3"), 0);
    EXPECT_DOUBLE_EQ(result(r, "X1_4"), 3.5);
    EXPECT_DOUBLE_EQ(result(r, "X1_5"), 3.0);
    EXPECT_DOUBLE_EQ(result(r, "X1_6"), 10.0);
    EXPECT_DOUBLE_EQ(result(r, "X1_7"), 35);
    EXPECT_DOUBLE_EQ(result(r, "X1_8"), 30);
    // round(round(13.7 x 10, 2) x 0.75 / 2, 2) = round(51.375) = 51.38
    EXPECT_DOUBLE_EQ(result(r, "X1_10"), 51.38);
    EXPECT_DOUBLE_EQ(result(r, "X1_13"), 51.38);
    EXPECT_DOUBLE_EQ(result(r, "X1_11"), 60);
    EXPECT_DOUBLE_EQ(result(r, "X1_12"), 0);
    EXPECT_DOUBLE_EQ(result(r, "X_16"), 21.41); // 51.38 / 12 x 5 = 21.408
    EXPECT_DOUBLE_EQ(result(r, "X_17"), 30);

    auto stored = loadStorageRow(*db, 1, 14);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->results, r);
}

TEST(StorageCapacity, fullContractTransferEmptiesTheSlabAfterContracts)
{
    auto db = dairyFarm();
    data::addHerd(*db, 2, 10);
    PlitaParams p = heightTwo();
    p.u1 = 100;
    const StorageResults r = recalcPlita(*db, 1, 14, p);
    EXPECT_DOUBLE_EQ(result(r, "X1_10"), 68.5); // 137 / 2
    EXPECT_DOUBLE_EQ(result(r, "X1_13"), 0);
    EXPECT_DOUBLE_EQ(result(r, "X_16"), 0);
}

struct AreaCase {
    std::string name;
    double stored;
    double liquidManurePerDjp;
    double tank;
};

class RunArea : public ::testing::TestWithParam<AreaCase> {};

TEST_P(RunArea, addsRainWaterOnlyToExistingLiquidManure)
{
    const AreaCase& c = GetParam();
    auto db = dairyFarm();
    data::addCoefRow(*db, 1, 13.7, c.liquidManurePerDjp, 20);
    data::addHerd(*db, 2, 10);
    StorageRow row;
    row.idInfo = 1;
    row.idYear = 14;
    row.w = 2;
    row.g2 = c.stored;
    const StorageResults r = saveAndRecalculate(*db, row);
    EXPECT_DOUBLE_EQ(result(r, "X1_11"), c.tank);
}

INSTANTIATE_TEST_SUITE_P(Cases, RunArea,
                         ::testing::Values(AreaCase{"halfRoundsDownToEven", 2.5, 6, 60.3},
                                           AreaCase{"halfRoundsUpToEven", 3.5, 6, 60.6},
                                           AreaCase{"noLiquidManureNoRainWater", 100, 0, 0}),
                         [](const auto& info) { return info.param.name; });

TEST(StorageCapacity, poultryLitterlessStockCountsTowardsSlab)
{
    auto db = dairyFarm();
    data::addHerd(*db, 50, 0, 0, 1000); // 4 DJP litterless, group 19
    data::addHerd(*db, 60, 0, 0, 500);  // 1 DJP litterless, group 29
    const StorageResults r = recalcPlita(*db, 1, 14, heightTwo());
    EXPECT_DOUBLE_EQ(result(r, "X1_1"), 5);
    EXPECT_DOUBLE_EQ(result(r, "X1_3"), 0);
    EXPECT_DOUBLE_EQ(result(r, "X1_9"), 0);
    // slab volume per row: 6.4 x 4 = 25.6 and 6.4 x 1 = 6.4; 32 / 2
    EXPECT_DOUBLE_EQ(result(r, "X1_10"), 16);
    // slurry 2 x 4 + 2 x 1 = 10 still makes a tank
    EXPECT_DOUBLE_EQ(result(r, "X1_12"), 10);
}

// The aggregate level reads the group of one herd row (the last one the engine visits) to decide
// where litterless stock goes for the whole herd; a faithful run keeps that.
TEST(StorageCapacity, mixedHerdFollowsGroupOfLastHerdRow)
{
    {
        auto db = dairyFarm();
        data::addHerd(*db, 2, 0, 0, 10);     // 10 DJP litterless, group 1
        data::addHerd(*db, 50, 1000, 0, 0);  // 4 DJP shallow litter, group 19, last
        const StorageResults r = recalcPlita(*db, 1, 14, heightTwo());
        EXPECT_DOUBLE_EQ(result(r, "X1_1"), 14);
        EXPECT_DOUBLE_EQ(result(r, "X1_3"), 0);
    }
    {
        auto db = dairyFarm();
        data::addHerd(*db, 50, 1000, 0, 0);
        data::addHerd(*db, 2, 0, 0, 10); // group 1 last
        const StorageResults r = recalcPlita(*db, 1, 14, heightTwo());
        EXPECT_DOUBLE_EQ(result(r, "X1_1"), 4);
        EXPECT_DOUBLE_EQ(result(r, "X1_3"), 10);
    }
    {
        // A last herd row without volumes (group 29 in the open system, which is not listed) is
        // filtered out before the aggregate, so the group 1 row before it decides.
        auto db = dairyFarm();
        data::addHerd(*db, 50, 1000, 0, 0);
        data::addHerd(*db, 2, 0, 0, 10);
        data::addHerd(*db, 60, 0, 0, 0, 1000);
        const StorageResults r = recalcPlita(*db, 1, 14, heightTwo());
        EXPECT_DOUBLE_EQ(result(r, "X1_1"), 4);
        EXPECT_DOUBLE_EQ(result(r, "X1_3"), 10);
    }
}

TEST(StorageCapacity, farmWithoutHerdGetsZeros)
{
    auto db = dairyFarm();
    data::addHerd(*db, 2, 10, 0, 0, 0, 2); // another farm's herd
    PlitaParams p = heightTwo();
    p.g2 = 40;
    p.g3 = 40;
    const StorageResults r = recalcPlita(*db, 1, 14, p);
    for (int i = 0; i < kResultCount; ++i)
        EXPECT_EQ(r[static_cast<size_t>(i)], 0.0) << resultColumn(i);
}

TEST(StorageCapacity, flagsSelectFactors)
{
    auto db = dairyFarm();
    data::addType(*db, 3, 1, 1.0, 1.1);
    data::addHerd(*db, 3, 5, 5, 5, 5);
    PlitaParams p = heightTwo();
    p.chk1 = 1; // deep litter on the slab
    p.chk2 = 1; // open system on the slab (group 1 listed)
    p.chk4 = 1; // pasture: A = B = C = 0.4
    p.chk7 = 1; // roofing F = 0.9
    p.chk9 = 1; // dairy multiplier 1.1
    const StorageResults r = recalcPlita(*db, 1, 14, p);
    EXPECT_DOUBLE_EQ(result(r, "X1_1"), 15);
    EXPECT_DOUBLE_EQ(result(r, "X1_3"), 5);
    // 13.7 x 0.4 x 1 x 1.1 x 15 = 90.42 ; / 2
    EXPECT_DOUBLE_EQ(result(r, "X1_10"), 45.21);
    // 6 x 0.4 x 0.9 x 1.1 x 15 = 35.64
    EXPECT_DOUBLE_EQ(result(r, "X1_11"), 35.64);
    // 20 x 0.4 x 1 (E unticked) x 0.9 x 1.1 x 5 = 39.6
    EXPECT_DOUBLE_EQ(result(r, "X1_12"), 39.6);
}

TEST(StorageCapacity, unusableHeightIsRefusedBeforeSaving)
{
    for (std::optional<double> height : {std::optional<double>{}, std::optional<double>{0.0},
                                         std::optional<double>{0.004}}) {
        auto db = dairyFarm();
        StorageRow row;
        row.idInfo = 1;
        row.idYear = 14;
        row.w = height;
        try {
            saveAndRecalculate(*db, row);
            FAIL() << "height accepted";
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), kHeightMessage);
        }
        EXPECT_FALSE(loadStorageRow(*db, 1, 14).has_value());
    }
}

TEST(StorageCapacity, saveWritesEmptyInputsAsZero)
{
    auto db = dairyFarm();
    StorageRow row;
    row.idInfo = 1;
    row.idYear = 14;
    row.w = 2.5;
    row.u1 = 30;
    saveAndRecalculate(*db, row);
    auto stored = loadStorageRow(*db, 1, 14);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->g2, 0.0);
    EXPECT_EQ(stored->u3, 0.0);
    EXPECT_EQ(stored->u1, 30.0);
    EXPECT_EQ(stored->w, 2.5);
}

TEST(StorageCapacity, storedRecalculationCreatesRowWithSuggestedHeight)
{
    auto db = dairyFarm();
    data::addHerd(*db, 2, 10);
    const StorageResults r = recalculateStored(*db, 1, 14);
    EXPECT_DOUBLE_EQ(result(r, "X1_10"), 68.5);
    auto stored = loadStorageRow(*db, 1, 14);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->w, 2.0);
    EXPECT_FALSE(stored->g2.has_value()); // empty inputs are not written back
    EXPECT_EQ(stored->results, r);
    EXPECT_THROW(recalculateStored(*db, 42, 14), Error);
}

// Only a stored 1 ticks a check box; other numbers, however large, leave it unticked.
TEST(StorageCapacity, onlyStoredOneTicksACheckBox)
{
    for (long long stored : {1LL, 2LL, 4294967297LL, -4294967295LL}) {
        auto db = dairyFarm();
        data::addHerd(*db, 2, 10, 10); // 10 DJP shallow and 10 DJP deep litter
        db->exec("insert into t_plita_obornika (id_info, id_year, chk_1, W) values (1, 14, ?1, 2)", {stored});
        const StorageResults r = recalculateStored(*db, 1, 14);
        EXPECT_DOUBLE_EQ(result(r, "X1_1"), stored == 1 ? 20 : 10) << stored;
    }
}

TEST(StorageCapacity, wholeNumbersRoundHalvesToEven)
{
    EXPECT_EQ(wholeNumber(2.5), 2);
    EXPECT_EQ(wholeNumber(3.5), 4);
    EXPECT_EQ(wholeNumber(2.4999), 2);
    EXPECT_EQ(wholeNumber(std::nullopt), 0);
}

} // namespace
