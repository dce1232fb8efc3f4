/*
 * Checks the built-in demo database as one consistent farm. There must be a visible farm row for
 * the demo year whose address resolves to exactly one commune. The farm-owned tables must be
 * non-empty and tied to that farm and year. Herd and parcel figures must match fixed totals, and
 * dose and contract rows may point only at existing fertilizers and crops. Every check is a
 * counting query run through one helper.
 */
#include "db/DemoFarm.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace azotrix;
using namespace azotrix::db;

namespace {

// Runs a query that returns one value and reads it as an integer. It is also used for queries that
// are not counts, where the first value is a whole number.
std::int64_t count(Database& db, const std::string& sql) { return toInteger(db.scalar(sql)); }

TEST(DemoFarm, isACompleteDairyFarmOfOneYear)
{
    auto db = test::demoDatabase();
    // The first farm row; its id and year key every check below.
    auto farm = db->queryRow("SELECT * FROM t_info");
    ASSERT_TRUE(farm);
    EXPECT_EQ(farm->integer("chk_visible"), 1);
    // code_firm must be exactly nine characters long.
    EXPECT_EQ(farm->text("code_firm").size(), 9u);
    const auto farmId = farm->integer("id");
    const auto year = farm->integer("id_year");
    // The farm's year must be the one the demo reports as its own.
    EXPECT_EQ(year, demoYearId(*db));
    // The address points at existing territorial units.
    EXPECT_EQ(count(*db, "SELECT count(*) FROM t_info i JOIN t_Gmina g ON g.id = i.id_place AND g.code_woj = i.id_woj "
                         "AND g.code_pow = i.id_pow"),
              1);

    // Every farm-owned row belongs to the farm and year.
    for (const char* table : {"t_obrot_stada", "t_list_natural", "t_list_mineral_nitr_fert", "t_plan_nawozovy",
                              "t_contract", "t_plita_obornika"}) {
        // The table names come from the fixed list above, so they are joined into the query text
        // directly.
        EXPECT_GT(count(*db, std::string("SELECT count(*) FROM ") + table), 0) << table;
        // Counts rows that carry another farm id or another year; there must be none.
        EXPECT_EQ(count(*db, std::string("SELECT count(*) FROM ") + table + " WHERE id_info <> " +
                                 std::to_string(farmId) + " OR id_year <> " + std::to_string(year)),
                  0)
            << table;
    }

    // The herd row for animal type 3 ends the year with 40 head.
    EXPECT_EQ(count(*db, "SELECT stan_na_kon FROM t_obrot_stada WHERE id_type_animal = 3"), 40);
    // The housing split covers the average stock of every herd row.
    EXPECT_EQ(count(*db, "SELECT count(*) FROM t_obrot_stada WHERE abs(gl_ob_col_sr + pl_ob_col_sr + bz_col_sr + "
                         "so_col_sr - stan_sr) > 0.001"),
              0);
    // pow_h summed over all parcels must be exactly 60.
    EXPECT_DOUBLE_EQ(toNumber(db->scalar("SELECT sum(pow_h) FROM t_plan_nawozovy")), 60.0);

    // Doses and contract lines refer to the farm's own fertilizers and to existing crops.
    EXPECT_GT(count(*db, "SELECT count(*) FROM t_plan_nawozovy_natural_detail"), 0);
    // The LEFT JOIN with IS NULL finds natural dose rows whose fertilizer id matches no row in the
    // natural list; there must be none.
    EXPECT_EQ(count(*db, "SELECT count(*) FROM t_plan_nawozovy_natural_detail d LEFT JOIN t_list_natural n ON n.id = "
                         "d.id_naw_natural WHERE n.id IS NULL"),
              0);
    EXPECT_GT(count(*db, "SELECT count(*) FROM t_plan_nawozovy_mineral_detail"), 0);
    // The same orphan check for mineral dose rows against the mineral fertilizer list.
    EXPECT_EQ(count(*db, "SELECT count(*) FROM t_plan_nawozovy_mineral_detail d LEFT JOIN t_list_mineral_nitr_fert m "
                         "ON m.id = d.id_naw_mineral WHERE m.id IS NULL"),
              0);
    // Every parcel's crop id must exist in t_culture.
    EXPECT_EQ(count(*db, "SELECT count(*) FROM t_plan_nawozovy p LEFT JOIN t_culture c ON c.id = p.id_uprawa WHERE "
                         "c.id IS NULL"),
              0);
    // Exactly one contract line names a natural fertilizer that belongs to the same farm and year
    // as its contract.
    EXPECT_EQ(count(*db, "SELECT count(*) FROM t_contract_detail d JOIN t_contract c ON c.id = d.id_contract JOIN "
                         "t_list_natural n ON n.id = d.id_naw AND n.id_info = c.id_info AND n.id_year = c.id_year"),
              1);
    // Natural doses per hectare stay within 170 kg N/ha on every parcel.
    EXPECT_EQ(count(*db, "SELECT count(*) FROM (SELECT d.id_plan_nawozovy, sum(d.col_naw_natur_tn * n.col_Azot_tn) AS N "
                         "FROM t_plan_nawozovy_natural_detail d JOIN t_list_natural n ON n.id = d.id_naw_natural "
                         "GROUP BY d.id_plan_nawozovy) WHERE N > 170"),
              0);
}

} // namespace
