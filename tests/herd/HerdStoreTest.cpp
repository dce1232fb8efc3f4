/*
 * Exercises the herd turnover store on a fresh catalogue database from herdDatabase in each test:
 * saving, reloading, updating and deleting one row, copying the previous year's rows into year id
 * 14, reading the farm's simplified-mode flag and rejecting an unknown farm or year.
 */
#include "herd/HerdTestData.h"
#include "herd/HerdTurnoverStore.h"

#include "db/Error.h"

#include <gtest/gtest.h>

using namespace azotrix;
using namespace azotrix::herd;
namespace data = azotrix::test::herd;

namespace {

TEST(HerdStore, savedRowKeepsEmptyColumnsAndReloads)
{
    auto db = data::herdDatabase();
    data::addGroup(*db, 1, 1);
    data::addType(*db, 5, 1, 0.8);
    HerdRow row = newHerdRow(1, 14);
    row.idTypeAnimal = 5;
    row.stanNaPocz = 10;
    row.wOg = 1;
    // Saving fills row.id; the later save of the loaded copy must write back to that same row,
    // since deleting row.id afterwards leaves the year empty.
    saveHerdRow(*db, row);
    ASSERT_GT(row.id, 0);
    auto loaded = loadHerd(*db, 1, 14);
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].row.stanNaPocz, 10);
    // Columns that were never set come back unset rather than as zero.
    EXPECT_FALSE(loaded[0].row.ilMiesGrup.has_value());
    EXPECT_FALSE(loaded[0].row.stanNaKon.has_value());
    EXPECT_EQ(loaded[0].row.wOg, 1);
    ASSERT_TRUE(loaded[0].type.has_value());
    EXPECT_EQ(loaded[0].type->groupName, "Grupa 1");

    loaded[0].row.przelotow = 4.5;
    saveHerdRow(*db, loaded[0].row);
    EXPECT_DOUBLE_EQ(*loadHerdRow(*db, row.id)->przelotow, 4.5);
    deleteHerdRow(*db, row.id);
    EXPECT_TRUE(loadHerd(*db, 1, 14).empty());
}

TEST(HerdStore, loadsPreviousYearOnceWithEndStockAsStart)
{
    auto db = data::herdDatabase();
    // Year id 13 holds two rows of farm 1 and one of farm 2, so only two are copied.
    db->exec("insert into t_obrot_stada (id_info, id_year, id_type_animal, Il_mies_grup, stan_na_pocz, stan_na_kon, "
             "stan_sr) values (1, 13, 5, 6, 10, 12, 5.5), (1, 13, 6, 12, 1, 3, 2), (2, 13, 5, 12, 8, 9, 8.5)");
    EXPECT_EQ(loadFromPreviousYear(*db, 1, 14), 2);
    auto rows = loadHerd(*db, 1, 14);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].row.idTypeAnimal, 5);
    EXPECT_DOUBLE_EQ(*rows[0].row.ilMiesGrup, 6);
    // The previous end stock 12 becomes the start stock; the months are copied and the average is
    // not.
    EXPECT_EQ(rows[0].row.stanNaPocz, 12);
    EXPECT_FALSE(rows[0].row.stanSr.has_value());
    EXPECT_EQ(rows[1].row.stanNaPocz, 3);

    // A second copy into a year that already has rows is refused with a rule error and adds
    // nothing.
    try {
        loadFromPreviousYear(*db, 1, 14);
        FAIL() << "second load accepted";
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), Error::Kind::Rule);
        EXPECT_STREQ(e.what(), kLoadPreviousYearRefused);
    }
    EXPECT_EQ(loadHerd(*db, 1, 14).size(), 2u);
}

TEST(HerdStore, loadWithoutPreviousYearDoesNothing)
{
    auto db = data::herdDatabase();
    EXPECT_EQ(loadFromPreviousYear(*db, 1, 13), 0); // no 2022 row
    EXPECT_EQ(loadFromPreviousYear(*db, 1, 14), 0); // 2023 has no rows for the farm
}

TEST(HerdStore, simplifiedModeFollowsFarmFlag)
{
    auto db = data::herdDatabase();
    EXPECT_FALSE(simplifiedMode(*db, 1));
    db->exec("update t_info set Ob_s_view = 1 where id = 1");
    EXPECT_TRUE(simplifiedMode(*db, 1));
}

TEST(HerdStore, unknownFarmOrYearIsNotFound)
{
    auto db = data::herdDatabase();
    EXPECT_NO_THROW(requireFarmAndYear(*db, 1, 14));
    EXPECT_THROW(requireFarmAndYear(*db, 99, 14), Error);
    EXPECT_THROW(requireFarmAndYear(*db, 1, 99), Error);
}

} // namespace
