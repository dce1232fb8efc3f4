// A demo database made by `azotrix-cli init-db --demo` is complete and consistent: every value the
// program computes is filled, and the recalculation commands run on it and change nothing.
#include "db/Database.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <map>
#include <sys/wait.h>

using namespace azotrix;

namespace {

using test::CliRun;
using test::quote;

CliRun cli(const std::string& arguments) { return test::runCli(arguments); }

std::int64_t count(db::Database& db, const std::string& sql) { return db::toInteger(db.scalar(sql)); }

// Every column of the farm's computed tables, keyed by table, stable row key and column (the natural
// list by kind code: its generation gives the rows new row keys).
std::map<std::string, std::string> snapshot(db::Database& db)
{
    std::map<std::string, std::string> values;
    for (const char* table : {"t_obrot_stada", "t_list_natural", "t_list_mineral_nitr_fert", "t_plan_nawozovy",
                              "t_plan_nawozovy_natural_detail", "t_plan_nawozovy_mineral_detail", "t_plita_obornika"}) {
        for (const auto& row : db.query(std::string("SELECT * FROM ") + table)) {
            const std::string prefix = std::string(table) + "#" + row.text("id") + ".";
            for (size_t i = 0; i < row.size(); ++i)
                if (row.columns()[i] != "id_1")
                    values[prefix + row.columns()[i]] = db::isNull(row.at(i)) ? "NULL" : db::toText(row.at(i));
        }
    }
    return values;
}

class DemoDatabase : public ::testing::TestWithParam<bool> {}; // encrypted or plain file

TEST_P(DemoDatabase, isCompleteAndStaysUnchangedByTheRecalculationCommands)
{
    const bool encrypted = GetParam();
    test::TempDir dir;
    const std::string path = dir.file("demo.db");
    const std::string dbArg = "--db " + quote(path) + (encrypted ? "" : " --plain") + " ";
    const CliRun made = cli(dbArg + "init-db --demo");
    ASSERT_EQ(made.code, 0) << made.output;
    // No recalculation warning: every parcel of the demo can be computed.
    EXPECT_EQ(made.output.find("Działka"), std::string::npos) << made.output;

    db::OpenOptions options;
    options.encrypted = encrypted;
    std::map<std::string, std::string> before;
    std::string farmYear;
    {
        auto db = db::Database::open(path, options);
        const auto farm = db->queryRow("SELECT id, id_year FROM t_info");
        ASSERT_TRUE(farm);
        farmYear = "--farm " + farm->text("id") + " --year " + farm->text("id_year");

        // Herd: production and nitrogen of every stream filled, and the cows' shallow litter produced.
        EXPECT_EQ(count(*db, "SELECT count(*) FROM t_obrot_stada"), 5);
        EXPECT_EQ(count(*db, "SELECT count(*) FROM t_obrot_stada WHERE gl_ob_prod_og IS NULL OR gl_ob_og_v_naw IS NULL "
                             "OR pl_ob_prod_og IS NULL OR pl_ob_og_v_naw IS NULL OR pl_ob_g_prod_og IS NULL OR "
                             "pl_ob_g_og_v_naw IS NULL OR bz_prod_og IS NULL OR so_prod_og IS NULL"),
                  0);
        EXPECT_EQ(count(*db, "SELECT count(*) FROM t_obrot_stada WHERE pl_ob_col_sr > 0 AND pl_ob_prod_og <= 0"), 0);
        EXPECT_EQ(count(*db, "SELECT count(*) FROM t_obrot_stada WHERE gl_ob_col_sr > 0 AND gl_ob_prod_og <= 0"), 0);

        // Natural list generated from that production, with balances; nothing used beyond what exists.
        EXPECT_GE(count(*db, "SELECT count(*) FROM t_list_natural WHERE col_natural > 0"), 3);
        EXPECT_EQ(count(*db, "SELECT count(*) FROM t_list_natural WHERE saldo IS NULL OR col_inv IS NULL OR col_p IS "
                             "NULL"),
                  0);
        EXPECT_EQ(count(*db, "SELECT count(*) FROM t_list_natural WHERE col_natural > 0 AND Proc_saldo IS NULL"), 0);
        EXPECT_EQ(count(*db, "SELECT count(*) FROM t_list_natural WHERE saldo < 0"), 0);
        // The list equals the herd's production: per stream the list's total is the herd total.
        EXPECT_NEAR(db::toNumber(db->scalar("SELECT total(col_natural) FROM t_list_natural")),
                         db::toNumber(db->scalar("SELECT total(gl_ob_prod_og) + total(pl_ob_prod_og) + "
                                                 "total(pl_ob_g_prod_og) + total(bz_prod_og) + total(so_prod_og) FROM "
                                                 "t_obrot_stada")),
                    1e-6);
        // Doses and the contract line still find their fertilizer after the generation.
        EXPECT_EQ(count(*db, "SELECT count(*) FROM t_plan_nawozovy_natural_detail d LEFT JOIN t_list_natural n ON "
                             "n.id = d.id_naw_natural WHERE n.id IS NULL"),
                  0);
        EXPECT_EQ(count(*db, "SELECT count(*) FROM t_contract_detail d LEFT JOIN t_list_natural n ON n.id = d.id_naw "
                             "WHERE n.id IS NULL"),
                  0);
        EXPECT_GT(count(*db, "SELECT count(*) FROM t_list_natural WHERE col_p > 0"), 0);
        EXPECT_EQ(count(*db, "SELECT count(*) FROM t_list_mineral_nitr_fert WHERE saldo IS NULL OR saldo < 0 OR "
                             "Proc_saldo IS NULL"),
                  0);

        // Every parcel: requirement, recommendation, nitrogen and element columns filled.
        EXPECT_EQ(count(*db, "SELECT count(*) FROM t_plan_nawozovy"), 5);
        EXPECT_EQ(count(*db, "SELECT count(*) FROM t_plan_nawozovy WHERE Field_1 IS NULL OR Field_2 IS NULL OR Field_3 "
                             "IS NULL OR Field_4 IS NULL OR Field_5 IS NULL OR Field_6 IS NULL OR Field_7 IS NULL OR "
                             "Field_8 IS NULL OR N_bilans IS NULL OR CaO_t IS NULL OR MgO_t IS NULL OR P2O5_t IS NULL "
                             "OR K2O_t IS NULL OR Daw_nn_N_all IS NULL OR Daw_nm_N_all IS NULL OR N_nm_rosl IS NULL OR "
                             "rn_p_P2O5 IS NULL OR rn_p_K2O IS NULL OR rn_p_Mg IS NULL OR rn_p_CaO IS NULL"),
                  0);
        // The register shows no error: nitrogen within 170 kg/ha and 100 % of the need, elements within
        // 100 % of the recommendation.
        EXPECT_EQ(count(*db, "SELECT count(*) FROM t_plan_nawozovy WHERE Daw_nn_N_all > 170 OR Field_8 > 100 OR "
                             "(Field_6 = 0 AND Field_8 > 0.01) OR rn_p_P2O5 > 100 OR rn_p_K2O > 100 OR rn_p_Mg > 100 "
                             "OR rn_p_CaO > 100"),
                  0);

        // Storage results present.
        const auto storage = db->queryRow("SELECT * FROM t_plita_obornika");
        ASSERT_TRUE(storage);
        EXPECT_GT(storage->num("W"), 0);
        for (const char* column : {"X1_1", "X1_7", "X1_10", "X_16"})
            EXPECT_GT(storage->num(column), 0) << column;

        // New databases carry the dose indexes.
        EXPECT_EQ(count(*db, "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name IN "
                             "('ix_plan_natural_detail_parcel', 'ix_plan_mineral_detail_parcel')"),
                  2);
        before = snapshot(*db);
    }

    for (const char* command : {"generate-natural", "storage", "recalc-plan", "recalc-balances"}) {
        const CliRun run = cli(dbArg + command + " " + farmYear);
        EXPECT_EQ(run.code, 0) << command << ": " << run.output;
    }

    auto db = db::Database::open(path, options);
    const auto after = snapshot(*db);
    ASSERT_EQ(after.size(), before.size());
    for (const auto& [key, value] : before)
        EXPECT_EQ(after.at(key), value) << key;
}

INSTANTIATE_TEST_SUITE_P(Files, DemoDatabase, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "encrypted" : "plain"; });

} // namespace
