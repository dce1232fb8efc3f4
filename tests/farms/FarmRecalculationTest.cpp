// The whole-farm recalculation and the demo database it completes.
#include "db/DemoFarm.h"
#include "db/Error.h"
#include "db/NewDatabase.h"
#include "farms/FarmRecalculation.h"
#include "farms/Farms.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace azotrix;

namespace {

// Runs a query that returns one value and reads it as an integer.
std::int64_t count(db::Database& db, const std::string& sql) { return db::toInteger(db.scalar(sql)); }

// Every column of every farm-owned table, keyed by table and a stable row key (the natural list by
// its kind code, since its generation gives rows new row keys).
std::map<std::string, std::string> snapshot(db::Database& db)
{
    // Farm-owned tables and the column used as row key in the snapshot.
    const std::pair<const char*, const char*> tables[] = {
        {"t_obrot_stada", "id"},
        {"t_list_natural", "id"},
        {"t_list_mineral_nitr_fert", "id"},
        {"t_plan_nawozovy", "id"},
        {"t_plan_nawozovy_natural_detail", "id"},
        {"t_plan_nawozovy_mineral_detail", "id"},
        {"t_contract_detail", "id"},
        {"t_plita_obornika", "id"},
    };
    std::map<std::string, std::string> values;
    for (const auto& [table, key] : tables) {
        for (const auto& row : db.query(std::string("SELECT * FROM ") + table)) {
            // Each value is stored under "table#key.column", so two snapshots line up key by key.
            const std::string prefix = std::string(table) + "#" + row.text(key) + ".";
            for (size_t i = 0; i < row.size(); ++i) {
                // The id_1 column is left out of the snapshot.
                if (row.columns()[i] == "id_1")
                    continue;
                // NULL is written as the text NULL so that it can be told apart from stored
                // values.
                values[prefix + row.columns()[i]] = db::isNull(row.at(i)) ? "NULL" : db::toText(row.at(i));
            }
        }
    }
    return values;
}

std::unique_ptr<db::Database> rawDemo()
{
    auto db = db::Database::openMemory();
    // Gives the demo rows as initializeDatabase creates them with its flag set; the tests then run
    // the recalculation themselves.
    db::initializeDatabase(*db, true);
    return db;
}

TEST(FarmRecalculation, completesTheDemoFarmSoThatARecalculationChangesNothing)
{
    auto db = db::Database::openMemory();
    const auto result = farms::initializeDemoDatabase(*db);
    EXPECT_TRUE(result.warnings.empty()) << result.warnings.front();
    EXPECT_EQ(result.herdRows, 5);
    EXPECT_EQ(result.parcels, 5);
    EXPECT_GE(result.naturalEntries, 5); // two field operations and the three streams of the herd

    // Herd production, list balances, parcel requirements and storage results are all filled.
    EXPECT_EQ(count(*db, "SELECT count(*) FROM t_obrot_stada WHERE gl_ob_prod_og IS NULL OR pl_ob_prod_og IS NULL OR "
                         "pl_ob_g_prod_og IS NULL OR bz_prod_og IS NULL OR so_prod_og IS NULL OR pl_ob_og_v_naw IS NULL"),
              0);
    EXPECT_EQ(count(*db, "SELECT count(*) FROM t_list_natural WHERE saldo IS NULL OR col_inv IS NULL"), 0);
    EXPECT_EQ(count(*db, "SELECT count(*) FROM t_plan_nawozovy WHERE Field_3 IS NULL OR Field_6 IS NULL OR "
                         "Field_8 IS NULL OR P2O5_t IS NULL OR rn_p_P2O5 IS NULL OR Daw_nm_N_all IS NULL"),
              0);
    EXPECT_GT(count(*db, "SELECT count(*) FROM t_plita_obornika WHERE X1_1 > 0"), 0);

    // The demo is a fixed point of the program's rules: recalculating it again changes no value.
    const auto before = snapshot(*db);
    const auto farm = count(*db, "SELECT id FROM t_info");
    farms::recalculateFarm(*db, farm, db::demoYearId(*db));
    const auto after = snapshot(*db);
    // Equal key counts mean the recalculation added or removed no row; at() below fails on any key
    // that vanished.
    ASSERT_EQ(before.size(), after.size());
    for (const auto& [key, value] : before)
        EXPECT_EQ(after.at(key), value) << key;
}

TEST(FarmRecalculation, demoFarmHasAValidNumberAndARealAddress)
{
    auto db = db::Database::openMemory();
    farms::initializeDemoDatabase(*db);
    const auto list = farms::listFarms(*db);
    ASSERT_EQ(list.size(), 1u);
    const auto& farm = list.front();
    EXPECT_EQ(farms::checkIdentNumber(farm.codeFirm), farms::IdentCheck::Accepted) << farm.codeFirm;
    EXPECT_EQ(farm.wojName, "PODLASKIE");
    EXPECT_FALSE(farm.powName.empty());
    // rfind with position 0 tests that the name starts with the given text.
    EXPECT_EQ(farm.gminaName.rfind("Sokoły", 0), 0u) << farm.gminaName;
    EXPECT_EQ(farm.codePost, "18-218");
    EXPECT_EQ(farm.namePost, "Sokoły");
    EXPECT_FALSE(farm.adressFirm.empty());
}

TEST(FarmRecalculation, keepsPurchasedFertilizersAndTheDosesUsingThem)
{
    auto db = rawDemo();
    const auto farm = count(*db, "SELECT id FROM t_info");
    const auto year = db::demoYearId(*db);
    // A purchased fertilizer (chk_zakup 1) of 100 units that the farm's own herd does not produce.
    db->exec("INSERT INTO t_list_natural (id, id_info, id_year, name, col_natural, col_azot, col_Azot_tn, J, W, "
             "id_natural_fert, id_group_ob_przed, id_term, id_type, chk_zakup, chk_add) VALUES (91234, ?1, ?2, "
             "'Obornik kupiony', 100, 500, 5, 0.3, 0.5, 11, 3, 2, 1, 1, 0)",
             {farm, year});
    // One dose on the parcel with the smallest id uses the purchased row by its id, 91234.
    db->exec("INSERT INTO t_plan_nawozovy_natural_detail (id_plan_nawozovy, data_add_natural, id_term, id_naw_natural, "
             "col_naw_natur_tn, chk_full_data, chk_fact_data) SELECT min(id), '01.04.2020', 2, 91234, 2, 1, 0 FROM "
             "t_plan_nawozovy");
    farms::recalculateFarm(*db, farm, year);

    const auto bought = db->queryRow("SELECT col_inv, saldo FROM t_list_natural WHERE id = 91234");
    ASSERT_TRUE(bought);
    EXPECT_GT(bought->num("col_inv"), 0);
    // The balance is what remains of the 100 bought once the doses take col_inv, so 100 minus
    // col_inv.
    EXPECT_DOUBLE_EQ(bought->num("saldo"), 100 - bought->num("col_inv"));
    // Every natural dose and contract line still finds its fertilizer in the generated list.
    EXPECT_EQ(count(*db, "SELECT count(*) FROM t_plan_nawozovy_natural_detail d LEFT JOIN t_list_natural n ON n.id = "
                         "d.id_naw_natural WHERE n.id IS NULL"),
              0);
    EXPECT_EQ(count(*db, "SELECT count(*) FROM t_contract_detail d LEFT JOIN t_list_natural n ON n.id = d.id_naw "
                         "WHERE n.id IS NULL"),
              0);
}

TEST(FarmRecalculation, reportsAParcelThatCannotBeComputedAndCompletesTheOthers)
{
    auto db = rawDemo();
    const auto farm = count(*db, "SELECT id FROM t_info");
    // Parcel C loses its soil category, so its requirement cannot be computed.
    db->exec("UPDATE t_plan_nawozovy SET id_kat_gleby = NULL WHERE rol_dz = 'C'");
    const auto result = farms::recalculateFarm(*db, farm, db::demoYearId(*db));
    ASSERT_FALSE(result.warnings.empty());
    EXPECT_EQ(result.warnings.front().rfind("Działka C (id ", 0), 0u) << result.warnings.front();
    // The other parcels and the whole natural list are still completed despite parcel C.
    EXPECT_EQ(count(*db, "SELECT count(*) FROM t_plan_nawozovy WHERE rol_dz <> 'C' AND Field_8 IS NULL"), 0);
    EXPECT_EQ(count(*db, "SELECT count(*) FROM t_list_natural WHERE saldo IS NULL"), 0);
}

TEST(FarmRecalculation, aFailureLeavesTheFarmAsItWas)
{
    auto db = rawDemo();
    const auto farm = count(*db, "SELECT id FROM t_info");
    const auto before = snapshot(*db);
    db->exec("DROP TABLE t_plita_obornika"); // the storage step, after herd and list, fails
    EXPECT_THROW(farms::recalculateFarm(*db, farm, db::demoYearId(*db)), Error);
    // A minimal table is recreated only so that snapshot can query it; its own keys are skipped in
    // the comparison.
    db->exec("CREATE TABLE t_plita_obornika (id INTEGER)");
    auto after = snapshot(*db);
    for (const auto& [key, value] : before) {
        if (key.rfind("t_plita_obornika#", 0) == 0)
            continue;
        EXPECT_EQ(after[key], value) << key;
    }
}

TEST(FarmRecalculation, refusesAnUnknownFarmOrYear)
{
    auto db = rawDemo();
    const auto farm = count(*db, "SELECT id FROM t_info");
    const auto year = db::demoYearId(*db);
    // Two unknown cases: the id after the demo farm, and year id 9999; each must throw a NotFound
    // error.
    for (const auto& [f, y] : {std::pair{farm + 1, year}, std::pair{farm, std::int64_t{9999}}}) {
        try {
            farms::recalculateFarm(*db, f, y);
            ADD_FAILURE() << f << "/" << y;
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), Error::Kind::NotFound) << e.what();
        }
    }
}

} // namespace
